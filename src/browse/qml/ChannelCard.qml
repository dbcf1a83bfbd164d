import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame
import Elmiro.Library
import Elmiro.Browse

// A channel as a card linking to its page, with a favourite button that does not follow
// the link.
AbstractButton {
    id: card
    property var channel
    readonly property bool favorite: channelState.favorite

    ChannelState {
        id: channelState
        channel: card.channel
    }

    objectName: "channelCard"
    implicitHeight: Math.max(104, column.implicitHeight + 28)
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    scale: down ? 0.99 : 1
    Accessible.role: Accessible.Link
    Accessible.name: channel.title
    onClicked: Router.push(Router.linkTo("channel", card.channel.id))

    background: Rectangle {
        radius: 16
        color: card.hovered ? Theme.surface2 : Theme.surface
        border.width: 1
        border.color: Theme.line
    }
    contentItem: Item {}

    Row {
        x: 14
        y: 14
        width: card.width - 14 - 48
        spacing: 12
        ChannelAvatar {
            channel: card.channel
            size: 48
            initialSize: 18
        }
        Column {
            id: column
            width: parent.width - 60
            spacing: 2
            UiText {
                id: channelTitle
                objectName: "channelTitle"
                width: parent.width
                text: card.channel.title
                font.pixelSize: 14
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                UiToolTip { text: card.channel.title; shown: titleHover.hovered && channelTitle.truncated }
                HoverHandler { id: titleHover }
            }
            UiText {
                width: parent.width
                visible: text.length > 0
                text: channelState.languagesText
                font.pixelSize: 12
                color: Theme.fg3
                elide: Text.ElideRight
            }
            UiText {
                objectName: "subscriberText"
                width: parent.width
                visible: text.length > 0
                text: channelState.subscribersText
                font.pixelSize: 12
                color: Theme.fg3
            }
        }
    }
    AbstractButton {
        id: heart
        objectName: "favoriteButton"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        readonly property string label: card.favorite ? Texts.t("channels.removeFavorite") : Texts.t("channels.addFavorite")
        Accessible.role: Accessible.Button
        Accessible.name: label
        // Checkable, so that its state reaches assistive technology; the state is the
        // library's, put back after Qt's own toggle.
        checkable: true
        checked: card.favorite
        onToggled: checked = Qt.binding(() => card.favorite)
        onClicked: Library.toggleFavoriteChannel(card.channel.id)
        background: Rectangle {
            radius: 16
            color: heart.hovered ? (Theme.dark ? Qt.lighter(Theme.surface2, 1.3) : Qt.darker(Theme.surface2, 1.06)) : "transparent"
        }
        contentItem: Item {
            Icon {
                anchors.centerIn: parent
                name: "heart"
                filled: card.favorite
                size: 18
                color: card.favorite ? Theme.accent : Theme.fg3
            }
        }
        UiToolTip { text: heart.label; shown: heart.hovered }
        FocusRing { target: heart }
    }
    FocusRing { target: card }
}
