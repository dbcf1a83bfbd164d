import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame
import Elmiro.Browse

// A playlist as a stack of pictures with its count, linking to its page.
AbstractButton {
    id: card
    property var playlist

    objectName: "playlistCard"
    implicitHeight: column.implicitHeight
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Link
    Accessible.name: playlist.title
    onClicked: Router.push(Router.linkTo("playlist", card.playlist.id))
    background: Item {}
    contentItem: Item {}

    Column {
        id: column
        width: card.width
        spacing: 10
        Item {
            id: stack
            width: parent.width
            height: 8 + thumb.height
            scale: card.hovered && !Theme.reducedMotion ? 1.015 : 1
            Behavior on scale { NumberAnimation { duration: Theme.reducedMotion ? 0 : 200 } }
            Rectangle {
                x: 16; y: 0
                width: parent.width - 32; height: 16
                radius: 6
                color: Theme.fg
                opacity: 0.15
            }
            Rectangle {
                x: 8; y: 4
                width: parent.width - 16; height: 16
                radius: 6
                color: Theme.fg
                opacity: 0.25
            }
            Thumbnail {
                id: thumb
                y: 8
                width: parent.width
                source: card.playlist.thumbnailUrl || ""
            }
            Rectangle {
                anchors.right: thumb.right
                anchors.bottom: thumb.bottom
                anchors.margins: 6
                width: badgeRow.implicitWidth + 12
                height: 20
                radius: 4
                color: Qt.rgba(0, 0, 0, 0.75)
                Row {
                    id: badgeRow
                    anchors.centerIn: parent
                    spacing: 4
                    Icon { anchors.verticalCenter: parent.verticalCenter; name: "list-video"; size: 12; color: "white" }
                    UiText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Texts.t("playlists.videoCount", { count: card.playlist.videoCount })
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                }
            }
        }
        UiText {
            width: parent.width
            text: card.playlist.title
            font.pixelSize: 14
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        UiText {
            text: Texts.t("playlists.playlist")
            font.pixelSize: 12
            color: Theme.fg3
        }
    }
    FocusRing { target: card }
}
