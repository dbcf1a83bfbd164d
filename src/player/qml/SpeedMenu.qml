pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Elmiro.Frame
import Elmiro.Player

// Speed: the trigger with the gauge, the speed and a chevron; the menu of speeds.
AbstractButton {
    id: trigger
    objectName: "speedMenu"
    readonly property bool changed: Player.rate !== 1
    implicitHeight: 32
    implicitWidth: implicitContentWidth + 20
    hoverEnabled: true
    Accessible.name: Texts.t("player.speed") + ": " + Player.rateText
    UiToolTip { text: Texts.t("player.speed") + " (Shift + < / >)"; shown: trigger.hovered && !menu.opened; delay: 0 }
    onClicked: menu.open()

    background: Rectangle {
        radius: Theme.radiusMd
        color: trigger.hovered ? Theme.surface2 : "transparent"
    }
    // Its parts are named, so it is made with the control rather than deferred.
    contentItem: Item { // qmllint disable deferred-property-id
        implicitWidth: row.implicitWidth
        RowLayout {
            id: row
            anchors.centerIn: parent
            spacing: 6
            Icon { name: "gauge"; size: 16; color: trigger.changed ? Theme.accent : Theme.fg2 }
            UiText {
                text: Player.rateText
                color: trigger.changed ? Theme.accent : Theme.fg
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Icon { name: "chevron-down"; size: 14; color: trigger.changed ? Theme.accent : Theme.fg3 }
        }
    }

    UiMenu {
        id: menu
        y: trigger.height + 4
        UiMenuItem {
            enabled: false
            text: Texts.t("player.speed")
        }
        Repeater {
            model: Player.rateChoices
            UiMenuItem {
                required property real modelData
                objectName: "speedChoice"
                // One of several choices: choosing the current speed again keeps its mark.
                choice: true
                selected: Player.rate === modelData
                text: Player.rateLabel(modelData) + (modelData === 1 ? " · " + Texts.t("player.resetSpeed") : "")
                onTriggered: Player.setRate(modelData)
            }
        }
    }
}
