pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame

// A wrapping row of tabs; `tabs` holds {key, label, count} and, for a tab with an icon, icon.
Flow {
    id: strip
    property var tabs: []
    property var selected
    property string label
    signal chosen(var key)

    spacing: 4
    Accessible.role: Accessible.PageTabList
    Accessible.name: label

    Repeater {
        model: strip.tabs
        AbstractButton {
            id: tab
            required property var modelData
            readonly property bool isSelected: modelData.key === strip.selected
            objectName: "tab_" + modelData.key
            implicitHeight: 32
            implicitWidth: tabRow.implicitWidth + 24
            hoverEnabled: true
            focusPolicy: Qt.TabFocus
            Accessible.role: Accessible.PageTab
            Accessible.name: modelData.label
            Accessible.selected: isSelected
            onClicked: strip.chosen(modelData.key)

            background: Rectangle {
                radius: Theme.radiusMd
                color: tab.isSelected ? Theme.accentSoft : tab.hovered ? Theme.surface2 : "transparent"
            }
            // Its parts are named, so it is made with the control rather than deferred.
            contentItem: Item { // qmllint disable deferred-property-id
                Row {
                    id: tabRow
                    anchors.centerIn: parent
                    spacing: 6
                    Icon {
                        visible: name.length > 0
                        anchors.verticalCenter: parent.verticalCenter
                        name: tab.modelData.icon || ""
                        size: 16
                        color: tab.isSelected ? Theme.accent : Theme.fg2
                    }
                    UiText {
                        Accessible.ignored: true
                        anchors.verticalCenter: parent.verticalCenter
                        text: tab.modelData.label
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: tab.isSelected ? Theme.accent : Theme.fg2
                    }
                    UiText {
                        Accessible.ignored: true
                        anchors.verticalCenter: parent.verticalCenter
                        visible: (tab.modelData.count || 0) > 0
                        text: tab.modelData.count || ""
                        font.pixelSize: 12
                        color: Theme.fg3
                    }
                }
            }
            FocusRing { target: tab }
        }
    }
}
