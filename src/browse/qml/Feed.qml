import QtQuick
import Elmiro.Frame
import Elmiro.Catalogue
import Elmiro.Library
import Elmiro.Browse

// A grid of cards that loads page after page as the viewer nears its end. Only the cards
// near the visible part of the page scroller exist.
Item {
    id: feed
    property var query: ({})
    property bool enabled: true
    property bool hideWatched: false
    property bool upcomingFirst: false
    property Component empty

    readonly property FeedModel model: feedModel
    readonly property int listCount: feedModel.listCount
    readonly property bool hasData: pages.status === "success" || feedModel.pageVideoCount > 0
    readonly property string view: Browse.feedView(pages.status, hasData, listCount, feedModel.count,
                                                   pages.hasNextPage)
    readonly property string moreState: Browse.moreButtonState(pages.hasNextPage, pages.isFetchingNextPage,
                                                                pages.isFetchNextPageError)

    readonly property int columns: grid.columns
    readonly property real cardWidth: grid.cardWidth

    objectName: "feed"
    implicitHeight: view === "grid" ? grid.height + (moreState ? 32 + 32 : 0)
                  : view === "placeholder" ? placeholders.implicitHeight
                  : loader.implicitHeight

    FeedModel {
        id: feedModel
        pages: pages
        upcoming: feed.upcomingFirst ? upcoming : null
        hideWatched: feed.hideWatched
        onVideosChanged: feed.scheduleCheck()
    }
    CatalogueQuery {
        id: pages
        name: "video-pages"
        params: Browse.feedPageQuery(feed.query, feed.upcomingFirst)
        enabled: feed.enabled
        onStateChanged: feed.scheduleCheck()
    }
    CatalogueQuery {
        id: upcoming
        name: "videos"
        params: Browse.upcomingBlockQuery(feed.query)
        enabled: feed.enabled && feed.upcomingFirst
    }

    function check() {
        const scroller = Shell.scroller
        if (!scroller || !feed.enabled || feed.view === "placeholder" || feed.view === "error")
            return
        // The feed's own end, not the scroller's content height: that follows the page's
        // positioners at the next polish, and until then it is a page of placeholders short.
        const end = feed.mapToItem(scroller.contentItem, 0, feed.height).y
        if (Browse.shouldFetchNextPage(end, scroller.contentY, scroller.height,
                                       pages.hasNextPage, pages.isFetchingNextPage))
            pages.fetchNextPage()
    }
    function scheduleCheck() { Qt.callLater(feed.check) }
    onHideWatchedChanged: scheduleCheck()
    onHeightChanged: scheduleCheck()
    Component.onCompleted: scheduleCheck()
    Connections {
        target: Shell.scroller
        function onContentYChanged() { feed.check() }
        function onHeightChanged() { feed.scheduleCheck() }
    }

    Grid {
        id: placeholders
        visible: feed.view === "placeholder"
        width: feed.width
        columns: feed.columns
        columnSpacing: 20
        rowSpacing: 28
        Repeater {
            model: feed.view === "placeholder" ? 10 : 0
            CardPlaceholder { width: feed.cardWidth }
        }
    }

    CardGrid {
        id: grid
        objectName: "feedGrid"
        visible: feed.view === "grid"
        width: feed.width
        height: implicitHeight
        model: feedModel
        asynchronous: true
    }

    UiButton {
        objectName: "showMoreButton"
        visible: feed.view === "grid" && feed.moreState.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: grid.height + 32
        enabled: feed.moreState !== "loading"
        text: feed.moreState === "loading" ? Texts.t("common.loading")
            : feed.moreState === "retry" ? Texts.t("common.retry") : Texts.t("common.showMore")
        onClicked: pages.fetchNextPage()
    }

    Loader {
        id: loader
        width: feed.width
        active: feed.view === "error" || feed.view === "empty" || feed.view === "allWatched"
        sourceComponent: feed.view === "error" ? errorPanel
                       : feed.view === "empty" ? feed.empty : allWatchedPanel
    }
    Component {
        id: errorPanel
        LoadErrorPanel { onRetry: pages.refetch() }
    }
    Component {
        id: allWatchedPanel
        EmptyState {
            objectName: "allWatched"
            iconName: "check-check"
            title: Texts.t("filters.allWatched")
            hint: Texts.t("filters.allWatchedHint")
        }
    }
}
