pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame
import Elmiro.Browse

// A button showing the current sort order that opens the list of orders.
Item {
    id: sortMenu
    property var options: []
    property string selected
    signal chosen(string value)

    readonly property string currentLabel: {
        for (let i = 0; i < options.length; ++i)
            if (options[i].value === selected)
                return options[i].label
        return ""
    }

    implicitHeight: 32
    implicitWidth: row.implicitWidth + 24

    UiButton {
        id: button
        objectName: "sortButton"
        anchors.fill: parent
        iconName: "arrow-up-down"
        trailingIconName: "chevron-down"
        text: sortMenu.currentLabel
        Accessible.name: Texts.t("search.sort") + ": " + sortMenu.currentLabel
        onClicked: popup.opened ? popup.close() : popup.open()
    }
    Row { id: row; visible: false; UiText { text: sortMenu.currentLabel; font.pixelSize: 13 } Item { width: 16 + 14 + 16; height: 1 } }

    Popup {
        id: popup
        objectName: "sortPopup"
        y: sortMenu.height + 4
        x: sortMenu.width - width
        width: Math.max(192, list.implicitWidth + 16)
        padding: 6
        modal: false
        background: Rectangle {
            radius: Theme.radiusMd
            color: Theme.surface
            border.width: 1
            border.color: Theme.line
        }
        // Its parts are named, so it is made with the control rather than deferred.
        contentItem: Column { // qmllint disable deferred-property-id
            id: list
            UiText {
                leftPadding: 8
                topPadding: 4
                bottomPadding: 4
                text: Texts.t("search.sort")
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Theme.fg3
            }
            Repeater {
                model: sortMenu.options
                UiMenuItem {
                    required property var modelData
                    objectName: "sort_" + modelData.value
                    width: Math.max(180, implicitWidth)
                    text: modelData.label
                    choice: true
                    selected: modelData.value === sortMenu.selected
                    onTriggered: {
                        popup.close()
                        sortMenu.chosen(modelData.value)
                    }
                }
            }
        }
    }
}
