pragma ComponentBehavior: Bound

import QtQuick
import Elmiro.Browse

// Channel cards in as many equal columns as fit at 250 px, every row as high as the
// highest card.
Grid {
    id: grid
    property var channels: []

    readonly property int columnCount: Math.max(1, Math.floor((width + 12) / (250 + 12)))
    readonly property real cardWidth: (width - (columnCount - 1) * 12) / columnCount
    property real cardHeight: 104

    objectName: "channelGrid"
    columns: columnCount
    spacing: 12

    function measure() {
        let h = 104
        for (let i = 0; i < cards.count; ++i) {
            const c = cards.itemAt(i)
            if (c)
                h = Math.max(h, c.implicitHeight)
        }
        cardHeight = h
    }

    Repeater {
        id: cards
        model: grid.channels
        ChannelCard {
            required property var modelData
            channel: modelData
            width: grid.cardWidth
            height: grid.cardHeight
            // Qt.callLater is a method; qmllint 6.4 takes it for a property.
            onImplicitHeightChanged: Qt.callLater(grid.measure) // qmllint disable type
        }
        onCountChanged: Qt.callLater(grid.measure) // qmllint disable type
    }
}
