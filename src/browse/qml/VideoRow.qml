pragma ComponentBehavior: Bound
import QtQuick
import Elmiro.Host
import Elmiro.Frame
import Elmiro.Browse

// A titled line of cards that scrolls sideways with its two buttons.
Column {
    id: row
    property string title
    property string link
    property var videos: []
    property bool continueActions: false
    // Whether the cards are wanted. A row made before the window's first frame wants them
    // at once only when told so (`cardsAtOnce`), otherwise once the first frame is on
    // screen and its top is above `reach` (in the coordinates of the row's parent). Cards
    // wanted while the window shows stay.
    property bool cardsAtOnce: true
    property real reach: Infinity
    property bool mayWait: !Session.shown
    Component.onCompleted: mayWait = !Session.shown // fixed from here on
    readonly property bool cardsWanted: !mayWait || cardsAtOnce || (Session.shown && y < reach)
    property bool cardsKept: false
    readonly property bool cardsShown: Session.shown && cardsWanted
    onCardsShownChanged: if (cardsShown) cardsKept = true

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
                Accessible.role: Accessible.Heading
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

    FeedModel {
        id: rowVideos
        videos: row.videos
    }
    CardGridLayout {
        id: rowLayout
        model: rowVideos
        width: 240
    }

    ListView {
        id: line
        objectName: "rowLine"
        width: row.width
        // As tall as the tallest card: titles are never cut.
        height: 12 + rowLayout.tallestCard
        orientation: ListView.Horizontal
        spacing: 20
        leftMargin: 8
        rightMargin: 8
        clip: true
        // The page scroller keeps the wheel; the buttons move the line.
        interactive: false
        model: row.cardsWanted || row.cardsKept ? row.videos : []
        delegate: VideoCard {
            required property var modelData
            y: 6
            width: 240
            video: modelData
            continueActions: row.continueActions
        }
        Behavior on contentX {
            enabled: !Theme.reducedMotion && !settle.running
            NumberAnimation { duration: 300; easing.type: Easing.OutCubic }
        }
        // Moves by most of the visible width and lands on a card's start edge.
        function scrollBy(direction) {
            moveTo(contentX + direction * width * 0.85)
        }
        function moveTo(target) {
            const step = 260
            const snapped = Math.round((target + leftMargin) / step) * step - leftMargin
            contentX = bounded(snapped)
        }
        function bounded(x) {
            return Math.max(-leftMargin, Math.min(x, contentWidth + rightMargin - width))
        }

        // A sideways wheel or touchpad swipe moves the line directly; once it rests, the
        // nearest card's start edge snaps to the line's start. Upright wheel turns go on to
        // the page.
        property real wheelX: 0
        WheelHandler {
            orientation: Qt.Horizontal
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            target: null
            onWheel: (event) => {
                const dx = event.pixelDelta.x !== 0 ? event.pixelDelta.x : event.angleDelta.x / 120 * 60
                line.wheelX = line.bounded((settle.running ? line.wheelX : line.contentX) - dx)
                line.contentX = line.wheelX
                settle.restart()
            }
        }
        Timer {
            id: settle
            interval: 160
            onTriggered: line.moveTo(line.wheelX)
        }
    }
}
