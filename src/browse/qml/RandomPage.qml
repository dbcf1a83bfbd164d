pragma ComponentBehavior: Bound

import QtQuick
import Elmiro.Frame
import Elmiro.Catalogue
import Elmiro.Library
import Elmiro.Browse

// Draws a random video under the chosen conditions; starts idle on every visit.
Column {
    id: page
    objectName: "randomPage"

    property filterState filters: Browse.defaultFilters()

    RandomDraw { id: draw }

    BrowseHeader {
        width: page.width
        title: Texts.t("nav.random")
        description: Texts.t("random.lead")
        filters: FilterBar {
            objectName: "filterBar"
            width: page.width
            kinds: ["language", "category", "channel", "duration", "contentType", "period"]
            filters: page.filters
            noUnwatched: true
            noUpcoming: true
            onChanged: (next) => page.filters = next
            trailing: Row {
                visible: Library.historyCount > 0
                spacing: 6
                Divider {}
                SwitchChip {
                    objectName: "randomUnwatched"
                    text: Texts.t("random.unwatchedOnly")
                    checked: Settings.unwatchedOnly
                    onToggled: Settings.unwatchedOnly = checked
                }
            }
        }
    }

    UiButton {
        objectName: "drawButton"
        variant: "primary"
        size: "lg"
        iconName: "dices"
        enabled: !draw.busy
        text: draw.hasFound ? Texts.t("random.another") : Texts.t("random.pick")
        onClicked: draw.draw(page.filters)
    }
    Item { width: 1; height: 24 }

    Item {
        objectName: "randomResult"
        width: page.width
        implicitHeight: result.implicitHeight
        Accessible.role: Accessible.StaticText
        Accessible.name: draw.state === RandomDraw.Found ? draw.video.title
                       : draw.state === RandomDraw.Empty ? Texts.t("random.empty")
                       : draw.state === RandomDraw.Error ? Texts.t("common.loadError") : ""
        ComponentMount {
            id: result
            width: parent.width
            sourceComponent: draw.state === RandomDraw.Found ? found
                           : draw.state === RandomDraw.Empty ? empty
                           : draw.state === RandomDraw.Error ? failed : null
        }
    }
    Component {
        id: found
        Column {
            spacing: 16
            VideoCard {
                objectName: "randomCard"
                width: Math.min(360, page.width)
                video: draw.video
            }
            UiButton {
                objectName: "randomWatch"
                iconName: "play"
                text: Texts.t("random.watch")
                onClicked: Router.push(Router.linkTo("watch", draw.video.id))
            }
        }
    }
    Component {
        id: empty
        EmptyState {
            objectName: "randomEmpty"
            iconName: "search-x"
            title: Texts.t("random.empty")
            hint: Texts.t("random.emptyHint")
        }
    }
    Component {
        id: failed
        EmptyState {
            objectName: "randomError"
            iconName: "cloud-off"
            title: Texts.t("common.loadError")
            hint: Texts.t("common.loadErrorHint")
        }
    }
}
