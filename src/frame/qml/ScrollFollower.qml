import QtQuick
import Elmiro.Frame

// Moves `flickable` smoothly where the shell asks (Shell.scrollIntoView, the keyboard's
// focus) while it is the shell's scroll area.
Item {
    id: follower
    property Flickable flickable

    function stop() { animation.stop() }

    Connections {
        target: Shell
        enabled: Shell.scroller === follower.flickable
        function onScrollRequested(contentY) {
            animation.to = contentY
            animation.restart()
        }
    }
    NumberAnimation {
        id: animation
        target: follower.flickable
        property: "contentY"
        duration: Theme.reducedMotion ? 0 : 300
        easing.type: Easing.OutCubic
    }
}
