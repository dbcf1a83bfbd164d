import QtQuick
import QtQuick.Layouts
import Elmiro.Frame
import Elmiro.Player

// The floating window: a thin title bar to drag the window, back to the app and close,
// and one frame of the player page below it.
Rectangle {
    id: page
    objectName: "floatPage"
    color: "black"

    WindowKeys {
        anchor: page
        target: FloatPlayer
        webView: frameLoader.item as Item
        onPlayerClick: overlay.playerClicked()
    }
    HoverHandler {
        onPointChanged: if (point.position.y < titleBar.height) overlay.pointerOverOwnContent()
    }
    onWidthChanged: FloatPlayer.setWindowSize(width, height)
    onHeightChanged: FloatPlayer.setWindowSize(width, height)
    Component.onCompleted: {
        FloatPlayer.setWindowSize(width, height)
        FloatPlayer.watchWindow(page)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            id: titleBar
            objectName: "floatTitleBar"
            visible: !FloatPlayer.fullscreen
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? 36 : 0

            MouseArea {
                anchors.fill: parent
                onPressed: (mouse) => FloatPlayer.titlePressed(mouse.x, mouse.y)
                onPositionChanged: (mouse) => FloatPlayer.titleMoved(mouse.x, mouse.y)
                onReleased: FloatPlayer.titleReleased()
                onCanceled: FloatPlayer.titleReleased()
            }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: Qt.platform.os === "osx" ? 78 : 12
                anchors.rightMargin: 4
                spacing: 2
                // 12.5 px: a fractional size is a point size, on a text without a pixel size
                // of its own.
                Text {
                    id: floatTitle
                    objectName: "floatTitle"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: FloatPlayer.videoTitle
                    color: Qt.rgba(1, 1, 1, 0.85)
                    font.pointSize: 12.5 * Theme.pointsPerPixel
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    UiToolTip { text: floatTitle.text; shown: titleHover.hovered && floatTitle.truncated; delay: 0 }
                    HoverHandler { id: titleHover }
                }
                IconButton {
                    objectName: "floatBack"
                    implicitWidth: 28
                    implicitHeight: 28
                    iconName: "app-window"
                    iconSize: 16
                    iconColor: hovered ? "white" : Qt.rgba(1, 1, 1, 0.7)
                    label: Texts.t("player.backToApp")
                    onClicked: FloatPlayer.backToApp()
                }
                IconButton {
                    id: closeButton
                    objectName: "floatClose"
                    visible: Qt.platform.os !== "osx"
                    implicitWidth: 28
                    implicitHeight: 28
                    iconName: "x"
                    iconSize: 16
                    iconColor: hovered ? "white" : Qt.rgba(1, 1, 1, 0.7)
                    label: Texts.t("player.closeWindow")
                    background: Rectangle { radius: 4; color: closeButton.hovered ? "#c42b1c" : "transparent" }
                    onClicked: FloatPlayer.closeWindow()
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            WebViewLoader {
                id: frameLoader
                anchors.fill: parent
                wanted: FloatPlayer.showsFrame
                source: active ? "FrameView.qml" : ""
                onLoaded: item.host = FloatPlayer
            }
            ClickOverlay {
                id: overlay
                anchors.fill: parent
                playing: FloatPlayer.playing
                onToggled: FloatPlayer.toggle()
                onDoubleClicked: FloatPlayer.setFullscreen(!FloatPlayer.fullscreen)
            }
        }
    }

    // The window has no system frame: its edges and corners resize it.
    Repeater {
        model: FloatPlayer.fullscreen ? [] : FloatPlayer.grips
        delegate: MouseArea {
            required property var modelData
            objectName: "floatGrip" + modelData.edges
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            z: 10
            cursorShape: modelData.cursor
            onPressed: FloatPlayer.startResize(modelData.edges)
        }
    }
}
