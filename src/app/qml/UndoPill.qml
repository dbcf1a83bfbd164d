import QtQuick
import QtQuick.Layouts
import Elmiro.Frame
import Elmiro.App

// A dark pill near the bottom of the window offering to undo the last removal.
Item {
    Rectangle {
        id: pill
        objectName: "undoNotice"
        visible: UndoNotice.shown
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        implicitWidth: row.implicitWidth + 24
        implicitHeight: 44
        radius: height / 2
        color: Theme.dark ? "#2e3134" : "#1c1b19"
        Accessible.role: Accessible.AlertMessage
        Accessible.name: UndoNotice.message

        RowLayout {
            id: row
            anchors.centerIn: parent
            spacing: 8

            UiText {
                objectName: "undoMessage"
                Layout.leftMargin: 6
                text: UndoNotice.message
                color: "#f6f5f2"
                font.pixelSize: 13
            }
            UiButton {
                objectName: "undoButton"
                size: "sm"
                variant: "primary"
                text: Texts.t("undo.action") + "  " + UndoNotice.shortcutHint
                onClicked: UndoNotice.undo()
            }
            IconButton {
                objectName: "undoClose"
                width: 28
                height: 28
                iconSize: 16
                iconName: "x"
                iconColor: "#d0cec8"
                label: Texts.t("undo.close")
                onClicked: UndoNotice.close()
            }
        }
    }
}
