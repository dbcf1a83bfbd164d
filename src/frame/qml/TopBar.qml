import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Elmiro.Frame

// The sticky bar at the top of the scroll container; the whole bar moves the window.
Rectangle {
    id: bar
    implicitHeight: 52
    color: Qt.rgba(Theme.bg.r, Theme.bg.g, Theme.bg.b, 0.85)

    MouseArea {
        objectName: "topBarDragRegion"
        anchors.fill: parent
        onPressed: Shell.startDragging()
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.line
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 4

        CollapseToggle {
            objectName: "topBarCollapseToggle"
            visible: LayoutState.collapsed
        }
        IconButton {
            objectName: "backButton"
            iconName: "chevron-left"
            label: Texts.t("nav.back")
            enabled: Router.canGoBack
            onClicked: Router.back()
        }
        IconButton {
            objectName: "forwardButton"
            iconName: "chevron-right"
            label: Texts.t("nav.forward")
            onClicked: Router.forward()
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            SearchField {
                anchors.centerIn: parent
                width: Math.min(448, parent.width - 16)
            }
        }

        LanguagePicker {
            objectName: "languagePicker"
        }
        IconButton {
            objectName: "settingsLink"
            iconName: "settings"
            label: Texts.t("nav.settings")
            onClicked: Router.push("/settings")
        }
    }
}
