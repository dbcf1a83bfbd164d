pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame
import Elmiro.Browse

// A pill with a menu of content types to tick; the menu stays open while ticking.
Item {
    id: chip
    property var chosen: []
    property var offered: []
    signal changed(var types)

    readonly property bool isActive: chosen.length > 0

    implicitHeight: 32
    implicitWidth: Math.min(256, row.implicitWidth + 24)

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: chip.isActive ? Theme.accentSoft : area.hovered ? Theme.surface2 : "transparent"
        border.width: chip.isActive ? 0 : 1
        border.color: Theme.line
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        UiText {
            anchors.verticalCenter: parent.verticalCenter
            text: Browse.contentTypesLabel(chip.chosen)
            font.pixelSize: 13
            font.weight: Font.Medium
            color: chip.isActive ? Theme.accent : Theme.fg
        }
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron-down"
            size: 14
            color: chip.isActive ? Theme.accent : Theme.fg2
        }
    }
    AbstractButton {
        id: area
        objectName: "contentTypeButton"
        anchors.fill: parent
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        Accessible.name: Texts.t("filters.contentType")
        onClicked: menu.opened ? menu.close() : menu.open()
    }
    FocusRing { target: area }

    Popup {
        id: menu
        y: chip.height + 4
        width: Math.max(176, list.implicitWidth + 16)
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
            Repeater {
                model: chip.offered
                UiMenuItem {
                    required property string modelData
                    objectName: "contentType_" + modelData
                    width: Math.max(implicitWidth, 164)
                    text: Texts.t(Browse.contentTypeTextKey(modelData))
                    choice: true
                    selected: chip.chosen.indexOf(modelData) >= 0
                    onTriggered: chip.changed(Browse.toggleContentType(chip.chosen, chip.offered, modelData))
                }
            }
        }
    }
}
