import QtQuick
import QtQuick.Layouts
import Elmiro.Frame
import Elmiro.Catalogue
import Elmiro.Library
import Elmiro.Browse

// One channel: its header with favourite, site and hide buttons, then its videos or its
// playlists. The tab lives in the address.
Column {
    id: page
    objectName: "channelPage"

    readonly property string channelId: pageModel.channelId
    readonly property bool hasChannel: pageModel.found
    readonly property string tab: pageModel.tab
    readonly property bool narrow: width < 640

    ChannelPageModel {
        id: pageModel
        // The router's parameters are a map by name (which names there are depends on the
        // route); qmllint 6.4 takes a name read from a map for a missing property.
        // qmllint disable type
        channelId: Router.params.id || ""
        tabParam: Router.query.tab || ""
        // qmllint enable type
        searchText: searchBox.searchText
    }
    ChannelState {
        id: channelState
        channel: pageModel.channel
        channelId: pageModel.channelId
    }

    Skeleton {
        objectName: "channelPlaceholder"
        visible: pageModel.loading
        width: page.width
        height: 96
        radius: 16
    }
    EmptyState {
        objectName: "channelNotFound"
        visible: !page.hasChannel && !pageModel.loading
        width: page.width
        iconName: "tv"
        title: Texts.t("channels.notFound")
        hint: Texts.t("common.notFoundHint")
    }

    Column {
        visible: page.hasChannel
        width: page.width
        spacing: 0

        GridLayout {
            objectName: "channelHeader"
            width: parent.width
            columns: page.narrow ? 1 : 2
            columnSpacing: 20
            rowSpacing: 16
            ChannelAvatar {
                Layout.alignment: Qt.AlignTop
                channel: pageModel.channel
                size: 80
                initialSize: 30
            }
            Column {
                Layout.fillWidth: true
                spacing: 6
                UiText {
                    objectName: "channelTitle"
                    width: parent.width
                    text: pageModel.title
                    font.pixelSize: 26
                    font.weight: Font.Bold
                    font.letterSpacing: -0.4
                    wrapMode: Text.Wrap
                }
                UiText {
                    objectName: "channelMeta"
                    width: parent.width
                    visible: text.length > 0
                    text: channelState.metaText
                    font.pixelSize: 13
                    color: Theme.fg3
                    wrapMode: Text.Wrap
                }
                TextEdit {
                    objectName: "channelDescription"
                    width: Math.min(parent.width, 672)
                    visible: text.length > 0
                    text: pageModel.description
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: 13
                    color: Theme.fg2
                    selectionColor: Theme.accentSoft
                    selectedTextColor: Theme.fg
                    // At most three lines.
                    height: Math.min(implicitHeight, 3 * Math.round(13 * Theme.lineHeight) + 2)
                    clip: true
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    topPadding: 6
                    UiButton {
                        objectName: "channelFavorite"
                        iconName: "heart"
                        iconFilled: channelState.favorite
                        pressedLook: channelState.favorite
                        text: channelState.favorite ? Texts.t("channels.inFavorites") : Texts.t("channels.addFavorite")
                        choice: true
                        onClicked: Library.toggleFavoriteChannel(page.channelId)
                    }
                    UiButton {
                        objectName: "channelOnSite"
                        iconName: "external-link"
                        text: Texts.t("channels.openOnYouTube")
                        enabled: pageModel.url.length > 0
                        onClicked: Shell.openExternal(pageModel.url)
                    }
                    UiButton {
                        objectName: "channelHide"
                        variant: "ghost"
                        iconName: "eye-off"
                        pressedLook: channelState.hidden
                        text: channelState.hidden ? Texts.t("channels.unhide") : Texts.t("channels.hide")
                        choice: true
                        onClicked: Library.toggleHiddenChannel(page.channelId)
                    }
                }
                UiText {
                    objectName: "hiddenNote"
                    width: parent.width
                    visible: channelState.hidden
                    text: Texts.t("channels.hiddenNote")
                    font.pixelSize: 12
                    color: Theme.fg3
                    wrapMode: Text.Wrap
                }
            }
        }
        Item { width: 1; height: 28 }

        BrowseHeader {
            width: parent.width
            tabs: TabStrip {
                objectName: "channelTabs"
                width: parent.width
                label: Texts.t("playlists.channelSections")
                tabs: pageModel.tabs
                selected: page.tab
                onChosen: (key) => Router.replace(pageModel.tabAddress(key))
            }
            tabsAside: ScopedSearchBox {
                id: searchBox
                visible: pageModel.shownTab === ChannelPageModel.Videos
                placeholder: Texts.t("search.inChannel")
                fullWidth: page.width < 640 ? page.width : 0
            }
            filters: FilterBar {
                objectName: "filterBar"
                visible: pageModel.shownTab === ChannelPageModel.Videos
                width: page.width
                kinds: ["language", "category", "duration", "contentType"]
                categorySlugs: pageModel.categorySlugs
                filters: pageModel.filters
                onChanged: (next) => pageModel.filters = next
            }
        }

        Feed {
            visible: pageModel.shownTab === ChannelPageModel.Videos
            width: parent.width
            enabled: pageModel.shownTab === ChannelPageModel.Videos && page.channelId.length > 0
            query: pageModel.feedQuery
            hideWatched: Settings.unwatchedOnly
            empty: pageModel.searching ? searchEmpty : channelEmpty
        }

        Grid {
            id: playlistGrid
            objectName: "playlistGrid"
            readonly property int columnCount: Math.max(1, Math.floor((width + 20) / (210 + 20)))
            visible: pageModel.shownTab === ChannelPageModel.Playlists
            width: parent.width
            columns: columnCount
            columnSpacing: 20
            rowSpacing: 28
            Repeater {
                model: pageModel.shownTab === ChannelPageModel.Playlists ? pageModel.playlists : []
                PlaylistCard {
                    required property playlist modelData
                    // This file hands components to the feed's Loader, which Qt 6.4 refuses for a
                    // bound one, so it is not bound and its delegates read its ids unqualified.
                    width: (playlistGrid.width - (playlistGrid.columnCount - 1) * 20) / playlistGrid.columnCount // qmllint disable unqualified
                    playlist: modelData
                }
            }
        }

        // The request form's removal prompt for this channel, when the form is installed.
        Column {
            width: parent.width
            Loader {
                id: ownerFooter
                objectName: "requestOpener"
                width: parent.width
                active: String(source).length > 0
                source: Shell.mount("requestOwnerFooter")
                Binding {
                    target: ownerFooter.item
                    property: "channelUrl"
                    value: pageModel.url
                    when: ownerFooter.item !== null
                }
                Binding {
                    target: ownerFooter.item
                    property: "channelTitle"
                    value: pageModel.title
                    when: ownerFooter.item !== null
                }
            }
        }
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
        id: channelEmpty
        EmptyState {
            objectName: "channelEmpty"
            iconName: "video-off"
            title: Texts.t("channels.noVideos")
            hint: Texts.t("newVideos.emptyHint")
        }
    }
}
