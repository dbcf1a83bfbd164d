import QtQuick
import Elmiro.Frame
import Elmiro.Catalogue
import Elmiro.Library
import Elmiro.Browse

// One category's feed; the feed runs as soon as the slug is known, before the categories.
Column {
    id: page
    objectName: "categoryPage"

    readonly property bool unknown: pageModel.unknown

    CategoryPageModel {
        id: pageModel
        // The router's parameters are a map by name (which names there are depends on the
        // route); qmllint 6.4 takes a name read from a map for a missing property.
        slug: Router.params.slug || "" // qmllint disable type
        searchText: searchBox.searchText
    }

    NotFoundPage {
        visible: page.unknown
        width: page.width
    }

    BrowseHeader {
        visible: !page.unknown
        width: page.width
        title: pageModel.title
        aside: ScopedSearchBox {
            id: searchBox
            placeholder: Texts.t("search.inCategory")
            fullWidth: page.width < 640 ? page.width : 0
        }
        filters: FilterBar {
            objectName: "filterBar"
            width: page.width
            kinds: ["period", "language", "channel", "duration"]
            filters: pageModel.filters
            noUnwatched: true
            onChanged: (next) => pageModel.filters = next
            trailing: SwitchGroup {
                showUpcoming: pageModel.showUpcoming
                onUpcomingToggled: (on) => pageModel.chooseUpcoming(on)
            }
        }
    }

    Feed {
        visible: !page.unknown
        width: page.width
        enabled: pageModel.slug.length > 0 && !page.unknown
        query: pageModel.feedQuery
        hideWatched: Settings.unwatchedOnly
        upcomingFirst: pageModel.showUpcoming
        empty: pageModel.searching ? searchEmpty : categoryEmpty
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
