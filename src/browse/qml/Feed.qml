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

    readonly property int columns: Math.max(1, Math.floor((width + 20) / (210 + 20)))
    readonly property real cardWidth: (width - (columns - 1) * 20) / columns
    readonly property real cardHeight: cardWidth * 9 / 16 + 10 + Math.round(14 * Theme.lineHeight) * 2
                                       + Math.round(12 * Theme.lineHeight) * 2 + 4
    readonly property real rowHeight: cardHeight + 28
    readonly property int rows: Math.ceil(feedModel.count / columns)

    objectName: "feed"
    implicitHeight: view === "grid" ? grid.parent.height + (moreState ? 32 + 32 : 0)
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

    Item {
        visible: feed.view === "grid"
        width: feed.width
        height: Math.max(0, feed.rows * feed.rowHeight - 28)

        // A window onto the full grid, moved along with the page scroller. The cards of the
        // visible part are made at once; those in the margins above and below (the view's
        // cache buffer) are made a few per frame, so a page arriving never stalls a frame.
        GridView {
            id: grid
            objectName: "feedGrid"
            y: Math.max(0, Math.min(parent.height - height, feed.visibleTop))
            // One pixel more than the columns need, so rounding never drops a column.
            width: feed.width + 21
            height: Math.min(parent.height, feed.visibleHeight)
            interactive: false
            currentIndex: -1
            onYChanged: contentY = y
            onContentYChanged: if (Math.abs(contentY - y) > 0.5) contentY = y
            onCountChanged: contentY = y
            cellWidth: feed.cardWidth + 20
            cellHeight: feed.rowHeight
            cacheBuffer: 400
            model: feedModel
            // Each card is made in the background (a little per frame) inside a cheap cell,
            // so a page of new cards never holds up a frame; the cell shows the picture's
            // shape until its card is ready.
            delegate: Item {
                id: cell
                required property var modelData
                width: feed.cardWidth
                height: feed.cardHeight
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

    UiButton {
        objectName: "showMoreButton"
        visible: feed.view === "grid" && feed.moreState.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: grid.parent.height + 32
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
