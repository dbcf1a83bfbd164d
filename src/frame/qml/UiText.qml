import QtQuick
import Elmiro.Frame

// The project's text: plain text by default, so catalogue and user data never render
// as markup.
Text {
    textFormat: Text.PlainText
    color: Theme.fg
    font.pixelSize: Theme.textBase
    lineHeightMode: Text.FixedHeight
    lineHeight: Math.round(font.pixelSize * Theme.lineHeight)
    verticalAlignment: Text.AlignVCenter

    Behavior on color {
        ColorAnimation { duration: Theme.transitionMs; easing: Theme.easing }
    }
}
