import QtQuick
import Elmiro.Frame
import Elmiro.Browse

// Video cards in as many equal columns as fit at 210 px, rows as tall as their tallest
// card. Only the rows near the visible part of the page exist, so a list of hundreds of
// videos never makes (nor loads the pictures of) every card. With `asynchronous` (a feed)
// a row's cards are made in the background (a little per frame) inside cheap cells, so
// a page of new cards never holds up a frame; a cell shows the picture's shape until its
// card is ready.
//
// The cards are `videos` (a fixed list) or the rows of `model` (a list model with the
// video in "modelData", as a feed's).
Item {
    id: grid
    property var videos: []
    property var model: null
    property bool historyActions: false
    property bool continueActions: false
    property bool asynchronous: false
    readonly property int columns: gridLayout.columns
    readonly property real cardWidth: gridLayout.cardWidth

    objectName: "cardGrid"
    implicitHeight: gridLayout.contentHeight

    // The part of the page scroller that shows, in this item's coordinates.
    property real visibleTop: 0
    property real visibleHeight: 0
    function measure() {
        const scroller = Shell.scroller
        if (!scroller)
            return
        // The page scroller is a Flickable that the shell hands out as an Item.
        visibleTop = scroller.contentY - grid.mapToItem(scroller.contentItem, 0, 0).y // qmllint disable type
        visibleHeight = scroller.height
    }
    // Qt.callLater is a method; qmllint 6.4 takes it for a property.
    // qmllint disable type
    Component.onCompleted: Qt.callLater(grid.measure)
    onHeightChanged: Qt.callLater(grid.measure)
    onVisibleChanged: Qt.callLater(grid.measure)
    // qmllint enable type
    Connections {
        target: Shell.scroller
        function onContentYChanged() { grid.measure() }
        function onHeightChanged() { grid.measure() }
    }

    FeedModel {
        id: list
        videos: grid.model ? [] : grid.videos
    }
    CardGridLayout {
        id: gridLayout
        model: grid.model || list
        width: grid.width
        visibleTop: grid.visibleTop
        visibleHeight: grid.visible ? grid.visibleHeight : 0
    }
    // A cell makes its card in a Loader, in the background, which Qt 6.4 refuses for a
    // component of a bound file; so this file is not bound, and its delegates read its ids
    // unqualified.
    // qmllint disable unqualified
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
                delegate: Item {
                    id: cell
                    required property var modelData
                    required property int index
                    x: index * (gridLayout.cardWidth + 20)
                    width: gridLayout.cardWidth
                    height: gridRow.height
                    Rectangle {
                        visible: card.status !== Loader.Ready
                        width: parent.width
                        height: width * 9 / 16
                        radius: Theme.radiusLg
                        color: Theme.surface2
                    }
                    Loader {
                        id: card
                        width: parent.width
                        asynchronous: grid.asynchronous
                        sourceComponent: VideoCard {
                            video: cell.modelData
                            historyActions: grid.historyActions
                            continueActions: grid.continueActions
                        }
                    }
                }
            }
        }
    }
    // qmllint enable unqualified
}
