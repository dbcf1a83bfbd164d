import QtQuick
import QtQuick.Layouts
import Elmiro.Frame
import Elmiro.Catalogue

// Above a page that shows catalogue data kept from an earlier start which the service
// could not refresh: it may be out of date; "Try again" asks at once.
Item {
    id: notice
    objectName: "outOfDateNotice"

    visible: OutOfDateNotice.shown
    implicitHeight: visible ? box.height + 16 : 0
    Accessible.role: Accessible.AlertMessage
    Accessible.name: line.text

    Rectangle {
        id: box
        width: parent.width
        height: Math.max(44, line.implicitHeight + 16)
        radius: 8
        color: Theme.accentSoft

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 8
            spacing: 10

            Icon {
                name: "cloud-off"
                size: 18
                color: Theme.accent
            }
            UiText {
                id: line
                objectName: "outOfDateText"
                Layout.fillWidth: true
                text: Texts.t("common.outOfDate")
                wrapMode: Text.Wrap
                font.pixelSize: Theme.textSm
            }
            UiButton {
                objectName: "outOfDateRetry"
                text: Texts.t("common.retry")
                onClicked: OutOfDateNotice.tryAgain()
            }
        }
    }
}
