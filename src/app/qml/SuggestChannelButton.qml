import QtQuick
import Elmiro.Frame
import Elmiro.App

// The channels page's opener of the request form.
UiButton {
    objectName: "suggestChannel"
    iconName: "plus"
    text: Texts.t("request.suggestChannel")
    onClicked: RequestForm.openRequest("add")
}
