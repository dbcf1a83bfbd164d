pragma ComponentBehavior: Bound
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
    readonly property int view: pageState.view
    spacing: 0

    LibraryPageState { id: pageState }

    readonly property int columns: Math.max(1, Math.floor((width + 20) / (210 + 20)))
    readonly property real cardWidth: (width - (columns - 1) * 20) / columns

    PageHeader {
        width: page.width
        title: Texts.t("nav.library")
    }

    // The clear button follows the tabs in their row and goes below them only when the
    // row has no room left for it; the tabs never give up their width to it.
    TabStrip {
        id: tabs
        objectName: "libraryTabs"
        width: page.width
        label: Texts.t("nav.library")
        tabs: pageState.tabs
        selected: pageState.tab
        onChosen: (key) => pageState.selectTab(key)
        Item {
            visible: pageState.showsClearHistory
            width: clearButton.width + 8
            height: clearButton.height
            ArmButton {
                id: clearButton
                objectName: "libraryClearHistory"
                x: 8
                restText: Texts.t("library.clearHistory")
                armedText: Texts.t("settings.clearConfirm")
                armed: pageState.clearArmed
                onClicked: pageState.pressClearHistory()
                onDisarm: pageState.disarmClearHistory()
            }
        }
    }

    Item { width: 1; height: 24 }

    // Video tabs.
    EmptyState {
        objectName: "libraryEmpty"
        width: page.width
        visible: (pageState.isVideoTab && page.view === LibraryPageState.Empty) || (!pageState.isVideoTab && pageState.ids.length === 0)
        iconName: pageState.emptyIcon
        title: Texts.t("library.empty")
        hint: pageState.emptyHint
    }
    Flow {
        objectName: "libraryPlaceholders"
        width: page.width
        spacing: 20
        visible: pageState.isVideoTab && page.view === LibraryPageState.Loading
        Repeater {
            model: visible ? pageState.placeholderCount : 0
            CardPlaceholder { width: page.cardWidth }
        }
    }
    LoadErrorPanel {
        width: page.width
        visible: pageState.isVideoTab && page.view === LibraryPageState.Error
        onRetry: pageState.retry()
    }
    EmptyState {
        objectName: "libraryUnavailable"
        width: page.width
        visible: pageState.isVideoTab && page.view === LibraryPageState.Unavailable
        iconName: "circle-alert"
        title: Texts.t("library.unavailable")
        hint: Texts.t("library.unavailableHint")
    }
    CardGrid {
        objectName: "libraryGrid"
        width: page.width
        visible: pageState.isVideoTab && page.view === LibraryPageState.Grid
        videos: visible ? pageState.videos : []
        historyActions: pageState.historyActions
        continueActions: pageState.continueActions
    }
    LoadErrorPanel {
        objectName: "libraryMoreError"
        width: page.width
        visible: pageState.isVideoTab && (page.view === LibraryPageState.Grid || page.view === LibraryPageState.Unavailable) && pageState.moreFailed
        onRetry: pageState.retryMore()
    }
    Item {
        width: page.width
        height: pageState.showsMore ? 72 : 0
        visible: height > 0
        UiButton {
            objectName: "libraryShowMore"
            anchors.centerIn: parent
            text: pageState.loadingMore ? Texts.t("common.loading") : Texts.t("common.showMore")
            enabled: !pageState.loadingMore
            onClicked: pageState.showMore()
        }
    }

    // The favourite channels, once the catalogue's channel list has loaded, as the
    // channels page shows channels.
    ChannelGrid {
        objectName: "favoriteChannelsGrid"
        width: page.width
        visible: !pageState.isVideoTab && pageState.channelsLoaded
        channels: visible ? pageState.favoriteChannels : []
    }
}
