import QtQuick
import Elmiro.Frame
import Elmiro.Browse

// A row's shape while the home page loads.
Column {
    id: placeholder
    spacing: 16
    bottomPadding: 36
    Accessible.ignored: true

    Skeleton { width: 208; height: 20 }
    Item {
        width: placeholder.width
        height: cards.height
        clip: true
        Row {
            id: cards
            spacing: 20
            Repeater {
                model: 6
                CardPlaceholder { width: 240 }
            }
        }
    }
}
