import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Elmiro.Host
import Elmiro.Frame
import Elmiro.Player

// The main window's player: one container that covers the slot of the watch page, fills
// the window in fullscreen, docks into the corner as the mini player, or waits off-screen
// while parked. The web view is made with the first video and never re-made by a change
// of mode; each load gets a new frame inside it. It goes once no video has been open for
// a while (Player.webWanted), and the next video makes it again.
Item {
    id: root
    objectName: "playerView"

    readonly property int mode: Player.mode
    readonly property bool hasUpNext: Player.upNext.offered
    readonly property int upNextHeight: mode === Player.Fullscreen && hasUpNext ? 56 : 0
    property bool dragging: false

    // Above every dialog (the update dialog too) in fullscreen, above the page otherwise
    // (the undo notice stays on top of the mini player).
    Binding {
        target: root.parent
        property: "z"
        value: root.mode === Player.Fullscreen ? 80 : root.mode === Player.Mini ? 40 : 20
    }
    onWidthChanged: Player.miniSize.setWindowWidth(width)
    Component.onCompleted: Player.miniSize.setWindowWidth(width)

    // The cover of the page's slot, followed only while the slot moves.
    SlotTracker {
        id: tracker
        active: root.mode === Player.Slot
        slotItem: Player.slot as Item
        scroller: Shell.scroller
        space: root
    }

    // The pointer over our own content brings the click overlay back. Watched at the
    // window, not by a hover handler here: this layer lies over the whole page and would
    // take the hover from everything under it.
    WindowKeys {
        anchor: root
        target: Player
        webView: frameLoader.item as Item
        onPlayerClick: overlay.playerClicked()
        onPointerMoved: (position) => {
            if (!container.contains(container.mapFromItem(null, position)))
                overlay.pointerOverOwnContent()
        }
    }

    // The mini player floats over the page with the theme's shadow.
    BoxShadow {
        objectName: "miniShadow"
        visible: root.mode === Player.Mini
        target: container
        radius: 16
    }

    Item {
        id: container
        objectName: "playerContainer"
        visible: root.mode !== Player.None
        enabled: root.mode !== Player.Parked
        clip: root.mode === Player.Slot && tracker.clip > 0

        readonly property int miniHeight: 40 + Math.round(Player.miniSize.width * 9 / 16)
        x: root.mode === Player.Parked ? -10000
         : root.mode === Player.Slot ? tracker.left
         : root.mode === Player.Mini ? root.width - 16 - Player.miniSize.width : 0
        y: root.mode === Player.Slot ? tracker.top + tracker.clip
         : root.mode === Player.Mini ? root.height - 16 - miniHeight : 0
        width: root.mode === Player.Parked ? 640
             : root.mode === Player.Slot ? tracker.width
             : root.mode === Player.Mini ? Player.miniSize.width : root.width
        height: root.mode === Player.Parked ? 360
              : root.mode === Player.Slot ? Math.max(0, tracker.height - tracker.clip)
              : root.mode === Player.Mini ? miniHeight : root.height

        Rectangle {
            id: backdrop
            anchors.fill: parent
            anchors.topMargin: root.mode === Player.Slot ? -tracker.clip : 0
            color: root.mode === Player.Mini ? Theme.surface : "black"
            radius: root.mode === Player.Fullscreen ? 0 : 16
        }

        // Mini player header.
        Item {
            id: miniHeader
            objectName: "miniHeader"
            visible: root.mode === Player.Mini
            width: parent.width
            height: 40
            Accessible.role: Accessible.Pane
            Accessible.name: Texts.t("player.mini")

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 32
                anchors.rightMargin: 4
                spacing: 2
                AbstractButton {
                    objectName: "miniTitle"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    onClicked: Player.openWatchPage()
                    contentItem: Column {
                        topPadding: 4
                        // 12.5 px: a fractional size is a point size, on a text without a
                        // pixel size of its own.
                        Text {
                            objectName: "miniTitleText"
                            width: parent.width
                            textFormat: Text.PlainText
                            color: Theme.fg
                            text: Player.video.title
                            font.pointSize: 12.5 * Theme.pointsPerPixel
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        UiText {
                            width: parent.width
                            text: Player.video.channelTitle
                            font.pixelSize: 11
                            color: Theme.fg3
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }
                IconButton {
                    objectName: "miniPlayPause"
                    iconName: Player.playing ? "pause" : "play"
                    label: Player.playing ? Texts.t("player.pause") : Texts.t("player.play")
                    onClicked: Player.playing ? Player.pause() : Player.play()
                }
                IconButton {
                    objectName: "miniExpand"
                    iconName: "maximize-2"
                    label: Texts.t("player.expand")
                    onClicked: Player.openWatchPage()
                }
                IconButton {
                    objectName: "miniClose"
                    iconName: "x"
                    label: Texts.t("player.close")
                    onClicked: Player.close()
                }
            }
        }

        Item {
            id: videoArea
            objectName: "playerVideoArea"
            x: 0
            y: root.mode === Player.Mini ? 40 : root.mode === Player.Slot ? -tracker.clip : 0
            width: parent.width
            height: root.mode === Player.Mini ? Math.round(width * 9 / 16)
                  : root.mode === Player.Slot ? tracker.height
                  : parent.height - root.upNextHeight

            // Rounded corners of the picture: all four in the page, the bottom two in the mini
            // player and under the top bar, where the top edge is a straight cut. The page in
            // the web view rounds them, so that each of its frames is drawn once, as it is.
            readonly property bool rounded: root.mode === Player.Slot || root.mode === Player.Mini
            readonly property bool roundTop: root.mode === Player.Slot && tracker.clip === 0

            WebViewLoader {
                id: frameLoader
                anchors.fill: parent
                // The web engine starts only with the first video.
                wanted: Player.configured && Player.webWanted
                visible: root.mode !== Player.None
                enabled: !root.dragging
                source: active ? "FrameView.qml" : ""
                onLoaded: {
                    item.host = Player
                    item.tabbable = Qt.binding(function () { return root.mode !== Player.Parked })
                    item.topRadius = Qt.binding(function () { return videoArea.roundTop ? 16 : 0 })
                    item.bottomRadius = Qt.binding(function () { return videoArea.rounded ? 16 : 0 })
                }
            }
            ClickOverlay {
                id: overlay
                anchors.fill: parent
                playing: Player.playing && root.mode !== Player.Parked
                enabled: root.mode !== Player.Parked
                onToggled: Player.toggle()
                onDoubleClicked: if (root.mode === Player.Slot || root.mode === Player.Fullscreen) Player.toggleFullscreen()
            }
        }

        // Hairline ring over the picture's edge.
        Rectangle {
            anchors.fill: backdrop
            visible: root.mode === Player.Slot || root.mode === Player.Mini
            color: "transparent"
            radius: 16
            border.width: 1
            border.color: Theme.line
        }

        // Resize grip of the mini player: dragging to the left widens it.
        Item {
            objectName: "miniGrip"
            visible: root.mode === Player.Mini
            x: 6
            y: 8
            width: 24
            height: 24
            Accessible.ignored: true
            Icon { anchors.centerIn: parent; name: "grip-vertical"; size: 14; color: Theme.fg3; rotation: 45 }
            UiToolTip { text: Texts.t("player.resize"); shown: gripArea.containsMouse && !root.dragging; delay: 0 }
            MouseArea {
                id: gripArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.SizeFDiagCursor
                property real startX: 0
                property real startWidth: 0
                onPressed: function (mouse) {
                    startX = mapToItem(root, mouse.x, mouse.y).x
                    startWidth = Player.miniSize.width
                    root.dragging = true
                }
                onPositionChanged: function (mouse) {
                    if (root.dragging)
                        Player.miniSize.resize(startWidth + startX - mapToItem(root, mouse.x, mouse.y).x, false)
                }
                onReleased: { root.dragging = false; Player.miniSize.resize(Player.miniSize.width, true) }
                onCanceled: { root.dragging = false; Player.miniSize.resize(Player.miniSize.width, true) }
            }
        }

        // The up-next bar under the fullscreen player.
        Rectangle {
            objectName: "upNextBar"
            visible: root.upNextHeight > 0
            anchors.bottom: parent.bottom
            width: parent.width
            height: root.upNextHeight
            color: "#171717"
            Accessible.role: Accessible.StatusBar
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 10
                Icon { name: "skip-forward"; color: "white"; size: 18 }
                UiText {
                    color: "white"
                    font.pixelSize: 14
                    text: Texts.t("autoplay.upNext", { seconds: Player.upNext.left })
                }
                UiText {
                    Layout.fillWidth: true
                    color: "white"
                    font.pixelSize: 14
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                    text: Player.upNext.title
                }
                UiButton {
                    variant: "ghostOnColor"
                    text: Texts.t("autoplay.cancel")
                    onClicked: Player.upNext.cancel()
                }
                UiButton {
                    variant: "white"
                    text: Texts.t("autoplay.playNow")
                    onClicked: Player.upNext.playNow()
                }
            }
        }
    }
}
