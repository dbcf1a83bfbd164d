import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame

// A rounded link with its title.
AbstractButton {
    id: chip
    property string link

    implicitHeight: 32
    implicitWidth: implicitContentWidth + 28
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Link
    Accessible.name: text
    onClicked: Router.push(chip.link)
    background: Rectangle {
        radius: height / 2
        color: chip.hovered ? Theme.surface2 : Theme.surface
        border.width: 1
        border.color: Theme.line
    }
    contentItem: UiText {
        Accessible.ignored: true
        text: chip.text
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 13
        font.weight: Font.Medium
    }
    FocusRing { target: chip }
}
