import QtQuick
import Elmiro.Frame
import Elmiro.Browse

// Video cards of a fixed list in as many equal columns as fit at 210 px.
Grid {
    id: grid
    property var videos: []
    readonly property int columnCount: Math.max(1, Math.floor((width + 20) / (210 + 20)))

    objectName: "cardGrid"
    columns: columnCount
    columnSpacing: 20
    rowSpacing: 28

    Repeater {
        model: grid.videos
        VideoCard {
            required property var modelData
            width: (grid.width - (grid.columnCount - 1) * 20) / grid.columnCount
            video: modelData
        }
    }
}
