import QtQuick
import QtQuick.Layouts
import Elmiro.Host
import Elmiro.Frame

// Shown in the main window until the application shell takes its place.
Item {
    objectName: "startPage"

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12

        RowLayout {
            objectName: "brandLine"
            Layout.alignment: Qt.AlignHCenter
            spacing: 12

            Image {
                objectName: "logo"
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                source: "qrc:/logo.png"
                sourceSize: Qt.size(80, 80)
                smooth: true
            }
            ColumnLayout {
                spacing: 0
                UiText {
                    objectName: "brandName"
                    text: "Elmiro"
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                }
                UiText {
                    objectName: "tagline"
                    text: Texts.t("app.tagline")
                    color: Theme.fg3
                    font.pixelSize: 12
                }
            }
            Rectangle {
                visible: Session.isDemo
                Layout.preferredHeight: 20
                Layout.preferredWidth: demoText.implicitWidth + 12
                radius: Theme.radiusSm
                color: Theme.accentSoft
                UiText {
                    id: demoText
                    objectName: "demoBadge"
                    anchors.centerIn: parent
                    text: Texts.t("app.demoBadge")
                    color: Theme.accent
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    Component.onCompleted: Session.pageReady = true
}
