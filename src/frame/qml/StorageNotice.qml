import QtQuick
import QtQuick.Layouts
import Elmiro.Frame

// The banner across the top of the main window: why changes cannot be saved, for as
// long as that lasts, and where a damaged storage file was moved, until closed.
Column {
    id: notice
    objectName: "storageNotice"

    component Row_: Rectangle {
        id: row
        property string message
        property bool closable: false
        signal closeClicked()

        implicitHeight: Math.max(40, line.implicitHeight + 16)
        visible: message.length > 0
        color: Theme.accentSoft
        Accessible.role: Accessible.AlertMessage
        Accessible.name: message

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.line
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            spacing: 10

            Icon {
                name: "triangle-alert"
                size: 18
                color: Theme.accent
            }
            UiText {
                id: line
                objectName: row.objectName + "Text"
                Layout.fillWidth: true
                text: row.message
                wrapMode: Text.Wrap
                font.pixelSize: Theme.textSm
            }
            IconButton {
                objectName: row.objectName + "Close"
                visible: row.closable
                width: 28
                height: 28
                iconSize: 16
                iconName: "x"
                label: Texts.t("storage.close")
                onClicked: row.closeClicked()
            }
        }
    }

    Row_ {
        objectName: "storageProblem"
        width: notice.width
        message: StorageHealth.problemText
    }
    Row_ {
        objectName: "storageMovedAside"
        width: notice.width
        message: StorageHealth.movedAsideText
        closable: true
        onCloseClicked: StorageHealth.dismissMovedAside()
    }
}
