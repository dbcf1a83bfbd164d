import QtQuick
import QtQuick.Layouts
import Elmiro.Frame

// A page's title with an optional description, and space below it.
ColumnLayout {
    property string title
    property string description

    spacing: 4

    UiText {
        objectName: "pageTitle"
        Layout.fillWidth: true
        text: parent.title
        font.pixelSize: 26
        font.weight: Font.Bold
        font.letterSpacing: -0.4
        wrapMode: Text.Wrap
    }
    UiText {
        objectName: "pageDescription"
        Layout.fillWidth: true
        Layout.maximumWidth: 672
        visible: text.length > 0
        text: parent.description
        color: Theme.fg2
        font.pixelSize: 13
        wrapMode: Text.Wrap
    }
    Item { Layout.preferredHeight: 20 }
}
