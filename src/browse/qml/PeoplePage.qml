pragma ComponentBehavior: Bound

import QtQuick
import Elmiro.Frame
import Elmiro.Catalogue
import Elmiro.Browse

// Speakers grouped by series; the chosen group lives in the address as "g".
Column {
    id: page
    objectName: "peoplePage"

    PeoplePageModel {
        id: pageModel
        searchText: searchBox.searchText
    }

    BrowseHeader {
        width: page.width
        title: Texts.t("nav.people")
        description: Texts.t("people.lead")
        aside: ScopedSearchBox {
            id: searchBox
            visible: pageModel.searchable
            delay: 0
            placeholder: Texts.t("people.find")
            fullWidth: page.width < 640 ? page.width : 0
        }
        tabs: TabStrip {
            objectName: "groupTabs"
            visible: pageModel.tabs.length > 0
            width: parent.width
            label: Texts.t("people.rubrics")
            tabs: pageModel.tabs
            selected: pageModel.selected
            onChosen: (key) => pageModel.selectGroup(key)
        }
        tabsAside: SegmentedChoice {
            objectName: "sortChoice"
            label: Texts.t("people.sort")
            options: pageModel.sortOptions
            selected: pageModel.sort
            onChosen: (value) => pageModel.sort = value
        }
    }

    QueryView {
        width: page.width
        query: pageModel.query
        isEmpty: pageModel.groups.length === 0
        loading: TagGrid {
            id: placeholders
            width: page.width
            Repeater {
                model: 9
                Skeleton { width: placeholders.cellWidth; height: 64; radius: 16 }
            }
        }
        empty: EmptyState {
            objectName: pageModel.catalogueEmpty ? "peopleEmpty" : "peopleNoMatch"
            iconName: "mic"
            title: pageModel.catalogueEmpty ? Texts.t("people.empty") : Texts.t("people.noMatch")
            hint: pageModel.catalogueEmpty ? Texts.t("people.emptyHint") : ""
        }
        content: Column {
            spacing: 28
            Repeater {
                model: pageModel.groups
                Column {
                    id: group
                    required property speakerGroupRow modelData
                    objectName: "group_" + group.modelData.key
                    width: page.width
                    spacing: 12
                    Row {
                        visible: pageModel.selected === ""
                        spacing: 8
                        UiText {
                            text: group.modelData.title
                            font.pixelSize: 17
                            font.weight: Font.DemiBold
                        }
                        UiText {
                            text: group.modelData.count
                            font.pixelSize: 13
                            color: Theme.fg3
                        }
                    }
                    TagGrid {
                        id: groupGrid
                        width: page.width
                        Repeater {
                            model: group.modelData.speakers
                            TagCard {
                                id: speakerCard
                                required property speakerTile modelData
                                width: groupGrid.cellWidth
                                title: speakerCard.modelData.listName
                                initial: speakerCard.modelData.initial
                                countText: speakerCard.modelData.countText
                                link: speakerCard.modelData.link
                            }
                        }
                    }
                }
            }
        }
    }
}
