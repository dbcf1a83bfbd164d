import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame
import Elmiro.Library

// A favourite channel: avatar, title and languages, linking to the channel's page, with
// the favourite button on the right.
AbstractButton {
    id: card
    property var channel
    readonly property string channelId: channel.id

    objectName: "favoriteChannelCard"
    implicitHeight: Math.max(104, info.implicitHeight + 28)
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    scale: down ? 0.99 : 1
    Accessible.role: Accessible.Link
    Accessible.name: channel.title
    onClicked: Router.push("/channels/" + channel.id)

    background: Rectangle {
        radius: Theme.radiusXl
        color: card.hovered ? Theme.surface2 : Theme.surface
        border.width: 1
        border.color: Theme.line
    }
    contentItem: Item {
        Rectangle {
            id: avatar
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            width: 48
            height: 48
            radius: 24
            color: Theme.surface2
            clip: true
            UiText {
                anchors.centerIn: parent
                visible: avatarImage.status !== Image.Ready
                text: (card.channel.title || "?").charAt(0).toLocaleUpperCase()
                font.pixelSize: 18
                font.weight: Font.DemiBold
                color: Theme.fg2
            }
            Image {
                id: avatarImage
                anchors.fill: parent
                source: card.channel.avatarUrl || ""
                sourceSize: Qt.size(96, 96)
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
            }
        }
        Column {
            id: info
            anchors.left: avatar.right
            anchors.leftMargin: 12
            anchors.right: parent.right
            anchors.rightMargin: 48
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            UiText {
                width: parent.width
                text: card.channel.title
                font.pixelSize: 14
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                ToolTip.text: card.channel.title
                ToolTip.visible: card.hovered && truncated
                ToolTip.delay: 500
            }
            UiText {
                width: parent.width
                visible: text.length > 0
                text: (card.channel.languages || []).map(code => Texts.t("languages." + code)).join(", ")
                color: Theme.fg3
                font.pixelSize: 12
                elide: Text.ElideRight
            }
        }
        IconButton {
            objectName: "favoriteToggle"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            readonly property bool favorite: [Library.favoriteChannelsCount, Library.isFavoriteChannel(card.channel.id)][1]
            iconName: "heart"
            iconColor: favorite ? Theme.accent : Theme.fg2
            label: Texts.t(favorite ? "channels.removeFavorite" : "channels.addFavorite")
            Accessible.checkable: true
            Accessible.checked: favorite
            onClicked: Library.toggleFavoriteChannel(card.channel.id)
        }
    }
}
