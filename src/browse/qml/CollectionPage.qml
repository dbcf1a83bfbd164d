import QtQuick
import Elmiro.Frame
import Elmiro.Catalogue
import Elmiro.Library
import Elmiro.Browse

// One collection in the editors' order, whole, with the unwatched and text filters.
Column {
    id: page
    objectName: "collectionPage"

    readonly property string slug: [Router.location, Router.param("slug")][1]
    readonly property var record: collection.data ? collection.data.collection : null
    readonly property var allVideos: collection.data ? collection.data.videos : []
    readonly property var view: [Pages.revision, Pages.collectionView(allVideos, searchBox.text)][1]

    CatalogueQuery { id: collection; name: "collection"; params: page.slug }

    QueryView {
        width: page.width
        query: collection
        isEmpty: !collection.data
        loading: Column {
            spacing: 24
            Skeleton { width: page.width / 3; height: 32 }
            Grid {
                readonly property int columnCount: Math.max(1, Math.floor((page.width + 20) / 230))
                columns: columnCount
                columnSpacing: 20
                rowSpacing: 28
                Repeater {
                    model: 10
                    CardPlaceholder { width: (page.width - (parent.columnCount - 1) * 20) / parent.columnCount }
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
                title: page.record ? page.record.title : ""
                description: page.record ? page.record.description : ""
                aside: ScopedSearchBox {
                    id: searchBoxItem
                    visible: page.allVideos.length > 0
                    delay: 0
                    placeholder: Texts.t("search.inCollection")
                    fullWidth: page.width < 640 ? page.width : 0
                    onTextChanged: searchBox.text = text
                }
                filters: SwitchChip {
                    objectName: "unwatchedSwitch"
                    visible: page.allVideos.length > 0
                    text: Texts.t("filters.unwatched")
                    hint: Texts.t("filters.unwatchedHint")
                    checked: Settings.unwatchedOnly
                    onToggled: Settings.unwatchedOnly = checked
                }
            }
            Loader {
                width: page.width
                sourceComponent: page.view.body === "grid" ? grid
                               : page.view.body === "allWatched" ? allWatched
                               : page.view.body === "noMatch" ? noMatch : empty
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
        CardGrid { videos: page.view.videos }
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
