import QtQuick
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
    readonly property bool found: pageModel.found
    readonly property bool unknown: pageModel.unknown
    readonly property var series: pageModel.series
    readonly property followButton follow: pageModel.follow

    TagPageModel {
        id: pageModel
        kind: page.kind
        slug: page.slug
        groupParam: page.groupParam
        searchText: searchBox.searchText
    }

    EmptyState {
        objectName: "tagNotFound"
        visible: page.unknown
        width: page.width
        iconName: page.isPerson ? "mic" : Browse.topicIcon(page.slug)
        title: Texts.t("common.notFound")
        hint: Texts.t("common.notFoundHint")
    }

    BrowseHeader {
        visible: !page.unknown
        width: page.width
        title: page.found ? pageModel.tag.title : "\u00a0"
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
                UiToolTip { text: page.follow.tooltip; shown: followHover.hovered }
                UiButton {
                    id: followButton
                    objectName: "followButton"
                    anchors.fill: parent
                    iconName: page.follow.icon
                    pressedLook: page.follow.following
                    enabled: page.follow.enabled
                    text: page.follow.label
                    choice: true
                    onClicked: pageModel.toggleFollow()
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
            selected: pageModel.seriesKey
            onChosen: (key) => pageModel.seriesKey = key
        }
        hasTabs: page.series.length > 1
        filters: FilterBar {
            objectName: "filterBar"
            width: page.width
            kinds: page.isPerson ? ["period", "language", "channel", "duration"]
                                 : ["period", "language", "category", "channel", "duration"]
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
        enabled: pageModel.feedReady
        query: pageModel.feedQuery
        hideWatched: Settings.unwatchedOnly
        upcomingFirst: pageModel.showUpcoming
        empty: pageModel.searching ? searchEmpty : tagEmpty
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
            // The feed makes this in its Loader, which Qt 6.4 refuses for a bound component,
            // so this file is not bound and reads its ids unqualified.
            iconName: page.isPerson ? "mic" : Browse.topicIcon(page.slug) // qmllint disable unqualified
            title: Texts.t("newVideos.empty")
            hint: Texts.t("newVideos.emptyHint")
        }
    }
}
