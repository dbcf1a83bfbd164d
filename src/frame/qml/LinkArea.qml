import QtQuick
import Elmiro.Frame

// A region that opens an address of the application: by mouse, Enter or Space. It takes
// focus from the keyboard, shows the focus ring and is announced as a link. An item
// rather than a button: Qt Quick's buttons tell assistive technology they are buttons,
// whatever role they declare. Without an address, `clicked` is its owner's.
Item {
    id: link
    property string address
    property real radius: 0
    readonly property bool hovered: mouse.containsMouse
    readonly property bool down: mouse.pressed
    signal clicked()

    activeFocusOnTab: true
    Accessible.role: Accessible.Link
    Accessible.focusable: true
    Accessible.onPressAction: clicked()
    onClicked: if (address.length > 0) Router.push(address)
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Keys.onSpacePressed: clicked()

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: link.clicked()
    }
    FocusRing { target: link }
}
