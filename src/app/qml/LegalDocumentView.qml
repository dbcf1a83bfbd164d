import QtQuick
import QtQuick.Layouts
import Elmiro.Frame
import Elmiro.App

// The privacy and terms document in the interface language; its text can be selected.
ColumnLayout {
    id: view
    spacing: 24

    Repeater {
        model: Legal.sections
        delegate: ColumnLayout {
            id: section
            required property var modelData
            required property int index
            objectName: "legalSection_" + index
            Layout.fillWidth: true
            Layout.maximumWidth: 672
            spacing: 8

            SelectableText {
                objectName: "legalHeading"
                Layout.fillWidth: true
                text: section.modelData.heading
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Theme.fg
            }
            Repeater {
                model: section.modelData.paragraphs
                delegate: SelectableText {
                    required property string modelData
                    Layout.fillWidth: true
                    text: modelData
                    font.pointSize: 13.5 * 0.75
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

    UiText {
        objectName: "legalUpdated"
        Layout.fillWidth: true
        text: Legal.updated
        color: Theme.fg3
        font.pixelSize: 12
    }
}
