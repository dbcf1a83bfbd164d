pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Elmiro.Host
import Elmiro.Frame
import Elmiro.Catalogue
import Elmiro.Library
import Elmiro.Browse
import Elmiro.Player

// The content of one video's page: the player's slot, controls, details, chapters, library
// actions, playlist and related videos, and its comments on request.
Item {
    id: page
    objectName: "watchContent"

    property string videoId
    property string listParam
    // The page's state holds the video only once the catalogue knows it.
    readonly property bool known: watch.known
    readonly property bool missing: watch.videoQuery.status === QueryStatus.Error || (watch.videoQuery.status === QueryStatus.Success && !known)
    readonly property bool upcoming: known && watch.video.liveStatus === "upcoming"
    readonly property bool wide: (Window.contentItem ? Window.contentItem.width : 0) >= 1180
    readonly property bool ready: watch.videoQuery.status !== QueryStatus.Pending
    readonly property bool asideShown: watch.position >= 0 || watch.related.length > 0
    // The main column's width, fixed from the page's so that the layout never waits on the
    // heights it is about to give (the player's 16:9 block, wrapped texts).
    readonly property real mainWidth: page.wide && asideShown ? Math.max(0, width - 300 - 24) : width
    property bool commentsOpen: false
    property bool linkCopied: false

    implicitHeight: missing ? notFound.implicitHeight : known ? layout.implicitHeight : skeleton.implicitHeight

    WatchState {
        id: watch
        videoId: page.videoId
        listParam: page.listParam
        commentsOpen: page.commentsOpen
    }

    Timer { id: copiedTimer; interval: 2000; onTriggered: page.linkCopied = false }

    // Names the window after the video.
    PageTitle { text: page.known ? watch.video.title : page.missing ? Texts.t("video.notFound") : "" }

    // While the video loads.
    Column {
        id: skeleton
        visible: !page.known && !page.missing
        width: parent.width
        spacing: 12
        Skeleton { width: Math.min(parent.width, 900); height: width * 9 / 16; radius: 16 }
        Skeleton { width: Math.min(parent.width, 900) * 2 / 3; height: 20 }
    }

    EmptyState {
        id: notFound
        objectName: "watchNotFound"
        visible: page.missing
        width: parent.width
        iconName: "video-off"
        title: Texts.t("video.notFound")
        hint: Texts.t("video.notFoundHint")
    }

    // Two columns from 1,180 px (the aside 300 px wide), else the aside under the main column.
    Item {
        id: layout
        visible: page.known
        width: parent.width
        implicitHeight: !aside.visible ? main.implicitHeight
                      : page.wide ? Math.max(main.implicitHeight, aside.implicitHeight)
                      : main.implicitHeight + 24 + aside.implicitHeight

        ColumnLayout {
            id: main
            width: page.mainWidth
            spacing: 14

            // The player block: the slot, or a message in its place.
            Rectangle {
                id: block
                objectName: "playerSlot"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.round(page.mainWidth * 9 / 16)
                radius: 16
                color: watch.block === WatchState.Player ? "black" : Theme.surface2
                border.width: 1
                border.color: Theme.line

                Component.onCompleted: watch.slot = block

                Column {
                    objectName: "floatMessage"
                    visible: watch.block === WatchState.InFloat
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 48, 460)
                    spacing: 10
                    Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "picture-in-picture"; size: 36 }
                    UiText { width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; font.weight: Font.DemiBold; text: Texts.t("player.inFloat") }
                    UiText { width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; color: Theme.fg2; text: Texts.t("player.inFloatHint") }
                    UiButton {
                        objectName: "recallButton"
                        anchors.horizontalCenter: parent.horizontalCenter
                        variant: "primary"; size: "lg"
                        text: Texts.t("player.recall")
                        onClicked: Player.recallFloat()
                    }
                }
                Column {
                    objectName: "unavailableMessage"
                    visible: watch.block === WatchState.Unavailable || watch.block === WatchState.NotConfigured
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 48, 460)
                    spacing: 10
                    Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "monitor"; size: 36 }
                    UiText {
                        width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; font.weight: Font.DemiBold
                        text: watch.block === WatchState.NotConfigured ? Texts.t("player.notConfigured") : Texts.t("player.unavailable")
                    }
                    UiText {
                        width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; color: Theme.fg2
                        text: watch.block === WatchState.NotConfigured ? Texts.t("player.notConfiguredHint") : Texts.t("player.unavailableHint")
                    }
                    UiButton {
                        objectName: "watchOnYouTube"
                        visible: page.known && watch.hasYoutubeId
                        anchors.horizontalCenter: parent.horizontalCenter
                        variant: "primary"; size: "lg"
                        text: Texts.t("video.watchOnYouTube")
                        onClicked: Shell.openExternal(watch.watchAddress(Player.failed && Player.videoId === page.videoId ? Player.currentTime() : watch.resumeStart))
                    }
                    UiButton {
                        objectName: "retryPlayer"
                        visible: watch.canRetry
                        anchors.horizontalCenter: parent.horizontalCenter
                        size: "sm"
                        text: Texts.t("common.retry")
                        onClicked: watch.retry()
                    }
                }
            }

            // The frame is still loading after a long while: it keeps waiting, and the
            // viewer may try again or go to YouTube meanwhile.
            Rectangle {
                objectName: "slowNotice"
                visible: watch.slow
                Layout.fillWidth: true
                Layout.preferredHeight: slowRow.implicitHeight + 20
                radius: 12
                color: Theme.surface2
                border.width: 1
                border.color: Theme.line
                Accessible.role: Accessible.StatusBar
                Accessible.name: slowText.text
                RowLayout {
                    id: slowRow
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    anchors.rightMargin: 8
                    spacing: 8
                    Icon { name: "monitor"; size: 18 }
                    UiText {
                        id: slowText
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: Texts.t("player.slow")
                    }
                    UiButton {
                        objectName: "slowRetry"
                        size: "sm"
                        text: Texts.t("common.retry")
                        onClicked: watch.retry()
                    }
                    UiButton {
                        objectName: "slowWatchOnYouTube"
                        visible: watch.hasYoutubeId
                        variant: "primary"; size: "sm"
                        text: Texts.t("video.watchOnYouTube")
                        onClicked: Shell.openExternal(watch.watchAddress(Player.currentTime()))
                    }
                }
            }

            // Control strip.
            RowLayout {
                objectName: "controlStrip"
                visible: watch.block === WatchState.Player
                Layout.fillWidth: true
                spacing: 4
                SpeedMenu {}
                SleepMenu {}
                AutoplaySwitch {}
                Item { Layout.fillWidth: true }
                IconButton {
                    objectName: "fullscreenButton"
                    iconName: "maximize"
                    label: Texts.t("player.fullscreen")
                    tooltip: Texts.t("player.fullscreen") + " (F)"
                    onClicked: Player.toggleFullscreen()
                }
                UiButton {
                    objectName: "detachButton"
                    variant: "ghost"; size: "sm"
                    iconName: "picture-in-picture"
                    text: Texts.t("player.detachShort")
                    tooltip: Texts.t("player.detach")
                    onClicked: Player.handToFloat(true)
                }
            }

            // Autoplay countdown.
            Rectangle {
                id: countdownBanner
                objectName: "countdownBanner"
                visible: watch.countdown > 0
                // Coming up, it scrolls into view once the layout has placed it.
                // (Qt.callLater is a method; qmllint 6.4 takes it for a property.)
                onVisibleChanged: if (visible) Qt.callLater(Shell.scrollIntoView, countdownBanner) // qmllint disable type
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                radius: 12
                color: Theme.accent
                Accessible.role: Accessible.StatusBar
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    anchors.rightMargin: 8
                    spacing: 8
                    Icon { name: "skip-forward"; color: "white"; size: 18 }
                    UiText { color: "white"; font.pixelSize: 14; text: Texts.t("autoplay.upNext", { seconds: watch.countdown }) }
                    UiText { Layout.fillWidth: true; color: "white"; font.pixelSize: 14; font.weight: Font.Bold; elide: Text.ElideRight; text: watch.next.title }
                    UiButton { variant: "ghostOnColor"; size: "sm"; text: Texts.t("autoplay.cancel"); onClicked: watch.cancelCountdown() }
                    UiButton { objectName: "playNowButton"; variant: "white"; size: "sm"; text: Texts.t("autoplay.playNow"); onClicked: watch.goNext() }
                }
            }

            // Resume banner.
            Rectangle {
                objectName: "resumeBanner"
                visible: watch.resumeShown
                Layout.fillWidth: true
                Layout.preferredHeight: 44
                radius: 12
                color: Theme.surface2
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    anchors.rightMargin: 6
                    UiText {
                        objectName: "resumeText"
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        text: Texts.t("player.resumeFrom", { time: watch.duration(watch.resumeStart) })
                    }
                    UiButton { objectName: "startOver"; variant: "ghost"; size: "sm"; iconName: "rotate-ccw"; text: Texts.t("player.startOver"); onClicked: watch.startOver() }
                    IconButton { iconName: "x"; label: Texts.t("player.hideResume"); onClicked: watch.resumeHidden = true }
                }
            }

            // Title and meta line.
            SelectableText {
                objectName: "watchTitle"
                Layout.fillWidth: true
                text: page.known ? watch.video.title : ""
                font.pixelSize: 21
                font.weight: Font.Bold
                activeFocusOnTab: true
                Accessible.role: Accessible.Heading
            }
            Flow {
                Layout.fillWidth: true
                spacing: 6
                UiButton {
                    variant: "link"; size: "sm"
                    text: page.known ? watch.video.channelTitle : ""
                    onClicked: Router.push(Router.linkTo("channel", watch.video.channelId))
                }
                UiText { color: Theme.fg3; text: "·"; height: 28; verticalAlignment: Text.AlignVCenter }
                Row {
                    height: 28
                    spacing: 4
                    Icon { visible: page.upcoming && watch.video.scheduledStartAt !== ""; anchors.verticalCenter: parent.verticalCenter; name: "calendar-clock"; size: 14 }
                    UiText {
                        anchors.verticalCenter: parent.verticalCenter
                        color: Theme.fg2
                        objectName: "publishedText"
                        text: page.known ? watch.publishedText : ""
                    }
                }
                UiText {
                    objectName: "viewsText"
                    visible: !page.upcoming && watch.viewsText !== ""
                    height: 28; verticalAlignment: Text.AlignVCenter; color: Theme.fg2
                    text: visible ? "· " + watch.viewsText : ""
                }
                Row {
                    objectName: "likesRow"
                    visible: watch.likesText !== ""
                    height: 28
                    spacing: 4
                    Accessible.role: Accessible.StaticText
                    Accessible.name: watch.likesLabel
                    HoverHandler { id: likesHover }
                    UiToolTip { text: watch.likesLabel; shown: likesHover.hovered }
                    UiText { anchors.verticalCenter: parent.verticalCenter; color: Theme.fg3; text: "·" }
                    Icon { anchors.verticalCenter: parent.verticalCenter; name: "thumbs-up"; size: 14 }
                    UiText { anchors.verticalCenter: parent.verticalCenter; color: Theme.fg2; objectName: "likesText"; text: watch.likesText }
                }
            }

            // Action row.
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                id: actions
                readonly property bool reminder: videoState.reminder
                readonly property bool saved: videoState.saved
                readonly property bool later: videoState.watchLater
                VideoState {
                    id: videoState
                    videoId: page.videoId
                }
                UiButton {
                    visible: page.upcoming || actions.reminder
                    iconName: actions.reminder ? "bell-ring" : "bell"
                    text: actions.reminder ? Texts.t("reminders.on") : Texts.t("reminders.short")
                    tooltip: actions.reminder ? Texts.t("reminders.remove") : Texts.t("reminders.hint")
                    onClicked: Browse.toggleReminder(page.videoId)
                }
                UiButton {
                    objectName: "saveButton"
                    iconName: "bookmark"
                    iconFilled: actions.saved
                    text: actions.saved ? Texts.t("library.savedState") : Texts.t("library.save")
                    onClicked: Library.toggleSaved(page.videoId)
                }
                UiButton {
                    objectName: "laterButton"
                    iconName: "clock"
                    text: actions.later ? Texts.t("library.inWatchLater") : Texts.t("library.watchLaterShort")
                    onClicked: Library.toggleWatchLater(page.videoId)
                }
                UiButton {
                    objectName: "copyLinkButton"
                    iconName: page.linkCopied ? "check" : "link"
                    text: page.linkCopied ? Texts.t("video.linkCopied") : Texts.t("video.copyLink")
                    tooltip: watch.watchAddress(0)
                    Accessible.description: text
                    onClicked: {
                        if (watch.copyLink()) {
                            page.linkCopied = true
                            copiedTimer.restart()
                        }
                    }
                }
                Item { Layout.fillWidth: true }
                UiButton {
                    objectName: "playlistNextButton"
                    visible: watch.playlistNext.valid
                    trailingIconName: "chevron-right"
                    text: Texts.t("playlists.next")
                    tooltip: watch.playlistNext.title
                    onClicked: Router.push(watch.playlistNext.address)
                }
            }

            // Chapters.
            ColumnLayout {
                objectName: "chapters"
                visible: watch.chapters.length > 0
                Layout.fillWidth: true
                spacing: 8
                Row {
                    spacing: 6
                    Icon { name: "list"; size: 16; anchors.verticalCenter: parent.verticalCenter }
                    UiText { font.weight: Font.DemiBold; text: Texts.t("chapters.title") }
                    UiText { color: Theme.fg3; text: String(watch.chapters.length) }
                }
                ListView {
                    id: chapterRow
                    Layout.fillWidth: true
                    Layout.preferredHeight: 88
                    orientation: ListView.Horizontal
                    spacing: 8
                    clip: true
                    snapMode: ListView.SnapToItem
                    model: watch.chapters
                    highlightRangeMode: ListView.NoHighlightRange
                    Connections {
                        target: watch
                        function onCurrentChapterChanged() {
                            const to = watch.chapterRowScroll(chapterRow.contentX, chapterRow.width,
                                                             chapterRow.contentWidth, watch.currentChapter)
                            if (to !== chapterRow.contentX) {
                                chapterScroll.to = to
                                chapterScroll.restart()
                            }
                        }
                    }
                    NumberAnimation {
                        id: chapterScroll
                        target: chapterRow
                        property: "contentX"
                        duration: Theme.reducedMotion ? 0 : 300
                        easing.type: Easing.OutCubic
                    }
                    delegate: AbstractButton {
                        id: chapter
                        required property var modelData
                        required property int index
                        readonly property bool current: index === watch.currentChapter
                        objectName: "chapterEntry"
                        width: 208
                        height: 88
                        enabled: watch.block !== WatchState.InFloat
                        hoverEnabled: true
                        readonly property string title: modelData.title !== "" ? modelData.title : Texts.t("chapters.untitled", { number: index + 1 })
                        Accessible.name: title
                        // The chapter that plays now is the selected one.
                        Accessible.selectable: true
                        Accessible.selected: current
                        UiToolTip { text: chapter.title; shown: chapter.hovered; delay: 0 }
                        onClicked: watch.seekTo(chapter.modelData.start)
                        background: Rectangle {
                            radius: 12
                            color: chapter.current ? Theme.accentSoft : chapter.hovered ? Theme.surface2 : Theme.surface
                            border.width: 1
                            border.color: chapter.current ? Theme.accent : Theme.line
                        }
                        contentItem: Column {
                            padding: 10
                            spacing: 6
                            Rectangle {
                                width: children[0].implicitWidth + 10; height: 20; radius: 6
                                color: chapter.current ? Theme.accent : Theme.surface2
                                UiText { x: 5; anchors.verticalCenter: parent.verticalCenter; font.pixelSize: 11; color: chapter.current ? Theme.accentFg : Theme.fg2; text: chapter.modelData.startText }
                            }
                            UiText {
                                width: 188
                                wrapMode: Text.Wrap
                                maximumLineCount: 3
                                elide: Text.ElideRight
                                font.pixelSize: 13
                                text: chapter.title
                            }
                        }
                    }
                }
            }

            // Support prompt: the sentence wraps in a narrow column rather than being cut.
            Rectangle {
                objectName: "supportPrompt"
                visible: !page.upcoming
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(48, supportRow.implicitHeight + 16)
                radius: 12
                color: Theme.surface
                border.width: 1
                border.color: Theme.line
                RowLayout {
                    id: supportRow
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    anchors.rightMargin: 8
                    Icon { name: "heart"; size: 16; color: Theme.accent }
                    UiText { objectName: "supportText"; Layout.fillWidth: true; wrapMode: Text.Wrap; text: Texts.t("video.supportPrompt") }
                    UiButton {
                        variant: "primary"; size: "sm"
                        text: Texts.t("video.openOnYouTube")
                        onClicked: Shell.openExternal(watch.watchAddress(Player.videoId === page.videoId ? Player.currentTime() : watch.resumeStart))
                    }
                }
            }

            // Speakers, categories and topics.
            ColumnLayout {
                visible: watch.speakers.length + watch.topics.length + watch.categories.length > 0
                Layout.fillWidth: true
                spacing: 8
                Flow {
                    objectName: "speakerLinks"
                    visible: watch.speakers.length > 0
                    Layout.fillWidth: true
                    spacing: 6
                    Icon { name: "mic"; size: 16 }
                    Repeater {
                        model: watch.speakers
                        // Speakers one after another, a middle dot between two.
                        Row {
                            required property var modelData
                            required property int index
                            spacing: 6
                            UiText {
                                objectName: "speakerSeparator"
                                visible: parent.index > 0
                                height: 28; verticalAlignment: Text.AlignVCenter
                                color: Theme.fg3
                                text: "·"
                                Accessible.ignored: true
                            }
                            UiButton {
                                objectName: "speakerLink"
                                variant: "link"; size: "sm"
                                text: parent.modelData.title
                                onClicked: Router.push(Router.linkTo("person", parent.modelData.slug))
                            }
                        }
                    }
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 6
                    Repeater {
                        model: watch.categories
                        UiButton {
                            required property var modelData
                            size: "sm"
                            iconName: modelData.icon
                            text: modelData.title
                            onClicked: Router.push(Router.linkTo("category", modelData.slug))
                        }
                    }
                    Repeater {
                        model: watch.topics
                        UiButton {
                            required property var modelData
                            objectName: "topicChip"
                            size: "sm"
                            iconName: modelData.icon
                            text: modelData.title
                            onClicked: Router.push(Router.linkTo("topic", modelData.slug))
                        }
                    }
                }
                UiText { Layout.fillWidth: true; wrapMode: Text.Wrap; color: Theme.fg3; font.pixelSize: 12; text: Texts.t("categories.disclosure") }
            }

            // Comments.
            UiText {
                visible: Session.isDemo
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                color: Theme.fg2
                text: Texts.t("player.demoNote")
            }
            UiButton {
                objectName: "showComments"
                visible: !Session.isDemo && !page.upcoming && !page.commentsOpen
                iconName: "message-square"
                text: !!watch.statsQuery.data && watch.statsQuery.data.commentCount > 0
                      ? Texts.t("comments.showCount", { value: watch.count(watch.statsQuery.data.commentCount) })
                      : Texts.t("comments.show")
                onClicked: page.commentsOpen = true
            }
            ColumnLayout {
                objectName: "comments"
                visible: page.commentsOpen && !Session.isDemo && !page.upcoming
                Layout.fillWidth: true
                spacing: 12
                RowLayout {
                    Layout.fillWidth: true
                    UiText { Layout.fillWidth: true; font.weight: Font.DemiBold; font.pixelSize: 16; text: Texts.t("comments.title") }
                    UiButton { variant: "ghost"; size: "sm"; text: Texts.t("comments.writeOnYouTube"); onClicked: Shell.openExternal(watch.watchAddress(0)) }
                }
                Repeater {
                    model: watch.commentsQuery.status === QueryStatus.Pending ? 3 : 0
                    Row {
                        spacing: 10
                        Skeleton { width: 32; height: 32; radius: 16 }
                        Column { spacing: 6; Skeleton { width: 160; height: 12 } Skeleton { width: 320; height: 12 } }
                    }
                }
                Row {
                    visible: watch.commentsQuery.status === QueryStatus.Error
                    spacing: 10
                    UiText { text: Texts.t("comments.loadError"); anchors.verticalCenter: parent.verticalCenter }
                    UiButton { size: "sm"; text: Texts.t("common.retry"); onClicked: watch.commentsQuery.refetch() }
                }
                UiText {
                    visible: watch.commentsQuery.status === QueryStatus.Success && watch.commentsQuery.data.disabled
                    text: Texts.t("comments.disabled"); color: Theme.fg2
                }
                UiText {
                    visible: watch.commentsQuery.status === QueryStatus.Success && !watch.commentsQuery.data.disabled && watch.commentsQuery.data.items.length === 0
                    text: Texts.t("comments.empty"); color: Theme.fg2
                }
                Repeater {
                    model: watch.comments
                    CommentItem {
                        required property var modelData
                        Layout.fillWidth: true
                        entry: modelData
                        state_: watch
                    }
                }
                UiButton {
                    visible: watch.commentsQuery.hasNextPage
                    enabled: !watch.commentsQuery.isFetchingNextPage
                    text: Texts.t("common.showMore")
                    onClicked: watch.commentsQuery.fetchNextPage()
                }
                UiText { Layout.fillWidth: true; wrapMode: Text.Wrap; color: Theme.fg3; font.pixelSize: 12; text: Texts.t("comments.source") }
            }
        }

        // Aside: playlist panel and related videos.
        ColumnLayout {
            id: aside
            visible: page.asideShown
            x: page.wide ? page.mainWidth + 24 : 0
            y: page.wide ? 0 : main.implicitHeight + 24
            width: page.wide ? 300 : page.mainWidth
            spacing: 16

            Rectangle {
                objectName: "playlistPanel"
                visible: watch.position >= 0
                Layout.fillWidth: true
                Layout.preferredHeight: panel.implicitHeight + 24
                radius: 16
                color: Theme.surface
                border.width: 1
                border.color: Theme.line
                Accessible.name: Texts.t("playlists.playlist")
                ColumnLayout {
                    id: panel
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 8
                    Row {
                        spacing: 6
                        Icon { name: "list-video"; size: 14; anchors.verticalCenter: parent.verticalCenter }
                        UiText { font.pixelSize: 11; font.capitalization: Font.AllUppercase; color: Theme.fg3; text: Texts.t("playlists.playlist") }
                    }
                    UiButton {
                        variant: "link"
                        Layout.fillWidth: true
                        text: watch.playlistQuery.data ? watch.playlistQuery.data.playlist.title : ""
                        onClicked: Router.push(Router.linkTo("playlist", watch.playlistId))
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        UiText {
                            Layout.fillWidth: true; color: Theme.fg2
                            text: Texts.t("playlists.position", { current: watch.position + 1, total: watch.playlistVideos.length })
                        }
                        IconButton { iconName: "chevron-left"; label: Texts.t("playlists.previous"); enabled: watch.playlistPrevious.valid; onClicked: Router.push(watch.playlistPrevious.address) }
                        IconButton { iconName: "chevron-right"; label: Texts.t("playlists.next"); enabled: watch.playlistNext.valid; onClicked: Router.push(watch.playlistNext.address) }
                    }
                    Flow {
                        visible: watch.otherPlaylists.length > 0
                        Layout.fillWidth: true
                        spacing: 6
                        UiText { text: Texts.t("playlists.alsoIn"); color: Theme.fg2; height: 28; verticalAlignment: Text.AlignVCenter }
                        Repeater {
                            model: watch.otherPlaylists
                            UiButton {
                                required property var modelData
                                size: "sm"
                                text: modelData.title + " · " + modelData.videoCount
                                tooltip: Texts.t("playlists.videoCount", { count: modelData.videoCount })
                                onClicked: watch.pickPlaylist(modelData.id)
                            }
                        }
                    }
                    OrderSwitch { playlistId: watch.playlistId }
                    ListView {
                        id: playlistRows
                        objectName: "playlistPanelRows"
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.min(contentHeight, 600, (Window.contentItem ? Window.contentItem.height : 800) - 200)
                        clip: true
                        spacing: 2
                        model: watch.playlistVideos
                        currentIndex: watch.position
                        // The current row's top one third down the box whenever the position
                        // changes.
                        ListPlacement { view: playlistRows; index: watch.position; fraction: 1 / 3 }
                        delegate: PlaylistRow {
                            required property var modelData
                            required index
                            width: ListView.view.width
                            compact: true
                            current: index === watch.position
                            video: modelData
                            playlistId: watch.playlistId
                        }
                    }
                }
            }

            UiText {
                visible: watch.related.length > 0
                font.weight: Font.DemiBold
                font.pixelSize: 16
                text: Texts.t("video.related")
            }
            GridLayout {
                objectName: "relatedVideos"
                Layout.fillWidth: true
                columns: page.wide ? 1 : Math.max(1, Math.floor(width / 226))
                columnSpacing: 16
                rowSpacing: 16
                Repeater {
                    model: watch.relatedShown
                    VideoCard {
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.preferredWidth: 210
                        video: modelData
                    }
                }
            }
        }
    }
}
