import QtQuick

// The transparent layer over the middle band of the picture: a click toggles playback,
// a double click runs `doubleClicked`. The page's own title strip and control bar stay
// reachable above and below it.
Item {
    id: overlay
    property bool playing: false
    signal toggled()
    signal doubleClicked()

    // After "sv:player-click": gone for 8 s or until the pointer is over our own content.
    property bool suppressed: false
    property bool recentlyClicked: false
    property int suppressInterval: 8000
    readonly property bool present: !suppressed && (playing || recentlyClicked)

    function playerClicked() {
        suppressed = true
        suppressTimer.restart()
    }
    function pointerOverOwnContent() {
        suppressed = false
        suppressTimer.stop()
    }

    Accessible.ignored: true
    visible: present

    Timer { id: suppressTimer; interval: overlay.suppressInterval; onTriggered: overlay.suppressed = false }
    Timer { id: clickTimer; interval: 600; onTriggered: overlay.recentlyClicked = false }

    MouseArea {
        objectName: "clickOverlay"
        x: 0
        width: parent.width
        y: Math.max(parent.height * 0.15, 64)
        height: Math.max(0, parent.height - y - Math.max(parent.height * 0.30, 96))
        onClicked: {
            overlay.recentlyClicked = true
            clickTimer.restart()
            overlay.toggled()
        }
        onDoubleClicked: {
            overlay.recentlyClicked = true
            clickTimer.restart()
            overlay.toggled()
            overlay.doubleClicked()
        }
    }
}
