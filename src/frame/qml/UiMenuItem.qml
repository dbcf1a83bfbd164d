import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame

// The application's menu row, in a UiMenu or in a popup of our own: an optional icon, the
// text (plain text: catalogue titles show as written), and a check mark at the end when
// it is checked. A disabled entry is the menu's heading. A row that is one of several
// choices sets `choice` and says whether it is the `selected` one; it does not toggle
// itself when triggered, the choice comes back from the model, and disabled it is dimmed.
MenuItem {
    id: entry
    property string iconName
    property bool choice: false
    property bool selected: false
    readonly property bool marked: choice ? selected : checkable && checked

    readonly property int markWidth: checkable || choice ? 16 + 12 : 0

    implicitWidth: leftPadding + rightPadding + contentItem.implicitWidth + markWidth
    readonly property bool isHeading: !enabled && !choice

    implicitHeight: 34
    opacity: enabled || isHeading ? 1 : 0.45
    leftPadding: 10
    rightPadding: 10
    hoverEnabled: true
    Accessible.name: text
    Accessible.checkable: checkable || choice
    Accessible.checked: marked

    indicator: Icon {
        visible: entry.marked
        x: entry.width - width - entry.rightPadding
        anchors.verticalCenter: parent.verticalCenter
        name: "check"
        size: 16
        color: Theme.accent
    }
    // Its parts are named, so it is made with the control rather than deferred.
    contentItem: Item { // qmllint disable deferred-property-id
        implicitWidth: (icon.visible ? icon.width + 10 : 0) + label.implicitWidth
        implicitHeight: label.implicitHeight
        Icon {
            id: icon
            visible: entry.iconName.length > 0
            anchors.verticalCenter: parent.verticalCenter
            name: entry.iconName
            size: 16
            color: Theme.fg2
        }
        UiText {
            Accessible.ignored: true
            id: label
            objectName: "menuItemText"
            x: icon.visible ? icon.width + 10 : 0
            width: parent.width - x - entry.markWidth
            anchors.verticalCenter: parent.verticalCenter
            text: entry.text
            elide: Text.ElideRight
            font.pixelSize: entry.isHeading ? 12 : 13
            font.weight: entry.isHeading ? Font.DemiBold : Font.Normal
            color: entry.isHeading ? Theme.fg3 : entry.marked && entry.choice ? Theme.accent : Theme.fg
        }
    }
    // The chosen one of several choices keeps the soft accent, highlighted or not, so
    // that it shows in either theme; the others show the highlight.
    background: Rectangle {
        radius: Theme.radiusSm
        // Outside a menu nothing moves the highlight: the hover shows it.
        color: entry.choice && entry.selected ? Theme.accentSoft
             : (entry.menu ? entry.highlighted : entry.hovered) && entry.enabled
               ? Theme.surface2 : "transparent"
    }
}
