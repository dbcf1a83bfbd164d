import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame
import Elmiro.Catalogue
import Elmiro.Library
import Elmiro.Browse

// The videos of one speaker or topic, speakers split into series tabs.
Column {
    id: page
    property string kind: "person"
    property string slug
    property string groupParam

    readonly property bool isPerson: kind === "person"
    readonly property var tagData: [Pages.revision, Pages.findTag(tags.data, slug)][1]
    readonly property bool found: tagData !== null && tagData !== undefined
    readonly property bool unknown: tags.status === "success" && !found
    readonly property var series: isPerson ? [Pages.revision, Pages.speakerSeries(tags.data, slug, categories.data)][1] : []
    property string seriesKey
    readonly property var currentSeries: {
        for (let i = 0; i < series.length; ++i)
            if (series[i].key === seriesKey)
                return series[i]
        return null
    }
    readonly property string switchKey: "sv.feed.showUpcoming"
    property bool showUpcoming: Browse.readSwitch(switchKey)
    property var filters: Browse.defaultFilters()
    readonly property string searchText: searchBox.searchText
    readonly property bool searching: Browse.isActiveSearch(searchText)
    readonly property var follow: [Follows.count, Follows.button(kind, slug)][1]

    Component.onCompleted: {
        showUpcoming = showUpcoming
        seriesKey = Pages.initialSeries(groupParam, series)
    }
    // A speaker with series always has one chosen; the address only picks the first.
    onSeriesChanged: if (!currentSeries) seriesKey = Pages.initialSeries(groupParam, series)

    CatalogueQuery { id: tags; name: "tags"; params: page.kind }
    CatalogueQuery { id: categories; name: "categories" }

    EmptyState {
        objectName: "tagNotFound"
        visible: page.unknown
        width: page.width
        iconName: page.isPerson ? "mic" : Pages.topicIcon(page.slug)
        title: Texts.t("common.notFound")
        hint: Texts.t("common.notFoundHint")
    }

    BrowseHeader {
        visible: !page.unknown
        width: page.width
        title: page.found ? page.tagData.title : "\u00a0"
        description: Texts.t("categories.disclosure")
        aside: [
            // The hover is the wrapper's: a disabled button (thirty followed) gets none,
            // and its tooltip says why it is disabled.
            Item {
                objectName: "followBox"
                visible: page.found
                implicitWidth: followButton.implicitWidth
                implicitHeight: followButton.implicitHeight
                HoverHandler { id: followHover }
                ToolTip.text: page.follow.tooltip || ""
                ToolTip.visible: followHover.hovered && ToolTip.text.length > 0
                ToolTip.delay: 500
                UiButton {
                    id: followButton
                    objectName: "followButton"
                    anchors.fill: parent
                    iconName: page.follow.icon || ""
                    pressedLook: page.follow.following === true
                    enabled: page.follow.enabled !== false
                    text: page.follow.label || ""
                    Accessible.checkable: true
                    Accessible.checked: pressedLook
                    onClicked: Follows.toggleFollow(page.kind, page.slug, page.tagData.title)
                }
            },
            ScopedSearchBox {
                id: searchBox
                placeholder: page.isPerson ? Texts.t("search.inPerson") : Texts.t("search.inTopic")
                fullWidth: page.width < 640 ? page.width : 0
            }
        ]
        tabs: TabStrip {
            objectName: "seriesTabs"
            visible: page.series.length > 1
            width: parent.width
            label: Texts.t("people.rubrics")
            tabs: page.series
            selected: page.seriesKey
            onChosen: (key) => page.seriesKey = key
        }
        hasTabs: page.series.length > 1
        filters: FilterBar {
            objectName: "filterBar"
            width: page.width
            kinds: page.isPerson ? ["period", "language", "channel", "duration"]
                                 : ["period", "language", "category", "channel", "duration"]
            filters: page.filters
            noUnwatched: true
            onChanged: (next) => page.filters = next
            trailing: SwitchGroup {
                showUpcoming: page.showUpcoming
                storeKey: page.switchKey
                onUpcomingToggled: (on) => page.showUpcoming = on
            }
        }
    }

    Feed {
        visible: !page.unknown
        width: page.width
        enabled: page.slug.length > 0 && !page.unknown && (!page.isPerson || tags.status !== "pending")
        query: [Settings.contentLanguages, Pages.tagQuery(page.filters, page.slug, page.currentSeries,
                                                          page.showUpcoming, page.searchText)][1]
        hideWatched: Settings.unwatchedOnly
        upcomingFirst: page.showUpcoming
        empty: page.searching ? searchEmpty : tagEmpty
    }
    Component {
        id: searchEmpty
        EmptyState {
            objectName: "scopedEmpty"
            iconName: "search"
            title: Texts.t("search.scopedEmpty")
            hint: Texts.t("search.scopedEmptyHint")
        }
    }
    Component {
        id: tagEmpty
        EmptyState {
            objectName: "tagEmpty"
            iconName: page.isPerson ? "mic" : Pages.topicIcon(page.slug)
            title: Texts.t("newVideos.empty")
            hint: Texts.t("newVideos.emptyHint")
        }
    }
}
