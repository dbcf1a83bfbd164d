import QtQuick
import QtQuick.Layouts
import Elmiro.Frame
import Elmiro.App

// The sidebar's update note. Its first showing after the layout mounts asks for a newer
// version.
Item {
    implicitHeight: UpdateFlow.noteShown ? box.implicitHeight + 12 : 0
    Component.onCompleted: UpdateFlow.checkForUpdate()

    Rectangle {
        id: box
        objectName: "updateNote"
        visible: UpdateFlow.noteShown
        x: 10
        y: 6
        width: parent.width - 20
        implicitHeight: column.implicitHeight + 20
        radius: Theme.radiusMd
        color: Theme.surface
        border.color: Theme.line
        border.width: 1

        ColumnLayout {
            id: column
            x: 10
            y: 10
            width: parent.width - 20
            spacing: 8

            UiText {
                objectName: "updateNoteText"
                Layout.fillWidth: true
                text: UpdateFlow.noteText
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
            UiButton {
                objectName: "updateNoteButton"
                Layout.fillWidth: true
                size: "sm"
                variant: UpdateFlow.offering ? "primary" : "secondary"
                enabled: !UpdateFlow.busy
                text: UpdateFlow.noteButtonText
                onClicked: UpdateFlow.pressNoteButton()
            }
        }
    }
}
