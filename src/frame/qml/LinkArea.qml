import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame

// A region that opens an address of the application: by mouse, Enter or Space. It takes
// focus from the keyboard, shows the focus ring and is announced as a link.
AbstractButton {
    id: link
    property string address
    property real radius: 0

    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    background: null
    contentItem: null
    Accessible.role: Accessible.Link
    onClicked: Router.push(address)
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    FocusRing { target: link }
}
