import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame
import Elmiro.Catalogue
import Elmiro.Library
import Elmiro.Browse

// The library page: the six lists in tabs, the tab in the address.
Column {
    id: page
    objectName: "libraryPage"
    readonly property bool ready: true
    // Bumped whenever one of the page queries changes, so the bindings below read again.
    property int revision: 0
    spacing: 0

    LibraryPageState { id: pageState }

    // One "videos-by-ids" query per shown page of 48; earlier pages stay while the next loads.
    Instantiator {
        id: pageQueries
        model: pageState.isVideoTab ? pageState.pageCount : 0
        delegate: CatalogueQuery {
            required property int index
            name: "videos-by-ids"
            params: (pageState.ids, pageState.pageIds(index))
            enabled: (pageState.ids, pageState.pageCount, pageState.pageIds(index).length > 0)
            onStateChanged: page.revision++
        }
        onCountChanged: page.revision++
    }
    CatalogueQuery {
        id: channels
        name: "channels"
        filtered: false
        enabled: !pageState.isVideoTab && pageState.ids.length > 0
    }

    readonly property var firstQuery: (page.revision, pageQueries.count > 0 ? pageQueries.objectAt(0) : null)
    readonly property string firstStatus: (page.revision, firstQuery ? firstQuery.status : "pending")
    readonly property var videos: {
        page.revision
        let out = []
        for (let i = 0; i < pageQueries.count; ++i) {
            const q = pageQueries.objectAt(i)
            if (q && q.data)
                out = out.concat(q.data)
        }
        return out
    }
    readonly property bool loadingMore: {
        page.revision
        for (let i = 1; i < pageQueries.count; ++i) {
            const q = pageQueries.objectAt(i)
            if (q && q.status === "pending")
                return true
        }
        return false
    }
    // A later page that failed: its error shows under the cards already there.
    readonly property var failedMore: {
        page.revision
        for (let i = 1; i < pageQueries.count; ++i) {
            const q = pageQueries.objectAt(i)
            if (q && q.status === "error")
                return q
        }
        return null
    }
    readonly property string view: pageState.view(firstStatus, videos.length)
    readonly property int columns: Math.max(1, Math.floor((width + 20) / (210 + 20)))
    readonly property real cardWidth: (width - (columns - 1) * 20) / columns

    PageHeader {
        width: page.width
        title: Texts.t("nav.library")
    }

    Item {
        width: page.width
        height: Math.max(tabs.implicitHeight, clearButton.height)
        TabStrip {
            id: tabs
            objectName: "libraryTabs"
            width: page.width - (clearButton.visible ? clearButton.width + 12 : 0)
            label: Texts.t("nav.library")
            tabs: pageState.tabs
            selected: pageState.tab
            onChosen: (key) => pageState.selectTab(key)
        }
        ArmButton {
            id: clearButton
            objectName: "libraryClearHistory"
            anchors.right: parent.right
            visible: pageState.showsClearHistory
            restText: Texts.t("library.clearHistory")
            armedText: Texts.t("settings.clearConfirm")
            armed: pageState.clearArmed
            onClicked: pageState.pressClearHistory()
            onDisarm: pageState.disarmClearHistory()
        }
    }

    Item { width: 1; height: 24 }

    // Video tabs.
    EmptyState {
        objectName: "libraryEmpty"
        width: page.width
        visible: (pageState.isVideoTab && page.view === "empty") || (!pageState.isVideoTab && pageState.ids.length === 0)
        iconName: pageState.emptyIcon
        title: Texts.t("library.empty")
        hint: pageState.emptyHint
    }
    Flow {
        objectName: "libraryPlaceholders"
        width: page.width
        spacing: 20
        visible: pageState.isVideoTab && page.view === "loading"
        Repeater {
            model: visible ? pageState.placeholderCount : 0
            CardPlaceholder { width: page.cardWidth }
        }
    }
    LoadErrorPanel {
        width: page.width
        visible: pageState.isVideoTab && page.view === "error"
        onRetry: if (page.firstQuery) page.firstQuery.refetch()
    }
    EmptyState {
        objectName: "libraryUnavailable"
        width: page.width
        visible: pageState.isVideoTab && page.view === "unavailable"
        iconName: "circle-alert"
        title: Texts.t("library.unavailable")
        hint: Texts.t("library.unavailableHint")
    }
    Flow {
        objectName: "libraryGrid"
        width: page.width
        spacing: 20
        visible: pageState.isVideoTab && page.view === "grid"
        Repeater {
            model: parent.visible ? page.videos : []
            VideoCard {
                required property var modelData
                width: page.cardWidth
                video: modelData
                historyActions: pageState.tab === "history" || pageState.tab === "continue"
                continueActions: pageState.tab === "continue"
            }
        }
    }
    LoadErrorPanel {
        objectName: "libraryMoreError"
        width: page.width
        visible: pageState.isVideoTab && page.view === "grid" && page.failedMore !== null
        onRetry: if (page.failedMore) page.failedMore.refetch()
    }
    Item {
        width: page.width
        height: pageState.isVideoTab && pageState.hasMore && page.view === "grid" && page.failedMore === null ? 72 : 0
        visible: height > 0
        UiButton {
            objectName: "libraryShowMore"
            anchors.centerIn: parent
            text: page.loadingMore ? Texts.t("common.loading") : Texts.t("common.showMore")
            enabled: !page.loadingMore
            onClicked: pageState.showMore()
        }
    }

    // The favourite channels, once the catalogue's channel list has loaded.
    Grid {
        objectName: "favoriteChannelsGrid"
        readonly property int cols: Math.max(1, Math.floor((page.width + 12) / (250 + 12)))
        width: page.width
        columns: cols
        spacing: 12
        visible: !pageState.isVideoTab && channels.status === "success"
        Repeater {
            model: parent.visible ? (pageState.ids, pageState.channelsInOrder(channels.data)) : []
            FavoriteChannelCard {
                required property var modelData
                width: (page.width - (parent.cols - 1) * 12) / parent.cols
                channel: modelData
            }
        }
    }
}
