import QtQuick
import Elmiro.Frame
import Elmiro.Browse

// A titled line of cards that scrolls sideways with its two buttons.
Column {
    id: row
    property string title
    property string link
    property var videos: []
    property bool continueActions: false

    spacing: 12
    bottomPadding: 36
    Accessible.role: Accessible.Grouping
    Accessible.name: title

    Item {
        width: row.width
        height: 28
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            UiText {
                anchors.verticalCenter: parent.verticalCenter
                text: row.title
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }
            UiButton {
                objectName: "showAll"
                anchors.verticalCenter: parent.verticalCenter
                visible: row.link.length > 0
                variant: "link"
                size: "sm"
                text: Texts.t("common.showAll")
                trailingIconName: "chevron-right"
                onClicked: Router.push(row.link)
            }
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            IconButton {
                width: 28; height: 28
                iconName: "chevron-left"
                label: Texts.t("common.scrollLeft")
                enabled: !line.atXBeginning
                onClicked: line.scrollBy(-1)
            }
            IconButton {
                width: 28; height: 28
                iconName: "chevron-right"
                label: Texts.t("common.scrollRight")
                enabled: !line.atXEnd
                onClicked: line.scrollBy(1)
            }
        }
    }

    ListView {
        id: line
        objectName: "rowLine"
        width: row.width
        height: 12 + 240 * 9 / 16 + 10 + Math.round(14 * Theme.lineHeight) * 2
                + Math.round(12 * Theme.lineHeight) * 2 + 4
        orientation: ListView.Horizontal
        spacing: 20
        leftMargin: 8
        rightMargin: 8
        clip: true
        // The page scroller keeps the wheel; the buttons move the line.
        interactive: false
        model: row.videos
        delegate: VideoCard {
            required property var modelData
            y: 6
            width: 240
            video: modelData
            continueActions: row.continueActions
        }
        Behavior on contentX {
            enabled: !Theme.reducedMotion
            NumberAnimation { duration: 300; easing.type: Easing.OutCubic }
        }
        // Moves by most of the visible width and lands on a card's start edge.
        function scrollBy(direction) {
            const step = 260
            const target = contentX + direction * width * 0.85
            const snapped = Math.round((target + leftMargin) / step) * step - leftMargin
            contentX = Math.max(-leftMargin, Math.min(snapped, contentWidth + rightMargin - width))
        }
    }
}
