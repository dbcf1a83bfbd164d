import QtQuick
import Elmiro.Frame
import Elmiro.Library
import Elmiro.Browse

// The viewer's order of one playlist: the author's, or newest first.
Row {
    id: order
    property string playlistId

    objectName: "orderSwitch"
    PlaylistState {
        id: playlistState
        playlistId: order.playlistId
    }
    spacing: 8
    Icon { anchors.verticalCenter: parent.verticalCenter; name: "arrow-down-up"; size: 16; color: Theme.fg3 }
    SegmentedChoice {
        anchors.verticalCenter: parent.verticalCenter
        label: Texts.t("playlists.order")
        options: [{ value: "author", label: Texts.t("playlists.orderAuthor") },
                  { value: "newest", label: Texts.t("playlists.orderNewest") }]
        selected: playlistState.newestFirst ? "newest" : "author"
        onChosen: (value) => playlistState.newestFirst = value === "newest"
    }
}
