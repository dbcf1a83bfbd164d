pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Elmiro.Frame
import Elmiro.App

// The first-run consent: the document to agree to before the application opens.
Rectangle {
    id: screen
    objectName: "consentScreen"
    color: Theme.bg

    readonly property int sideInset: LayoutState.compact ? 16 : 28
    readonly property int columnWidth: Math.min(672, width - 2 * sideInset)

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            objectName: "consentDragStrip"
            Layout.fillWidth: true
            Layout.preferredHeight: 12
            MouseArea {
                anchors.fill: parent
                onPressed: Shell.startDragging()
            }
        }

        Flickable {
            id: scroller
            objectName: "consentScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: column.implicitHeight + 32
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ThinScrollBar {}
            Component.onCompleted: Shell.scrollWith(scroller, 0)

            ScrollFollower { flickable: scroller }

            ColumnLayout {
                id: column
                x: (scroller.width - width) / 2
                width: screen.columnWidth
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    spacing: 10

                    Image {
                        Layout.preferredWidth: 32
                        Layout.preferredHeight: 32
                        source: "qrc:/logo.png"
                        // At its shown size on this screen: nothing scales it when drawn.
                        sourceSize.width: Math.round(32 * Screen.devicePixelRatio)
                        sourceSize.height: Math.round(32 * Screen.devicePixelRatio)
                        smooth: true
                    }
                    ColumnLayout {
                        spacing: 0
                        UiText {
                            objectName: "consentBrandName"
                            text: "Elmiro"
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            lineHeight: 20
                        }
                        Text {
                            objectName: "consentTagline"
                            textFormat: Text.PlainText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            text: Texts.t("app.tagline")
                            color: Theme.fg3
                            font.pointSize: 11.5 * Theme.pointsPerPixel
                        }
                    }
                    Item { Layout.fillWidth: true }
                    Row {
                        objectName: "uiLanguageGroup"
                        spacing: 4
                        Accessible.role: Accessible.Grouping
                        Accessible.name: Texts.t("settings.uiLanguage")
                        Repeater {
                            model: [{ code: "uk", name: "Українська" },
                                    { code: "ru", name: "Русский" },
                                    { code: "en", name: "English" }]
                            delegate: UiButton {
                                required property var modelData
                                objectName: "uiLanguage_" + modelData.code
                                size: "sm"
                                variant: "ghost"
                                text: modelData.name
                                pressedLook: Settings.uiLanguage === modelData.code
                                choice: true
                                onClicked: Settings.uiLanguage = modelData.code
                            }
                        }
                    }
                }

                UiText {
                    objectName: "consentTitle"
                    Layout.fillWidth: true
                    Layout.topMargin: 32
                    text: Texts.t("legal.consentTitle")
                    Accessible.role: Accessible.Heading
                    font.pixelSize: 26
                    font.weight: Font.Bold
                    font.letterSpacing: -0.4
                    wrapMode: Text.Wrap
                }
                UiText {
                    objectName: "consentIntro"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.bottomMargin: 28
                    text: Texts.t("legal.consentIntro")
                    color: Theme.fg2
                    wrapMode: Text.Wrap
                }
                LegalDocumentView {
                    Layout.fillWidth: true
                    Layout.preferredHeight: implicitHeight
                }
            }
        }

        Rectangle {
            objectName: "consentBottomBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 72
            color: Theme.surface

            Rectangle {
                width: parent.width
                height: 1
                color: Theme.line
            }
            UiButton {
                objectName: "acceptButton"
                anchors.verticalCenter: parent.verticalCenter
                x: (parent.width - screen.columnWidth) / 2 + screen.columnWidth - width
                variant: "primary"
                size: "lg"
                text: Texts.t("legal.accept")
                onClicked: Consent.accept()
            }
        }
    }
}
