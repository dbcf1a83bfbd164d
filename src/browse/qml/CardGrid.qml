import QtQuick
import Elmiro.Frame
import Elmiro.Browse

// Video cards of a fixed list in as many equal columns as fit at 210 px, rows as tall as
// their tallest card. Only the rows near the visible part of the page exist, so a list of
// hundreds of videos never makes (nor loads the pictures of) every card.
Item {
    id: grid
    property var videos: []
    property bool historyActions: false
    property bool continueActions: false

    objectName: "cardGrid"
    implicitHeight: gridLayout.contentHeight

    // The part of the page scroller that shows, in this item's coordinates.
    property real visibleTop: 0
    property real visibleHeight: 0
    function measure() {
        const scroller = Shell.scroller
        if (!scroller)
            return
        visibleTop = scroller.contentY - grid.mapToItem(scroller.contentItem, 0, 0).y
        visibleHeight = scroller.height
    }
    Component.onCompleted: Qt.callLater(grid.measure)
    onHeightChanged: Qt.callLater(grid.measure)
    Connections {
        target: Shell.scroller
        function onContentYChanged() { grid.measure() }
        function onHeightChanged() { grid.measure() }
    }

    FeedModel {
        id: list
        videos: grid.videos
    }
    CardGridLayout {
        id: gridLayout
        model: list
        width: grid.width
        visibleTop: grid.visibleTop
        visibleHeight: grid.visibleHeight
    }
    Repeater {
        model: gridLayout
        delegate: Item {
            id: gridRow
            required property real rowTop
            required property real rowHeight
            required property var videos
            y: rowTop
            width: grid.width
            height: rowHeight
            Repeater {
                model: gridRow.videos
                VideoCard {
                    required property var modelData
                    required property int index
                    x: index * (gridLayout.cardWidth + 20)
                    width: gridLayout.cardWidth
                    video: modelData
                    historyActions: grid.historyActions
                    continueActions: grid.continueActions
                }
            }
        }
    }
}
