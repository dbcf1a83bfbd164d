pragma ComponentBehavior: Bound

import QtQuick
import Elmiro.Frame
import Elmiro.Catalogue
import Elmiro.Library
import Elmiro.Browse

// One playlist in the viewer's order, with "Continue" where the viewer left off.
Item {
    id: page
    objectName: "playlistPage"

    readonly property string playlistId: pageModel.playlistId
    readonly property playlist record: pageModel.playlist
    readonly property var videos: pageModel.videos
    readonly property int continueIndex: pageModel.continueIndex
    readonly property real columnWidth: Math.min(896, width)

    implicitHeight: queryView.implicitHeight

    PlaylistPageModel {
        id: pageModel
        // The router's parameters are a map by name (which names there are depends on the
        // route); qmllint 6.4 takes a name read from a map for a missing property.
        playlistId: Router.params.id || "" // qmllint disable type
    }

    QueryView {
        id: queryView
        x: (page.width - page.columnWidth) / 2
        width: page.columnWidth
        query: pageModel.query
        isEmpty: !pageModel.found || page.videos.length === 0
        loading: Column {
            Skeleton { width: page.columnWidth * 2 / 3; height: 32 }
            Item { width: 1; height: 12 }
            Skeleton { width: page.columnWidth / 3; height: 16 }
            Item { width: 1; height: 24 }
            Column {
                spacing: 16
                Repeater {
                    model: 6
                    Skeleton { width: page.columnWidth; height: 90 }
                }
            }
        }
        empty: EmptyState {
            objectName: "playlistNotFound"
            iconName: "list-video"
            title: Texts.t("playlists.notFound")
            hint: Texts.t("common.notFoundHint")
        }
        content: Column {
            spacing: 0
            Row {
                spacing: 6
                Icon { anchors.verticalCenter: parent.verticalCenter; name: "list-video"; size: 14; color: Theme.fg3 }
                UiText {
                    text: Texts.t("playlists.playlist").toUpperCase()
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.6
                    color: Theme.fg3
                }
            }
            UiText {
                objectName: "playlistTitle"
                topPadding: 6
                width: page.columnWidth
                text: page.record.title
                font.pixelSize: 26
                font.weight: Font.Bold
                font.letterSpacing: -0.4
                wrapMode: Text.Wrap
            }
            Row {
                topPadding: 6
                spacing: 6
                UiButton {
                    objectName: "playlistChannel"
                    anchors.verticalCenter: parent.verticalCenter
                    variant: "link"
                    size: "sm"
                    text: page.record.channelTitle
                    onClicked: Router.push(Router.linkTo("channel", page.record.channelId))
                }
                UiText { anchors.verticalCenter: parent.verticalCenter; text: "·"; font.pixelSize: 13; color: Theme.fg3 }
                UiText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Texts.t("playlists.videoCount", { count: page.videos.length })
                    font.pixelSize: 13
                    color: Theme.fg3
                }
            }
            Row {
                topPadding: 16
                spacing: 8
                UiButton {
                    objectName: "playlistPlay"
                    variant: "primary"
                    iconName: "play"
                    text: page.continueIndex >= 0 ? Texts.t("playlists.continue", { index: page.continueIndex + 1 })
                                                  : Texts.t("playlists.play")
                    onClicked: Router.push(pageModel.watchAddress(Math.max(0, page.continueIndex)))
                }
                UiButton {
                    objectName: "playlistFromStart"
                    visible: page.continueIndex >= 0
                    iconName: "rotate-ccw"
                    text: Texts.t("playlists.fromStart")
                    onClicked: Router.push(pageModel.watchAddress(0))
                }
            }
            Item { width: 1; height: 16 }
            OrderSwitch { playlistId: page.playlistId }
            Item { width: 1; height: 16 }
            Column {
                objectName: "playlistRows"
                spacing: 4
                Repeater {
                    model: page.videos
                    PlaylistRow {
                        required property var modelData
                        required index
                        width: page.columnWidth
                        video: modelData
                        playlistId: page.playlistId
                    }
                }
            }
        }
    }
}
