pragma ComponentBehavior: Bound

import QtQuick
import Elmiro.Frame
import Elmiro.Catalogue
import Elmiro.Library
import Elmiro.Browse

// The catalogue's channels with a name filter once there are more than twelve.
Column {
    id: page
    objectName: "channelsPage"

    ChannelsPageModel {
        id: pageModel
        filterText: searchBox.searchText
    }

    BrowseHeader {
        width: page.width
        title: Texts.t("nav.channels")
        description: pageModel.description
        aside: [
            // The request form's suggestion button, when the form is installed.
            Loader {
                objectName: "requestOpener"
                active: String(source).length > 0
                source: Shell.mount("requestSuggestButton")
            },
            ScopedSearchBox {
                id: searchBox
                visible: pageModel.searchable
                delay: 0
                placeholder: Texts.t("filters.find")
                fullWidth: page.width < 640 ? page.width : 0
            }
        ]
    }
    SavedDataNotice {
        width: page.width
    }

    QueryView {
        width: page.width
        query: pageModel.query
        isEmpty: pageModel.total === 0
        loading: Grid {
            id: placeholders
            readonly property int columnCount: Math.max(1, Math.floor((page.width + 12) / (250 + 12)))
            columns: columnCount
            spacing: 12
            Repeater {
                model: 9
                Skeleton { width: (page.width - (placeholders.columnCount - 1) * 12) / placeholders.columnCount; height: 104; radius: 16 }
            }
        }
        empty: EmptyState {
            iconName: "tv"
            title: Texts.t("channels.empty")
        }
        content: pageModel.channels.length > 0 ? grid : noMatch
    }
    Component {
        id: grid
        ChannelGrid { channels: pageModel.channels }
    }
    Component {
        id: noMatch
        EmptyState {
            objectName: "channelsNoMatch"
            iconName: "tv"
            title: Texts.t("channels.noMatch")
        }
    }
}
