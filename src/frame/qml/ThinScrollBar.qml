import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame

// A thin scrollbar: a hairline-coloured thumb on a transparent track.
ScrollBar {
    policy: size < 1 ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
    padding: 2
    contentItem: Rectangle {
        implicitWidth: 6
        radius: 3
        color: Theme.line
        opacity: 1
    }
    background: Item {}
}
