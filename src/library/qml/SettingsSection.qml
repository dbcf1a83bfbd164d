import QtQuick
import Elmiro.Frame

// A section of the settings page: a small upper-case heading over a bordered panel that
// holds the rows.
Column {
    id: section
    property string title
    default property alias rows: panelColumn.data

    spacing: 8

    UiText {
        leftPadding: 4
        text: section.title.toLocaleUpperCase(Texts.language)
        color: Theme.fg3
        font.pixelSize: 11
        font.weight: Font.DemiBold
        font.letterSpacing: 0.6
        Accessible.role: Accessible.Heading
        Accessible.name: section.title
    }
    Rectangle {
        width: section.width
        height: panelColumn.height
        radius: Theme.radiusLg
        color: Theme.surface
        border.width: 1
        border.color: Theme.line

        Column {
            id: panelColumn
            width: parent.width
        }
    }
}
