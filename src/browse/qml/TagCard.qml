import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame
import Elmiro.Browse

// A speaker or topic in a list: a round badge (the initial, or the topic's icon), the
// name and the number of videos.
AbstractButton {
    id: card
    property string title
    property string initial
    property string iconName
    property string countText
    property string link

    objectName: "tagCard"
    implicitHeight: 64
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    scale: down ? 0.99 : 1
    Accessible.role: Accessible.Link
    Accessible.name: title
    onClicked: Router.push(card.link)

    background: Rectangle {
        radius: 16
        color: card.hovered ? Theme.surface2 : Theme.surface
        border.width: 1
        border.color: Theme.line
    }
    // Its parts are named, so it is made with the control rather than deferred.
    contentItem: Item { // qmllint disable deferred-property-id
        Rectangle {
            id: badge
            x: 2
            anchors.verticalCenter: parent.verticalCenter
            width: 40; height: 40
            radius: 20
            color: Theme.accentSoft
            UiText {
                anchors.centerIn: parent
                visible: card.iconName.length === 0
                text: card.initial
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.accent
            }
            Icon {
                anchors.centerIn: parent
                visible: card.iconName.length > 0
                name: card.iconName
                size: 18
                color: Theme.accent
            }
        }
        Column {
            anchors.left: badge.right
            anchors.leftMargin: 12
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            UiText {
                objectName: "tagTitle"
                width: parent.width
                text: card.title
                font.pixelSize: 14
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            UiText {
                width: parent.width
                text: card.countText
                font.pixelSize: 12
                color: Theme.fg3
            }
        }
    }
    leftPadding: 12
    rightPadding: 12
    FocusRing { target: card }
}
