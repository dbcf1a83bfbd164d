import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame
import Elmiro.Catalogue
import Elmiro.Browse

// One video of a playlist: its position, picture, title and progress, linking to the
// video with the list beside it.
AbstractButton {
    id: row
    property video video
    property string playlistId
    property int index
    property bool current: false
    property bool compact: false

    readonly property listProgress progress: videoState.listProgress
    readonly property string duration: Browse.durationText(video)

    objectName: "playlistRow"
    implicitHeight: content.implicitHeight + 2 * padding
    padding: compact ? 6 : 8
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Link
    Accessible.name: video.title
    Accessible.selected: current
    onClicked: Router.push(Browse.watchWithListAddress(row.video.id, row.playlistId))

    VideoState {
        id: videoState
        videoId: row.video.id
    }

    background: Rectangle {
        radius: Theme.radiusLg
        color: row.current ? Theme.accentSoft : row.hovered ? Theme.surface2 : "transparent"
    }
    // Its parts are named, so it is made with the control rather than deferred.
    contentItem: Item { // qmllint disable deferred-property-id
        implicitHeight: content.implicitHeight
        Row {
            id: content
            width: parent.width
            spacing: 12
            UiText {
                objectName: "rowPosition"
                width: 24
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignHCenter
                text: row.index + 1
                font.pixelSize: 12
                font.weight: row.current ? Font.DemiBold : Font.Normal
                color: row.current ? Theme.accent : Theme.fg3
            }
            Thumbnail {
                id: thumb
                width: row.compact ? 104 : 160
                radius: row.compact ? 8 : 12
                source: row.video.thumbnailUrl || ""
                Rectangle {
                    visible: row.duration.length > 0
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 4
                    width: durationText.implicitWidth + 8
                    height: 16
                    radius: 3
                    color: Qt.rgba(0, 0, 0, 0.75)
                    UiText {
                        id: durationText
                        anchors.centerIn: parent
                        text: row.duration
                        font.pixelSize: 11
                        color: "white"
                    }
                }
                Rectangle {
                    objectName: "rowProgress"
                    visible: row.progress.started && !row.progress.finished && row.progress.hasShare
                    anchors.bottom: parent.bottom
                    width: parent.width * Math.min(1, row.progress.share)
                    height: 3
                    color: Theme.accent
                }
            }
            Column {
                width: parent.width - 24 - thumb.width - 24
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                UiText {
                    width: parent.width
                    text: row.video.title
                    font.pixelSize: row.compact ? 13 : 14
                    font.weight: Font.Medium
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Row {
                    spacing: 6
                    Row {
                        objectName: "watchedMark"
                        visible: row.progress.finished
                        spacing: 4
                        Icon { anchors.verticalCenter: parent.verticalCenter; name: "check"; size: 13; color: Theme.fg3 }
                        UiText {
                            visible: !row.compact
                            text: Texts.t("playlists.watched")
                            font.pixelSize: 12
                            color: Theme.fg3
                        }
                        UiToolTip { text: Texts.t("playlists.watched"); shown: watchedHover.hovered; delay: 0 }
                        HoverHandler { id: watchedHover }
                    }
                    UiText {
                        visible: !row.compact
                        text: Browse.relativeTime(row.video.publishedAt, Texts.language, Browse.now)
                        font.pixelSize: 12
                        color: Theme.fg3
                    }
                }
            }
        }
    }
    FocusRing { target: row }
}
