pragma ComponentBehavior: Bound
import QtQuick
import Elmiro.Frame
import Elmiro.App

// The privacy and terms document in the interface language; its text can be selected.
// Columns rather than layouts: wrapped text changes height with the width.
Column {
    id: view
    readonly property int columnWidth: Math.min(672, width)
    spacing: 24

    // The sections in a column of their own, so that each can take its parent's width.
    Column {
        width: view.columnWidth
        spacing: 24

        Repeater {
            model: Legal.sections
            delegate: Column {
                id: section
                required property legalSection modelData
                required property int index
                objectName: "legalSection_" + index
                width: parent.width
                spacing: 8

                SelectableText {
                    objectName: "legalHeading"
                    width: parent.width
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    text: section.modelData.heading
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: Theme.fg
                }
                Repeater {
                    model: section.modelData.paragraphs
                    delegate: SelectableText {
                        required property string modelData
                        width: parent.width
                        Accessible.role: Accessible.Paragraph
                        Accessible.name: text
                        text: modelData
                        font.pointSize: 13.5 * Theme.pointsPerPixel
                        color: Theme.fg2
                    }
                }
                UiButton {
                    objectName: "legalLink_" + section.modelData.link
                    visible: section.modelData.link.length > 0
                    variant: "link"
                    size: "sm"
                    text: section.modelData.linkLabel
                    trailingIconName: "external-link"
                    onClicked: Legal.openLink(section.modelData.link)
                }
            }
        }
    }

    UiText {
        objectName: "legalUpdated"
        width: view.columnWidth
        text: Legal.updated
        color: Theme.fg3
        font.pixelSize: 12
    }
}
