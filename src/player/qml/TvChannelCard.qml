import QtQuick
import Elmiro.Frame
import Elmiro.Browse

// The television channel on the live page, the size of a video card.
Item {
    id: card
    required property var channel

    objectName: "tvChannelCard"
    implicitWidth: 240
    implicitHeight: picture.height + 10 + info.implicitHeight
    Accessible.role: Accessible.Link
    Accessible.name: channel.title

    activeFocusOnTab: true
    Keys.onReturnPressed: Router.push(card.channel.address)
    Keys.onEnterPressed: Router.push(card.channel.address)

    HoverHandler { id: hover }

    Rectangle {
        id: picture
        width: card.width
        height: width * 9 / 16
        radius: 12
        color: "transparent"
        scale: hover.hovered && !Theme.reducedMotion ? 1.015 : 1
        Behavior on scale { NumberAnimation { duration: Theme.reducedMotion ? 0 : 200; easing: Theme.easing } }

        // The poster cropped to the box with its rounded corners, under a hairline ring.
        Thumbnail {
            anchors.fill: parent
            source: card.channel.poster
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "transparent"
            border.width: 1
            border.color: Theme.line
        }
        Rectangle {
            objectName: "liveBadge"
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
            anchors { right: parent.right; bottom: parent.bottom; margins: 8 }
            visible: langText.text.length > 0
            width: langText.implicitWidth + 12
            height: 20
            radius: 4
            color: Qt.rgba(0, 0, 0, 0.75)
            UiText {
                id: langText
                anchors.centerIn: parent
                text: Texts.known("languages.short." + card.channel.language)
                color: "white"
                font.pixelSize: 11
                font.weight: Font.DemiBold
            }
        }
    }
    Column {
        id: info
        y: picture.height + 10
        width: card.width
        spacing: 4
        UiText {
            width: parent.width
            text: card.channel.title
            color: Theme.fg
            font.pixelSize: 14
            font.weight: Font.Medium
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        UiText {
            width: parent.width
            text: card.channel.subtitle + " · " + Texts.t("live.tvAlways")
            color: Theme.fg2
            font.pixelSize: 12
            elide: Text.ElideRight
        }
    }
    MouseArea {
        objectName: "cardLink"
        anchors.fill: parent
        onClicked: Router.push(card.channel.address)
    }
    FocusRing { target: card }
}
