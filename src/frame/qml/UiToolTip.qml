import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame

// The hover tip of the item it is declared in: the theme's surface and plain text, so a
// catalogue title shows as written and never as markup. The tip exists only while it
// shows; declared among a row's or a layout's items it takes no place there.
Loader {
    id: tip
    property string text
    // Whether the tip should show (after its delay), usually the item's hover.
    property bool shown
    property int delay: 500

    visible: false
    active: shown && text.length > 0
    // Qt 6.4 refuses a bound component in a Loader ("Cannot instantiate bound component
    // outside its creation context"), so this one reads the file's ids unbound.
    // qmllint disable unqualified
    sourceComponent: ToolTip {
        objectName: "toolTip"
        parent: tip.parent
        visible: true
        delay: tip.delay
        text: tip.text
        padding: 6
        leftPadding: 8
        rightPadding: 8
        margins: 6
        width: Math.min(implicitWidth, 336)
        contentItem: UiText {
            objectName: "toolTipText"
            text: tip.text
            wrapMode: Text.Wrap
            font.pixelSize: 12
        }
        // The colours Qt's own tooltip took from the theme's palette.
        background: Rectangle {
            radius: Theme.radiusSm
            color: Theme.surface2
            border.width: 1
            border.color: Theme.line
        }
    }
    // qmllint enable unqualified
}
