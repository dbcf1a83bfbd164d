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
            // The empty state makes its action in a Loader, which Qt 6.4 refuses for a bound
            // component, so this file is not bound and the button reads its ids unqualified.
            onClicked: panel.retry() // qmllint disable unqualified
        }
    }
}
