pragma ComponentBehavior: Bound

import QtQuick
import Elmiro.Frame
import Elmiro.Library
import Elmiro.Browse

// A grid of cards that loads page after page as the viewer nears its end. Only the cards
// near the visible part of the page scroller exist.
Item {
    id: feed
    property feedQuery query
    property bool enabled: true
    property bool hideWatched: false
    property bool upcomingFirst: false
    property Component empty

    readonly property FeedModel model: feedModel
    readonly property int listCount: feedModel.listCount
    readonly property int view: feedModel.view
    readonly property int moreButton: feedModel.moreButton

    readonly property int columns: grid.columns
    readonly property real cardWidth: grid.cardWidth

    objectName: "feed"
    implicitHeight: view === FeedModel.Grid
                    ? grid.height + (moreButton !== FeedModel.NoButton ? 32 + 32 : 0)
                  : view === FeedModel.Placeholder ? placeholders.implicitHeight
                  : loader.implicitHeight

    FeedModel {
        id: feedModel
        query: feed.query
        upcomingFirst: feed.upcomingFirst
        enabled: feed.enabled
        hideWatched: feed.hideWatched
        onVideosChanged: feed.scheduleCheck()
        onFeedStateChanged: feed.scheduleCheck()
    }

    // Asks the model for more once the feed's end nears the bottom of the page scroller;
    // the model decides whether a request goes out.
    function check() {
        const scroller = Shell.scroller
        if (!scroller || !feedModel.canFetchMore())
            return
        // The feed's own end, not the scroller's content height: that follows the page's
        // positioners at the next polish, and until then it is a page of placeholders short.
        // The page scroller is a Flickable that the shell hands out as an Item.
        const end = feed.mapToItem(scroller.contentItem, 0, feed.height).y // qmllint disable type
        if (Browse.nearFeedEnd(end, scroller.contentY, scroller.height))
            feedModel.fetchMore()
    }
    // Qt.callLater is a method; qmllint 6.4 takes it for a property.
    function scheduleCheck() { Qt.callLater(feed.check) } // qmllint disable type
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
        visible: feed.view === FeedModel.Placeholder
        width: feed.width
        columns: feed.columns
        columnSpacing: 20
        rowSpacing: 28
        Repeater {
            model: feed.view === FeedModel.Placeholder ? 10 : 0
            CardPlaceholder { width: feed.cardWidth }
        }
    }

    CardGrid {
        id: grid
        objectName: "feedGrid"
        visible: feed.view === FeedModel.Grid
        width: feed.width
        height: implicitHeight
        model: feedModel
        asynchronous: true
    }

    UiButton {
        objectName: "showMoreButton"
        visible: feed.view === FeedModel.Grid && feed.moreButton !== FeedModel.NoButton
        anchors.horizontalCenter: parent.horizontalCenter
        y: grid.height + 32
        enabled: feed.moreButton !== FeedModel.Loading
        text: feed.moreButton === FeedModel.Loading ? Texts.t("common.loading")
            : feed.moreButton === FeedModel.Retry ? Texts.t("common.retry") : Texts.t("common.showMore")
        onClicked: feedModel.showMore()
    }

    // The page's own "empty" component may come from a bound file, so it is made by the mount.
    ComponentMount {
        id: loader
        width: feed.width
        active: feed.view === FeedModel.Error || feed.view === FeedModel.Empty
                || feed.view === FeedModel.AllWatched
        sourceComponent: feed.view === FeedModel.Error ? errorPanel
                       : feed.view === FeedModel.Empty ? feed.empty : allWatchedPanel
    }
    Component {
        id: errorPanel
        LoadErrorPanel { onRetry: feedModel.reload() }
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
