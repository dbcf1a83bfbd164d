import QtQuick
import QtQuick.Layouts
import Elmiro.Frame
import Elmiro.App

// The settings row "Updates": a hint by status and the check or install button.
RowLayout {
    objectName: "updateRow"
    spacing: 16

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        UiText {
            objectName: "updateRowLabel"
            Layout.fillWidth: true
            text: Texts.t("settings.updates")
            font.pixelSize: 14
            font.weight: Font.Medium
        }
        UiText {
            objectName: "updateRowHint"
            Layout.fillWidth: true
            visible: text !== ""
            text: UpdateFlow.rowHint
            color: Theme.fg3
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }
    UiButton {
        objectName: "updateRowButton"
        Layout.alignment: Qt.AlignVCenter
        size: "sm"
        variant: UpdateFlow.offering ? "primary" : "secondary"
        enabled: !UpdateFlow.busy
        text: UpdateFlow.rowButtonText
        onClicked: UpdateFlow.pressRowButton()
    }
}
