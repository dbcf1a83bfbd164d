import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame

// An entry of a UiMenu: an optional icon, the text, and a check mark at the end when it
// is checked. A disabled entry is the menu's heading.
MenuItem {
    id: entry
    property string iconName

    implicitWidth: leftPadding + rightPadding + row.implicitWidth + (checkable ? 16 + 12 : 0)
    implicitHeight: 34
    leftPadding: 10
    rightPadding: 10

    indicator: Icon {
        visible: entry.checkable && entry.checked
        x: entry.width - width - entry.rightPadding
        anchors.verticalCenter: parent.verticalCenter
        name: "check"
        size: 16
        color: Theme.accent
    }
    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            Icon {
                visible: entry.iconName.length > 0
                anchors.verticalCenter: parent.verticalCenter
                name: entry.iconName
                size: 16
                color: Theme.fg2
            }
            UiText {
                anchors.verticalCenter: parent.verticalCenter
                text: entry.text
                font.pixelSize: entry.enabled ? 13 : 12
                font.weight: entry.enabled ? Font.Normal : Font.DemiBold
                color: entry.enabled ? Theme.fg : Theme.fg3
            }
        }
    }
    background: Rectangle {
        radius: Theme.radiusSm
        color: entry.highlighted && entry.enabled ? Theme.surface2 : "transparent"
    }
}
