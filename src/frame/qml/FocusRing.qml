import QtQuick
import Elmiro.Frame

// Keyboard focus outline: 2 px in the accent colour, 2 px outside its target. Shown
// only for focus that came from the keyboard.
Rectangle {
    property Item target: parent
    property bool shown: target && target.activeFocus
                         && (target.focusReason === Qt.TabFocusReason
                             || target.focusReason === Qt.BacktabFocusReason)

    anchors.fill: target
    anchors.margins: -(Theme.focusRingOffset + Theme.focusRingWidth)
    radius: (target && target.radius !== undefined ? target.radius : 0) + Theme.focusRingOffset
    color: "transparent"
    border.width: Theme.focusRingWidth
    border.color: Theme.accent
    visible: shown
}
