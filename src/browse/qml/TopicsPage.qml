import QtQuick
import Elmiro.Frame
import Elmiro.Catalogue
import Elmiro.Browse

// Every topic, by title or by number of videos.
Column {
    id: page
    objectName: "topicsPage"

    property string sort: Pages.sortOrder("topics")
    readonly property var all: tags.data || []
    readonly property var list: [Pages.revision, Pages.topicList(all, sort, searchBox.searchText)][1]

    Component.onCompleted: sort = sort

    CatalogueQuery { id: tags; name: "tags"; params: "topic" }

    BrowseHeader {
        width: page.width
        title: Texts.t("nav.topics")
        description: Texts.t("topics.lead")
        aside: [
            SegmentedChoice {
                objectName: "sortChoice"
                label: Texts.t("people.sort")
                options: [Pages.revision, Pages.sortOptions()][1]
                selected: page.sort
                onChosen: (value) => { page.sort = value; Pages.setSortOrder("topics", value) }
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
        query: tags
        isEmpty: page.list.topics.length === 0
        loading: TagGrid {
            width: page.width
            Repeater {
                model: 12
                Skeleton { width: parent.cellWidth; height: 64; radius: 16 }
            }
        }
        empty: EmptyState {
            objectName: page.list.total === 0 ? "topicsEmpty" : "topicsNoMatch"
            iconName: "hash"
            title: page.list.total === 0 ? Texts.t("topics.empty") : Texts.t("topics.noMatch")
            hint: page.list.total === 0 ? Texts.t("topics.emptyHint") : ""
        }
        content: TagGrid {
            width: page.width
            Repeater {
                model: page.list.topics
                TagCard {
                    required property var modelData
                    width: parent.cellWidth
                    title: modelData.title
                    iconName: modelData.icon
                    countText: modelData.countText
                    link: "/topics/" + encodeURIComponent(modelData.slug)
                }
            }
        }
    }
}
