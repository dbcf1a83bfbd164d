pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame

// A pill showing the chosen option; it opens the menu of options below it.
// `options` holds filter options (value and text); the chip shows as chosen while its
// value is not `anyValue`.
Item {
    id: chip
    property string label
    property string value
    property string anyValue: ""
    property var options: []
    property bool plain: false
    signal chosen(string value)
    // The menu of options, made when it first opens: a page has several chips, and the
    // list of channels is long.
    property UiMenu menu: null

    readonly property int currentIndex: {
        for (let i = 0; i < options.length; ++i)
            if (options[i].value === value)
                return i
        return -1
    }
    readonly property bool isActive: !plain && value !== anyValue
    readonly property string currentText: currentIndex >= 0 ? options[currentIndex].label : label

    implicitHeight: 32
    implicitWidth: Math.min(256, row.implicitWidth + 24)

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: chip.isActive ? Theme.accentSoft
             : area.hovered || (chip.menu !== null && chip.menu.opened) ? Theme.surface2 : "transparent"
        border.width: chip.isActive ? 0 : 1
        border.color: Theme.line
    }
    Row {
        id: row
        anchors.centerIn: parent
        width: Math.min(implicitWidth, chip.width - 24)
        spacing: 6
        UiText {
            Accessible.ignored: true
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 256 - 24 - 20)
            elide: Text.ElideRight
            text: chip.currentText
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
        objectName: "selectChipButton"
        anchors.fill: parent
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        Accessible.role: Accessible.ComboBox
        Accessible.name: chip.label
        Accessible.description: chip.currentText
        onClicked: {
            if (chip.menu === null)
                chip.menu = menuComponent.createObject(chip)
            chip.menu.opened ? chip.menu.close() : chip.menu.open()
        }
    }
    FocusRing { target: area }

    Component {
        id: menuComponent
        UiMenu {
            objectName: "selectMenu"
            parent: chip
            y: chip.height + 4
            width: Math.max(chip.width, Math.min(320, implicitWidth))
            Repeater {
                model: chip.options
                UiMenuItem {
                    required property var modelData
                    required property int index
                    objectName: "selectOption"
                    text: modelData.label
                    choice: true
                    selected: index === chip.currentIndex
                    onTriggered: chip.chosen(modelData.value)
                }
            }
        }
    }
}
