import QtQuick
import QtWebEngine
import QtWebChannel
import Elmiro.Player

// Our live page in a web view: the video element and its HLS client. What it plays and
// when it fails are the LivePlayer's.
WebEngineView {
    id: view
    required property LivePlayer player

    objectName: "liveWebView"
    backgroundColor: "black"
    webChannel: channel
    settings.playbackRequiresUserGesture: false
    settings.showScrollBars: false
    settings.javascriptCanOpenWindows: false

    WebChannel { id: channel }

    // The main frame shows our page alone, loaded from here.
    onNavigationRequested: function (request) {
        if (!WebPages.allows(WebPages.livePage, request.url, request.isMainFrame,
                             request.navigationType === WebEngineNavigationRequest.TypedNavigation))
            request.reject()
    }
    onNewWindowRequested: function (request) {}
    onContextMenuRequested: function (request) { request.accepted = true }
    // The element never goes fullscreen by itself; the channel page has its own.
    onFullScreenRequested: function (request) { request.reject() }

    Component.onCompleted: {
        channel.registerObjects({ "link": player.pageSide })
        view.url = WebPages.livePage
    }
}
