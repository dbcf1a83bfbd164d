import QtQuick
import Elmiro.Frame
import Elmiro.Catalogue
import Elmiro.Browse

// Speakers grouped by series; the chosen group lives in the address as "g".
Column {
    id: page
    objectName: "peoplePage"

    property string sort: Pages.sortOrder("people")
    readonly property var all: tags.data || []
    readonly property var list: [Pages.revision, Pages.speakerList(all, sort, searchBox.searchText, [Router.location, Router.queryValue("g")][1])][1]
    readonly property bool showsHeadings: list.selected === ""

    Component.onCompleted: sort = sort

    CatalogueQuery { id: tags; name: "tags"; params: "person" }

    BrowseHeader {
        width: page.width
        title: Texts.t("nav.people")
        description: Texts.t("people.lead")
        aside: ScopedSearchBox {
            id: searchBox
            visible: Pages.showsListSearch(page.all.length)
            delay: 0
            placeholder: Texts.t("people.find")
            fullWidth: page.width < 640 ? page.width : 0
        }
        tabs: TabStrip {
            objectName: "groupTabs"
            visible: page.list.tabs.length > 0
            width: parent.width
            label: Texts.t("people.rubrics")
            tabs: page.list.tabs
            selected: page.list.selected
            onChosen: (key) => Router.replace(key ? "/people?g=" + encodeURIComponent(key) : "/people")
        }
        tabsAside: SegmentedChoice {
            objectName: "sortChoice"
            label: Texts.t("people.sort")
            options: [Pages.revision, Pages.sortOptions()][1]
            selected: page.sort
            onChosen: (value) => { page.sort = value; Pages.setSortOrder("people", value) }
        }
    }

    QueryView {
        width: page.width
        query: tags
        isEmpty: page.list.groups.length === 0
        loading: TagGrid {
            width: page.width
            Repeater {
                model: 9
                Skeleton { width: parent.cellWidth; height: 64; radius: 16 }
            }
        }
        empty: EmptyState {
            objectName: page.all.length === 0 ? "peopleEmpty" : "peopleNoMatch"
            iconName: "mic"
            title: page.all.length === 0 ? Texts.t("people.empty") : Texts.t("people.noMatch")
            hint: page.all.length === 0 ? Texts.t("people.emptyHint") : ""
        }
        content: Column {
            spacing: 28
            Repeater {
                model: page.list.groups
                Column {
                    required property var modelData
                    objectName: "group_" + modelData.key
                    width: page.width
                    spacing: 12
                    Row {
                        visible: page.showsHeadings
                        spacing: 8
                        UiText {
                            text: modelData.title
                            font.pixelSize: 17
                            font.weight: Font.DemiBold
                        }
                        UiText {
                            text: modelData.count
                            font.pixelSize: 13
                            color: Theme.fg3
                        }
                    }
                    TagGrid {
                        width: page.width
                        Repeater {
                            model: modelData.speakers
                            TagCard {
                                required property var modelData
                                width: parent.cellWidth
                                title: modelData.listName
                                initial: modelData.initial
                                countText: modelData.countText
                                link: modelData.link
                            }
                        }
                    }
                }
            }
        }
    }
}
