import QtQuick
import Elmiro.Frame

// Keyboard focus outline: 2 px in the accent colour, 2 px outside its target. Shown
// only for focus that came from the keyboard. The outline is made only while it shows:
// a window has dozens of parts that can take focus, and at most one of them has it.
Loader {
    id: ring
    property Item target: parent
    // A plain item (a link) has no focus reason: it takes focus only from the keyboard.
    // Controls and SelectableText have one, with no common type to read it from.
    property bool shown: target && target.activeFocus
                         && (target.focusReason === undefined // qmllint disable type
                             || target.focusReason === Qt.TabFocusReason
                             || target.focusReason === Qt.BacktabFocusReason)

    anchors.fill: target
    anchors.margins: -(Theme.focusRingOffset + Theme.focusRingWidth)
    active: shown
    // Qt 6.4 refuses a bound component in a Loader ("Cannot instantiate bound component
    // outside its creation context"), so this one reads the file's ids unbound.
    sourceComponent: Rectangle {
        // The target's corners where it has them (a rectangle, a control that declares them).
        radius: (ring.target && ring.target.radius !== undefined ? ring.target.radius : 0) // qmllint disable unqualified type
                + Theme.focusRingOffset
        color: "transparent"
        border.width: Theme.focusRingWidth
        border.color: Theme.accent
    }
}
