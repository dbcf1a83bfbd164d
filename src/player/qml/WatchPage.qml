pragma ComponentBehavior: Bound
import QtQuick
import Elmiro.Frame

// The page of the route "watch/:id": made anew for each video id, so nothing of one
// video's page (resume banner, chosen playlist, opened comments) carries over to another.
Item {
    id: page
    objectName: "watchPage"
    // Taken from the address while it is a watch address: leaving for another route keeps
    // the last video until the page goes.
    property string videoId
    property string listParam
    // The page of the video, once made.
    readonly property WatchContent shown: content.count > 0 ? content.itemAt(0) as WatchContent : null
    readonly property bool ready: shown !== null && shown.ready
    implicitHeight: shown !== null ? shown.implicitHeight : 0

    function readAddress() {
        if (Router.routeName !== "watch")
            return
        videoId = Router.param("id")
        listParam = Router.queryValue("list")
    }
    Component.onCompleted: readAddress()
    Connections {
        target: Router
        function onLocationChanged() { page.readAddress() }
    }

    Repeater {
        id: content
        model: page.videoId !== "" ? [page.videoId] : []
        WatchContent {
            required property string modelData
            width: page.width
            videoId: modelData
            listParam: page.listParam
        }
    }
}
