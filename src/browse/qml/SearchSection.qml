pragma ComponentBehavior: Bound

import QtQuick
import Elmiro.Frame

// A heading and chips linking to what matched.
Column {
    id: section
    property string title
    property var items: []
    property string routeName

    visible: items.length > 0
    width: parent ? parent.width : 0
    spacing: 12
    bottomPadding: 28

    UiText {
        text: section.title
        font.pixelSize: 17
        font.weight: Font.DemiBold
    }
    Flow {
        width: section.width
        spacing: 8
        Repeater {
            model: section.items
            LinkChip {
                id: chip
                required property var modelData
                text: chip.modelData.title
                link: Router.linkTo(section.routeName, chip.modelData.slug)
            }
        }
    }
}
