import QtQuick
import Elmiro.Frame
import Elmiro.Library
import Elmiro.App

// The settings page's "Feedback" row, which opens the request form.
SettingsRow {
    label: Texts.t("request.feedback")
    hint: Texts.t("request.feedbackHint")
    UiButton {
        objectName: "feedbackOpen"
        size: "sm"
        text: Texts.t("request.feedbackOpen")
        onClicked: RequestForm.openRequest("add")
    }
}
