import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame

// A pill that switches something on or off, with a small check box.
AbstractButton {
    id: chip
    property string hint

    checkable: true
    implicitHeight: 32
    implicitWidth: row.implicitWidth + 24
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.checked: checked

    background: Rectangle {
        radius: height / 2
        color: chip.checked ? Theme.accentSoft : chip.hovered ? Theme.surface2 : "transparent"
        border.width: chip.checked ? 0 : 1
        border.color: Theme.line
    }
    // Its parts are named, so it is made with the control rather than deferred.
    contentItem: Item { // qmllint disable deferred-property-id
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                radius: 4
                color: chip.checked ? Theme.accent : "transparent"
                border.width: chip.checked ? 0 : 1
                border.color: Theme.fg3
                Icon {
                    anchors.centerIn: parent
                    visible: chip.checked
                    name: "check"
                    size: 12
                    strokeWidth: 3
                    color: Theme.accentFg
                }
            }
            UiText {
                Accessible.ignored: true
                anchors.verticalCenter: parent.verticalCenter
                text: chip.text
                font.pixelSize: 13
                font.weight: Font.Medium
                color: chip.checked ? Theme.accent : Theme.fg
            }
        }
    }
    UiToolTip { text: chip.hint; shown: chip.hovered }

    FocusRing { target: chip }
}
