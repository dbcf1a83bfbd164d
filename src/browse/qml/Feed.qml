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

    readonly property int columns: gridLayout.columns
    readonly property real cardWidth: gridLayout.cardWidth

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

    // The part of the page scroller that shows, in this item's coordinates.
    property real visibleTop: 0
    property real visibleHeight: 0
    function measure() {
        const scroller = Shell.scroller
        if (!scroller)
            return
        visibleTop = scroller.contentY - feed.mapToItem(scroller.contentItem, 0, 0).y
        visibleHeight = scroller.height
    }
    function check() {
        measure()
        const scroller = Shell.scroller
        if (!scroller || !feed.enabled || feed.view === "placeholder" || feed.view === "error")
            return
        if (Browse.shouldFetchNextPage(scroller.contentHeight, scroller.contentY, scroller.height,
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

    // Rows as tall as their tallest card; only those near the visible part exist. A row's
    // cards are made in the background (a little per frame) inside cheap cells, so a page
    // of new cards never holds up a frame; a cell shows the picture's shape until its card
    // is ready.
    CardGridLayout {
        id: gridLayout
        model: feedModel
        width: feed.width
        visibleTop: feed.visibleTop
        visibleHeight: feed.view === "grid" ? feed.visibleHeight : 0
    }
    Item {
        id: grid
        objectName: "feedGrid"
        visible: feed.view === "grid"
        width: feed.width
        height: gridLayout.contentHeight

        Repeater {
            model: gridLayout
            delegate: Item {
                id: gridRow
                required property real rowTop
                required property real rowHeight
                required property var videos
                y: rowTop
                width: grid.width
                height: rowHeight
                Repeater {
                    model: gridRow.videos
                    delegate: Item {
                        id: cell
                        required property var modelData
                        required property int index
                        x: index * (gridLayout.cardWidth + 20)
                        width: gridLayout.cardWidth
                        height: gridRow.height
                        Rectangle {
                            visible: card.status !== Loader.Ready
                            width: parent.width
                            height: width * 9 / 16
                            radius: Theme.radiusLg
                            color: Theme.surface2
                        }
                        Loader {
                            id: card
                            width: parent.width
                            asynchronous: true
                            sourceComponent: VideoCard { video: cell.modelData }
                        }
                    }
                }
            }
        }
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
