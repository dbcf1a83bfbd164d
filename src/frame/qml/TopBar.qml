import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Elmiro.Frame

// The sticky bar at the top of the scroll container; the whole bar moves the window.
// It is opaque: Qt Quick 6.4 has no backdrop blur, and a blurred copy of the page under
// it would be drawn again on every scrolled frame; without the blur, translucency lets
// the cards show through behind the buttons and the search field.
Rectangle {
    id: bar
    implicitHeight: 52
    color: Theme.bg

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
