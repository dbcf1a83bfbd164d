import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame

// A pill showing the chosen option; the drop-down list lies over the whole pill.
// `options` holds {value, text}.
Item {
    id: chip
    property string label
    property var value
    property var options: []
    property bool plain: false
    signal chosen(var value)

    readonly property int currentIndex: {
        for (let i = 0; i < options.length; ++i)
            if (options[i].value === value)
                return i
        return -1
    }
    readonly property bool isActive: !plain && value !== "" && value !== 0 && value !== undefined

    implicitHeight: 32
    implicitWidth: Math.min(256, row.implicitWidth + 24)

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: chip.isActive ? Theme.accentSoft : combo.hovered ? Theme.surface2 : "transparent"
        border.width: chip.isActive ? 0 : 1
        border.color: Theme.line
    }
    Row {
        id: row
        anchors.centerIn: parent
        width: Math.min(implicitWidth, chip.width - 24)
        spacing: 6
        UiText {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 256 - 24 - 20)
            elide: Text.ElideRight
            text: chip.currentIndex >= 0 ? chip.options[chip.currentIndex].text : chip.label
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
    ComboBox {
        id: combo
        anchors.fill: parent
        opacity: 0
        hoverEnabled: true
        model: chip.options
        textRole: "text"
        // The popup follows the theme, not the platform's palette.
        palette.window: Theme.surface
        palette.windowText: Theme.fg
        palette.text: Theme.fg
        palette.buttonText: Theme.fg
        palette.base: Theme.surface
        palette.button: Theme.surface2
        palette.light: Theme.surface2
        palette.midlight: Theme.surface2
        palette.mid: Theme.line
        palette.dark: Theme.fg2
        palette.highlight: Theme.accent
        palette.highlightedText: Theme.accentFg
        currentIndex: chip.currentIndex
        Accessible.name: chip.label
        onActivated: (index) => chip.chosen(chip.options[index].value)
    }
    FocusRing { target: combo }
}
