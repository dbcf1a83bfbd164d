import QtQuick
import Elmiro.Frame

// A page's title with an optional description, and 24 px of space below it.
Column {
    id: header
    property string title
    property string description
    // The start page leaves the window named after the application alone.
    property bool namesWindow: true

    spacing: 4
    bottomPadding: 24

    PageTitle { text: header.namesWindow ? header.title : "" }

    UiText {
        objectName: "pageTitle"
        width: header.width
        Accessible.role: Accessible.Heading
        text: header.title
        font.pixelSize: 26
        font.weight: Font.Bold
        font.letterSpacing: -0.4
        wrapMode: Text.Wrap
    }
    UiText {
        objectName: "pageDescription"
        width: Math.min(672, header.width)
        visible: text.length > 0
        text: header.description
        color: Theme.fg2
        font.pixelSize: 13
        wrapMode: Text.Wrap
    }
}
