import QtQuick
import Elmiro.Frame

// A placeholder block shown while something loads: rounded 8 px unless its shape says
// otherwise; it pulses while it is shown, unless motion is reduced. A hidden one stands
// still: a running animation would keep its window drawing frames that show nothing new.
Rectangle {
    id: block
    color: Theme.surface2
    radius: Theme.radiusMd

    SequentialAnimation on opacity {
        running: block.visible && !Theme.reducedMotion
        loops: Animation.Infinite
        NumberAnimation { from: 1; to: 0.5; duration: Theme.pulseMs / 2; easing: Theme.pulseEasing }
        NumberAnimation { from: 0.5; to: 1; duration: Theme.pulseMs / 2; easing: Theme.pulseEasing }
    }
}
