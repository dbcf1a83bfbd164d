import QtQuick
import Elmiro.Frame

// A placeholder block shown while something loads: rounded 8 px unless its shape says
// otherwise; it pulses unless motion is reduced.
Rectangle {
    color: Theme.surface2
    radius: Theme.radiusMd

    SequentialAnimation on opacity {
        running: !Theme.reducedMotion
        loops: Animation.Infinite
        NumberAnimation { from: 1; to: 0.5; duration: Theme.pulseMs / 2; easing: Theme.pulseEasing }
        NumberAnimation { from: 0.5; to: 1; duration: Theme.pulseMs / 2; easing: Theme.pulseEasing }
    }
}
