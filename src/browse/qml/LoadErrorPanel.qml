import QtQuick
import Elmiro.Frame

// A failed load with a button that asks again at once.
EmptyState {
    id: panel
    signal retry()
    objectName: "loadError"
    iconName: "cloud-off"
    title: Texts.t("common.loadError")
    hint: Texts.t("common.loadErrorHint")
    action: Component {
        UiButton {
            objectName: "retryButton"
            text: Texts.t("common.retry")
            onClicked: panel.retry()
        }
    }
}
