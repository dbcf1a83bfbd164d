import QtQuick
import Elmiro.Frame

// The shape of a card while its data loads.
Item {
    id: placeholder
    implicitHeight: column.implicitHeight
    Accessible.ignored: true

    Column {
        id: column
        width: placeholder.width
        Skeleton { width: parent.width; height: width * 9 / 16; radius: 12 }
        Item { width: 1; height: 12 }
        Skeleton { width: parent.width * 11 / 12; height: 14 }
        Item { width: 1; height: 8 }
        Skeleton { width: parent.width / 2; height: 12 }
    }
}
