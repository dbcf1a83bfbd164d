pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Elmiro.Frame
import Elmiro.Player

// Sleep timer: the trigger with the moon, the remaining time and a chevron; the menu of
// choices.
AbstractButton {
    id: trigger
    objectName: "sleepMenu"
    implicitHeight: 32
    implicitWidth: implicitContentWidth + 20
    hoverEnabled: true
    Accessible.name: Texts.t("sleep.label")
    UiToolTip { text: Texts.t("sleep.hint"); shown: trigger.hovered && !menu.opened; delay: 0 }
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
            Icon { name: "moon"; size: 16; color: AutoplaySleep.sleepSet ? Theme.accent : Theme.fg2 }
            UiText {
                objectName: "sleepLabel"
                text: AutoplaySleep.sleepLabel
                color: AutoplaySleep.sleepSet ? Theme.accent : Theme.fg
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Icon { name: "chevron-down"; size: 14; color: AutoplaySleep.sleepSet ? Theme.accent : Theme.fg3 }
        }
    }

    UiMenu {
        id: menu
        y: trigger.height + 4
        width: Math.max(192, implicitWidth)
        UiMenuItem { enabled: false; text: Texts.t("sleep.title") }
        Repeater {
            model: AutoplaySleep.choices
            UiMenuItem {
                required property int modelData
                text: Texts.t("sleep.minutes", { count: modelData })
                onTriggered: AutoplaySleep.setSleepTimer(modelData)
            }
        }
        UiMenuItem {
            objectName: "sleepAtEnd"
            checkable: true
            checked: AutoplaySleep.sleepAtEnd
            text: Texts.t("sleep.end")
            onTriggered: AutoplaySleep.setSleepAtEnd()
        }
        MenuSeparator { visible: AutoplaySleep.sleepSet; height: visible ? implicitHeight : 0 }
        UiMenuItem {
            visible: AutoplaySleep.sleepSet
            height: visible ? implicitHeight : 0
            text: Texts.t("sleep.off")
            onTriggered: AutoplaySleep.clearSleepTimer()
        }
    }
}
