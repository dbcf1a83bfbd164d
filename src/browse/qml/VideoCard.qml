pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame
import Elmiro.Catalogue
import Elmiro.Library
import Elmiro.Browse

// One video: picture with its badges and buttons, title, channel, time and the action menu.
Item {
    id: card
    property video video
    property bool historyActions: false
    property bool continueActions: false
    // The action menu, made on first use: most cards never open theirs.
    property UiMenu menu: null

    readonly property bool isUpcoming: video.liveStatus === "upcoming"
    readonly property bool hasReminder: videoState.reminder
    readonly property bool active: hover.hovered || card.activeFocus || (card.menu !== null && card.menu.opened)
                                   || menuButton.activeFocus || (reminderSlot.item !== null && reminderSlot.item.activeFocus)
                                   || (dropSlot.item !== null && dropSlot.item.activeFocus)
                                   || pictureLink.activeFocus || channelArea.activeFocus
    readonly property int badge: Browse.cardBadge(video)

    objectName: "videoCard"
    implicitWidth: 240
    implicitHeight: picture.height + 10 + info.implicitHeight
    Accessible.role: Accessible.Grouping
    Accessible.name: video.title

    HoverHandler { id: hover }
    VideoState {
        id: videoState
        videoId: card.video.id
    }

    Item {
        id: picture
        width: card.width
        height: width * 9 / 16
        scale: hover.hovered && !Theme.reducedMotion ? 1.015 : 1
        Behavior on scale { NumberAnimation { duration: Theme.reducedMotion ? 0 : 200; easing: Theme.easing } }

        Thumbnail {
            anchors.fill: parent
            source: card.video.thumbnailUrl
        }
        LinkArea {
            id: pictureLink
            objectName: "cardLink"
            anchors.fill: parent
            radius: Theme.radiusLg
            address: Router.linkTo("watch", card.video.id)
            Accessible.name: card.video.title
            Accessible.description: Browse.cardDescription(card.video, Texts.language, Browse.now)
        }

        Rectangle {
            objectName: "liveBadge"
            visible: card.badge === CardBadge.Live
            anchors { left: parent.left; bottom: parent.bottom; margins: 8 }
            width: liveText.implicitWidth + 12
            height: 20
            radius: 4
            color: "#dc2626"
            UiText {
                id: liveText
                anchors.centerIn: parent
                text: Texts.t("video.live")
                color: "white"
                font.pixelSize: 11
                font.weight: Font.DemiBold
            }
        }
        Rectangle {
            objectName: "upcomingBadge"
            visible: card.badge === CardBadge.Upcoming
            anchors { left: parent.left; bottom: parent.bottom; margins: 8 }
            width: upcomingRow.implicitWidth + 12
            height: 20
            radius: 4
            color: Qt.rgba(0, 0, 0, 0.8)
            Row {
                id: upcomingRow
                anchors.centerIn: parent
                spacing: 4
                Icon { anchors.verticalCenter: parent.verticalCenter; name: "calendar-clock"; size: 12; color: "white" }
                UiText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Texts.t("video.upcoming")
                    color: "white"
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
            }
        }
        Rectangle {
            objectName: "durationBadge"
            visible: card.badge === CardBadge.Duration
            anchors { right: parent.right; bottom: parent.bottom; margins: 8 }
            width: durationText.implicitWidth + 10
            height: 20
            radius: 4
            color: Qt.rgba(0, 0, 0, 0.75)
            UiText {
                id: durationText
                anchors.centerIn: parent
                text: Browse.durationText(card.video)
                color: "white"
                font.pixelSize: 11
                font.weight: Font.DemiBold
            }
        }
        Rectangle {
            readonly property real fraction: videoState.progress
            objectName: "progressBar"
            visible: fraction > 0
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 3
            color: Qt.rgba(0, 0, 0, 0.35)
            Rectangle {
                width: parent.width * Math.min(1, parent.fraction)
                height: parent.height
                color: Theme.accent
            }
        }

        // The buttons over the picture are made only for the cards that can show them: a
        // feed makes many cards, and few are upcoming or in "continue watching".
        Row {
            anchors { top: parent.top; right: parent.right; margins: 8 }
            spacing: 6
            ComponentMount {
                id: reminderSlot
                fillWidth: false
                active: card.isUpcoming
                visible: active && (card.hasReminder || card.active)
                sourceComponent: RoundButton {
                    id: reminderButton
                    objectName: "reminderButton"
                    width: 28; height: 28
                    padding: 0
                    focusPolicy: Qt.TabFocus
                    // Checkable, so that its state reaches assistive technology; the state
                    // is the stored reminder's, put back after Qt's own toggle.
                    checkable: true
                    checked: card.hasReminder
                    onToggled: checked = Qt.binding(() => card.hasReminder)
                    Accessible.name: text
                    text: card.hasReminder ? Texts.t("reminders.remove") : Texts.t("reminders.add")
                    display: AbstractButton.IconOnly
                    background: Rectangle { radius: 14; color: card.hasReminder ? Theme.accent : Qt.rgba(0, 0, 0, 0.7) }
                    contentItem: Item {
                        Icon { anchors.centerIn: parent; name: card.hasReminder ? "bell-ring" : "bell"; size: 15; color: "white" }
                    }
                    UiToolTip { text: reminderButton.text; shown: reminderButton.hovered }
                    onClicked: Browse.toggleReminder(card.video.id)
                }
            }
            ComponentMount {
                id: dropSlot
                fillWidth: false
                active: card.continueActions
                visible: active && card.active
                sourceComponent: RoundButton {
                    id: dropButton
                    objectName: "dropContinueButton"
                    width: 28; height: 28
                    padding: 0
                    focusPolicy: Qt.TabFocus
                    text: Texts.t("library.removeFromContinue")
                    Accessible.name: text
                    background: Rectangle { radius: 14; color: Qt.rgba(0, 0, 0, 0.7) }
                    contentItem: Item {
                        Icon { anchors.centerIn: parent; name: "x"; size: 15; color: "white" }
                    }
                    UiToolTip { text: dropButton.text; shown: dropButton.hovered }
                    onClicked: Library.removeProgress(card.video.id)
                }
            }
        }
    }

    Item {
        id: info
        y: picture.height + 10
        width: card.width
        implicitHeight: infoColumn.implicitHeight

        Column {
            id: infoColumn
            width: parent.width - 32
            spacing: 2

            UiText {
                objectName: "cardTitle"
                width: parent.width
                text: card.video.title
                font.pixelSize: 14
                font.weight: Font.DemiBold
                // Never cut: a grid's row takes the height of its tallest card.
                verticalAlignment: Text.AlignTop
                wrapMode: Text.Wrap
                MouseArea {
                    anchors.fill: parent
                    onClicked: Router.push(Router.linkTo("watch", card.video.id))
                }
            }
            UiText {
                id: channelLink
                objectName: "cardChannel"
                width: Math.min(implicitWidth, parent.width)
                text: card.video.channelTitle
                color: Theme.fg2
                font.pixelSize: 12
                font.underline: channelArea.hovered
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                LinkArea {
                    id: channelArea
                    objectName: "cardChannelLink"
                    anchors.fill: parent
                    address: Router.linkTo("channel", card.video.channelId)
                    Accessible.name: card.video.channelTitle
                }
                // The whole name, when it is cut.
                UiToolTip { text: card.video.channelTitle; shown: channelArea.hovered && channelLink.truncated }
            }
            Row {
                spacing: 6
                UiText {
                    objectName: "cardTime"
                    text: Browse.timeLine(card.video, Texts.language, Browse.now)
                    color: Theme.fg3
                    font.pixelSize: 12
                }
                Rectangle {
                    objectName: "languageBadge"
                    visible: Browse.showsLanguageBadge(card.video, Settings.contentLanguages)
                             && langText.text.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    width: langText.implicitWidth + 8
                    height: 16
                    radius: 4
                    color: Theme.surface2
                    UiText {
                        id: langText
                        anchors.centerIn: parent
                        text: Texts.known("languages.short." + card.video.language)
                        color: Theme.fg2
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                    }
                    HoverHandler { id: langHover }
                    UiToolTip { text: Texts.known("languages." + card.video.language); shown: langHover.hovered }
                }
            }
        }

        IconButton {
            id: menuButton
            objectName: "cardMenuButton"
            anchors.right: parent.right
            anchors.top: parent.top
            width: 28; height: 28
            iconName: "ellipsis"
            label: Texts.t("video.more")
            opacity: card.active ? 1 : 0
            onClicked: {
                if (card.menu === null)
                    card.menu = menuComponent.createObject(menuButton)
                card.menu.opened ? card.menu.close() : card.menu.open()
            }
        }
    }
    Component {
        id: menuComponent
            UiMenu {
                id: menu
                objectName: "cardMenu"
                parent: menuButton
                y: menuButton.height
                x: menuButton.width - width
                readonly property bool saved: videoState.saved
                readonly property bool later: videoState.watchLater
                readonly property bool offersReminder: Browse.offersReminder(card.video, card.hasReminder)

                UiMenuItem {
                    text: menu.saved ? Texts.t("library.unsave") : Texts.t("library.save")
                    iconName: menu.saved ? "bookmark-check" : "bookmark"
                    onTriggered: Library.toggleSaved(card.video.id)
                }
                UiMenuItem {
                    text: menu.later ? Texts.t("library.removeWatchLater") : Texts.t("library.addWatchLater")
                    iconName: menu.later ? "clock-check" : "clock"
                    onTriggered: Library.toggleWatchLater(card.video.id)
                }
                UiMenuItem {
                    objectName: "menuReminder"
                    visible: menu.offersReminder
                    height: visible ? implicitHeight : 0
                    text: card.hasReminder ? Texts.t("reminders.remove") : Texts.t("reminders.add")
                    iconName: card.hasReminder ? "bell-off" : "bell"
                    onTriggered: Browse.toggleReminder(card.video.id)
                }
                UiMenuItem {
                    visible: card.continueActions
                    height: visible ? implicitHeight : 0
                    text: Texts.t("library.removeFromContinue")
                    iconName: "x"
                    onTriggered: Library.removeProgress(card.video.id)
                }
                UiMenuItem {
                    visible: card.historyActions
                    height: visible ? implicitHeight : 0
                    text: Texts.t("library.removeFromHistory")
                    iconName: "rotate-ccw-clock"
                    onTriggered: Library.removeFromHistory(card.video.id)
                }
                MenuSeparator {}
                UiMenuItem {
                    text: Texts.t("video.openOnYouTube")
                    iconName: "external-link"
                    onTriggered: Browse.openOnSite(card.video)
                }
                UiMenuItem {
                    text: Texts.t("video.copyLink")
                    iconName: "link-2"
                    onTriggered: Browse.copyLink(card.video)
                }
                UiMenuItem {
                    text: Texts.t("video.goToChannel")
                    iconName: "tv"
                    onTriggered: Router.push(Router.linkTo("channel", card.video.channelId))
                }
            }
    }
}
