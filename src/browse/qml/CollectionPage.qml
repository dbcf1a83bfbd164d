pragma ComponentBehavior: Bound

import QtQuick
import Elmiro.Frame
import Elmiro.Catalogue
import Elmiro.Library
import Elmiro.Browse

// One collection in the editors' order, whole, with the unwatched and text filters.
Column {
    id: page
    objectName: "collectionPage"

    CollectionPageModel {
        id: pageModel
        // The router's parameters are a map by name (which names there are depends on the
        // route); qmllint 6.4 takes a name read from a map for a missing property.
        slug: Router.params.slug || "" // qmllint disable type
        searchText: searchBox.text
    }

    QueryView {
        width: page.width
        query: pageModel.query
        isEmpty: !pageModel.found
        loading: Column {
            spacing: 24
            Skeleton { width: page.width / 3; height: 32 }
            Grid {
                id: placeholders
                readonly property int columnCount: Math.max(1, Math.floor((page.width + 20) / 230))
                columns: columnCount
                columnSpacing: 20
                rowSpacing: 28
                Repeater {
                    model: 10
                    CardPlaceholder { width: (page.width - (placeholders.columnCount - 1) * 20) / placeholders.columnCount }
                }
            }
        }
        empty: EmptyState {
            objectName: "collectionNotFound"
            iconName: "library-big"
            title: Texts.t("common.notFound")
            hint: Texts.t("common.notFoundHint")
        }
        content: Column {
            BrowseHeader {
                width: page.width
                title: pageModel.title
                description: pageModel.description
                aside: ScopedSearchBox {
                    id: searchBoxItem
                    visible: pageModel.hasVideos
                    delay: 0
                    placeholder: Texts.t("search.inCollection")
                    fullWidth: page.width < 640 ? page.width : 0
                    onTextChanged: searchBox.text = text
                }
                filters: SwitchChip {
                    objectName: "unwatchedSwitch"
                    visible: pageModel.hasVideos
                    text: Texts.t("filters.unwatched")
                    hint: Texts.t("filters.unwatchedHint")
                    checked: Settings.unwatchedOnly
                    onToggled: Settings.unwatchedOnly = checked
                }
            }
            ComponentMount {
                width: page.width
                sourceComponent: pageModel.body === CollectionPageModel.Grid ? grid
                               : pageModel.body === CollectionPageModel.AllWatched ? allWatched
                               : pageModel.body === CollectionPageModel.NoMatch ? noMatch : empty
            }
        }
    }
    // The text filter's current text, kept outside the content so the view can read it.
    QtObject {
        id: searchBox
        property string text
    }
    Component {
        id: grid
        CardGrid { videos: pageModel.videos }
    }
    Component {
        id: allWatched
        EmptyState {
            objectName: "allWatched"
            iconName: "check-check"
            title: Texts.t("filters.allWatched")
            hint: Texts.t("filters.allWatchedHint")
        }
    }
    Component {
        id: noMatch
        EmptyState {
            objectName: "scopedEmpty"
            iconName: "search"
            title: Texts.t("search.scopedEmpty")
            hint: Texts.t("search.scopedEmptyHint")
        }
    }
    Component {
        id: empty
        EmptyState {
            objectName: "collectionEmpty"
            iconName: "library-big"
            title: Texts.t("collections.empty")
        }
    }
}
