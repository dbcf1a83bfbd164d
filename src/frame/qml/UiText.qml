import QtQuick
import Elmiro.Frame

// The project's text: plain text by default, so catalogue and user data never render
// as markup. What it shows reaches assistive technology as static text; a title says
// `Accessible.role: Accessible.Heading`, and a text that is part of a control (a button's
// label) says `Accessible.ignored: true`, as the control speaks for it.
Text {
    textFormat: Text.PlainText
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    color: Theme.fg
    font.pixelSize: Theme.textBase
    lineHeightMode: Text.FixedHeight
    lineHeight: Math.round(font.pixelSize * Theme.lineHeight)
    verticalAlignment: Text.AlignVCenter

    Behavior on color {
        ColorAnimation { duration: Theme.transitionMs; easing: Theme.easing }
    }
}
