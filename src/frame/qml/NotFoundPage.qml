import QtQuick
import Elmiro.Frame

// Addresses outside the route table.
EmptyState {
    objectName: "notFoundPage"
    iconName: "compass"
    title: Texts.t("common.notFound")
    hint: Texts.t("common.notFoundHint")
    action: UiButton {
        objectName: "goHomeButton"
        variant: "primary"
        text: Texts.t("common.goHome")
        onClicked: Router.push("/")
    }
}
