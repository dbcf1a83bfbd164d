import QtQuick
import Elmiro.Frame

// Tag cards in as many equal columns as fit at 240 px.
Grid {
    id: grid
    property int minimum: 240
    readonly property int columnCount: Math.max(1, Math.floor((width + 12) / (minimum + 12)))
    readonly property real cellWidth: (width - (columnCount - 1) * 12) / columnCount
    columns: columnCount
    spacing: 12
}
