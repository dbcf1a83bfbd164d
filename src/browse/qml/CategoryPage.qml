import QtQuick
import Elmiro.Frame
import Elmiro.Catalogue
import Elmiro.Library
import Elmiro.Browse

// One category's feed; the feed runs as soon as the slug is known, before the categories.
Column {
    id: page
    objectName: "categoryPage"

    readonly property string slug: (Router.params.slug || "")
    readonly property string switchKey: "sv.feed.showUpcoming"
    property bool showUpcoming: Browse.readSwitch(switchKey)
    property var filters: Browse.defaultFilters()
    readonly property string searchText: searchBox.searchText
    readonly property bool searching: Browse.isActiveSearch(searchText)
    readonly property bool unknown: Pages.isUnknownCategory(slug, categories.status, categories.data)

    Component.onCompleted: showUpcoming = showUpcoming

    CatalogueQuery { id: categories; name: "categories" }

    NotFoundPage {
        visible: page.unknown
        width: page.width
    }

    BrowseHeader {
        visible: !page.unknown
        width: page.width
        title: [Pages.revision, Pages.categoryTitle(page.slug, categories.data)][1]
        aside: ScopedSearchBox {
            id: searchBox
            placeholder: Texts.t("search.inCategory")
            fullWidth: page.width < 640 ? page.width : 0
        }
        filters: FilterBar {
            objectName: "filterBar"
            width: page.width
            kinds: ["period", "language", "channel", "duration"]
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
        enabled: page.slug.length > 0 && !page.unknown
        query: [Settings.contentLanguages, Pages.categoryQuery(page.filters, page.slug, page.showUpcoming, page.searchText)][1]
        hideWatched: Settings.unwatchedOnly
        upcomingFirst: page.showUpcoming
        empty: page.searching ? searchEmpty : categoryEmpty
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
        id: categoryEmpty
        EmptyState {
            objectName: "categoryEmpty"
            iconName: "folder-open"
            title: Texts.t("categories.empty")
            hint: Texts.t("categories.emptyHint")
        }
    }
}
