import QtQuick
import Elmiro.Frame
import Elmiro.Catalogue
import Elmiro.Library
import Elmiro.Browse

// Results of the top bar's search: matching categories, speakers, topics, collections
// and channels above a feed of videos. Sort and filters stay while the page stays.
Column {
    id: page
    objectName: "searchPage"

    readonly property string q: pageModel.q

    SearchPageModel {
        id: pageModel
        // The router's query is a map by name; qmllint 6.4 takes a name read from a map for a
        // missing property.
        q: Router.query.q || "" // qmllint disable type
    }

    // Without a query: the prompt.
    PageHeader {
        visible: page.q.length === 0
        width: page.width
        title: Texts.t("search.title")
    }
    EmptyState {
        objectName: "searchPrompt"
        visible: page.q.length === 0
        width: page.width
        iconName: "search"
        title: Texts.t("search.prompt")
        hint: Texts.t("search.promptHint")
    }

    Column {
        visible: page.q.length > 0
        width: page.width

        BrowseHeader {
            width: page.width
            title: Texts.t("search.resultsFor", { q: page.q })
            aside: SortMenu {
                options: pageModel.sorts
                selected: pageModel.sort
                onChosen: (value) => pageModel.sort = value
            }
            filters: FilterBar {
                objectName: "filterBar"
                width: page.width
                kinds: ["language", "category", "channel", "duration", "period"]
                filters: pageModel.filters
                onChanged: (next) => pageModel.filters = next
            }
        }

        SearchSection {
            objectName: "sectionCategories"
            title: Texts.t("search.categories")
            items: pageModel.categories
            routeName: "category"
        }
        SearchSection {
            objectName: "sectionSpeakers"
            title: Texts.t("nav.people")
            items: pageModel.speakers
            routeName: "person"
        }
        SearchSection {
            objectName: "sectionTopics"
            title: Texts.t("search.topics")
            items: pageModel.topics
            routeName: "topic"
        }
        SearchSection {
            objectName: "sectionCollections"
            title: Texts.t("search.collections")
            items: pageModel.collections
            routeName: "collection"
        }
        Column {
            objectName: "sectionChannels"
            visible: pageModel.channels.length > 0
            width: page.width
            spacing: 12
            bottomPadding: 32
            UiText {
                text: Texts.t("search.channels")
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }
            ChannelGrid {
                width: page.width
                channels: pageModel.channels
            }
        }

        UiText {
            objectName: "videosHeading"
            visible: pageModel.any
            bottomPadding: 12
            text: Texts.t("search.videos")
            font.pixelSize: 17
            font.weight: Font.DemiBold
        }
        Feed {
            width: page.width
            enabled: page.q.length > 0
            query: pageModel.feedQuery
            hideWatched: Settings.unwatchedOnly
            empty: Component {
                EmptyState {
                    objectName: "searchEmpty"
                    iconName: "search-x"
                    title: Texts.t("search.empty")
                    hint: Texts.t("search.emptyHint")
                }
            }
        }
    }
}
