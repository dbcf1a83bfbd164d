import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame

// A one-line text field of a form, red-ringed while `invalid`.
TextField {
    id: field
    property bool invalid: false

    implicitHeight: 38
    leftPadding: 10
    rightPadding: 10
    color: Theme.fg
    font.pixelSize: 13
    placeholderTextColor: Theme.fg3
    selectByMouse: true
    background: Rectangle {
        radius: Theme.radiusMd
        color: Theme.bg
        border.width: 1
        border.color: field.invalid ? (Theme.dark ? "#f87171" : "#dc2626")
                    : field.activeFocus ? Theme.accent : Theme.line
    }
}
