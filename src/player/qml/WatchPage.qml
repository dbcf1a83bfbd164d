import QtQuick
import Elmiro.Frame

// The page of the route "watch/:id": made anew for each video id, so nothing of one
// video's page (resume banner, chosen playlist, opened comments) carries over to another.
Item {
    id: page
    objectName: "watchPage"
    readonly property string videoId: Router.param("id")
    readonly property bool ready: content.count > 0 && content.itemAt(0) !== null && content.itemAt(0).ready
    implicitHeight: content.count > 0 && content.itemAt(0) ? content.itemAt(0).implicitHeight : 0

    Repeater {
        id: content
        model: [page.videoId]
        WatchContent {
            required property string modelData
            width: page.width
            videoId: modelData
        }
    }
}
