import QtQuick
import Elmiro.Frame
import Elmiro.Library
import Elmiro.App

// The settings row "Updates": a hint by status and the check or install button, laid out
// as every other settings row.
SettingsRow {
    objectName: "updateRow"
    label: Texts.t("settings.updates")
    hint: UpdateFlow.rowHint
    hintColor: Theme.fg3
    UiButton {
        objectName: "updateRowButton"
        size: "sm"
        variant: UpdateFlow.offering ? "primary" : "secondary"
        enabled: !UpdateFlow.busy
        text: UpdateFlow.rowButtonText
        onClicked: UpdateFlow.pressRowButton()
    }
}
