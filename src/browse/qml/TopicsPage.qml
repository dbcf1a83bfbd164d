pragma ComponentBehavior: Bound

import QtQuick
import Elmiro.Frame
import Elmiro.Catalogue
import Elmiro.Browse

// Every topic, by title or by number of videos.
Column {
    id: page
    objectName: "topicsPage"

    TopicsPageModel {
        id: pageModel
        searchText: searchBox.searchText
    }

    BrowseHeader {
        width: page.width
        title: Texts.t("nav.topics")
        description: Texts.t("topics.lead")
        aside: [
            SegmentedChoice {
                objectName: "sortChoice"
                label: Texts.t("people.sort")
                options: pageModel.sortOptions
                selected: pageModel.sort
                onChosen: (value) => pageModel.sort = value
            },
            ScopedSearchBox {
                id: searchBox
                delay: 0
                placeholder: Texts.t("topics.find")
                fullWidth: page.width < 640 ? page.width : 0
            }
        ]
    }

    QueryView {
        width: page.width
        query: pageModel.query
        isEmpty: pageModel.topics.length === 0
        loading: TagGrid {
            id: placeholders
            width: page.width
            Repeater {
                model: 12
                Skeleton { width: placeholders.cellWidth; height: 64; radius: 16 }
            }
        }
        empty: EmptyState {
            objectName: pageModel.catalogueEmpty ? "topicsEmpty" : "topicsNoMatch"
            iconName: "hash"
            title: pageModel.catalogueEmpty ? Texts.t("topics.empty") : Texts.t("topics.noMatch")
            hint: pageModel.catalogueEmpty ? Texts.t("topics.emptyHint") : ""
        }
        content: TagGrid {
            id: topicGrid
            width: page.width
            Repeater {
                model: pageModel.topics
                TagCard {
                    id: topicCard
                    required property topicTile modelData
                    width: topicGrid.cellWidth
                    title: topicCard.modelData.title
                    iconName: topicCard.modelData.icon
                    countText: topicCard.modelData.countText
                    link: topicCard.modelData.link
                }
            }
        }
    }
}
