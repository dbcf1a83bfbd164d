import QtQuick
import QtWebEngine
import QtWebChannel
import Elmiro.Player

// The web view with our host page. It lives as long as its window needs a player; the
// page inside puts a new frame of the player page in it for every load.
WebEngineView {
    id: view
    property alias host: link.host
    property alias tabbable: link.tabbable

    objectName: "playerWebView"
    backgroundColor: "black"
    webChannel: channel
    settings.playbackRequiresUserGesture: false
    settings.showScrollBars: false
    settings.javascriptCanOpenWindows: false

    PlayerFrameLink { id: link }
    WebChannel { id: channel }

    onNavigationRequested: function (request) {
        if (request.isMainFrame && request.url.toString().indexOf("elmiro://app/") !== 0)
            request.action = WebEngineNavigationRequest.IgnoreRequest
    }
    onNewWindowRequested: function (request) {}
    onContextMenuRequested: function (request) { request.accepted = true }

    Component.onCompleted: {
        channel.registerObjects({ "link": link.pageSide })
        view.url = "elmiro://app/player.html"
    }
}
