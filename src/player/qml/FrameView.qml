import QtQuick
// Qt's own type description of QtWebChannel, which QtWebEngine imports, warns about its
// revisions; nothing in this file can change that.
import QtWebEngine // qmllint disable import
import QtWebChannel
import Elmiro.Player

// The web view with our host page. It lives as long as its window needs a player; the
// page inside puts a new frame of the player page in it for every load.
WebEngineView {
    id: view
    property alias host: link.host
    property alias tabbable: link.tabbable
    property alias topRadius: link.topRadius
    property alias bottomRadius: link.bottomRadius

    objectName: "playerWebView"
    // Our page draws the black picture area, rounded as asked: outside its corners the
    // window shows through.
    backgroundColor: "transparent"
    webChannel: channel
    settings.playbackRequiresUserGesture: false
    settings.showScrollBars: false
    settings.javascriptCanOpenWindows: false

    PlayerFrameLink {
        id: link
        onPageWanted: view.url = link.page
    }
    WebChannel { id: channel }

    // The main frame shows our page alone, loaded from here; the player page in its frame
    // cannot take the view elsewhere. Should the page go all the same, the player learns it.
    onNavigationRequested: function (request) {
        if (!WebPages.allows(link.page, request.url, request.isMainFrame,
                             request.navigationType === WebEngineNavigationRequest.TypedNavigation))
            request.reject()
    }
    onUrlChanged: link.addressChanged(view.url)
    onRenderProcessTerminated: link.pageEnded()
    onNewWindowRequested: function (request) {}
    onContextMenuRequested: function (request) { request.accepted = true }

    Component.onCompleted: {
        channel.registerObjects({ "link": link.pageSide })
        view.url = link.page
    }
}
