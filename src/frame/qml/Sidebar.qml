pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Elmiro.Host
import Elmiro.Frame

// The sidebar: drag header with the collapse toggle, brand line, navigation, update
// note, settings and the footer.
Rectangle {
    id: sidebar
    color: Theme.sidebar

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: Theme.line
        z: 1
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.rightMargin: 1
        spacing: 0

        Item {
            objectName: "sidebarHeader"
            Layout.fillWidth: true
            Layout.preferredHeight: 52
            MouseArea {
                objectName: "sidebarDragRegion"
                anchors.fill: parent
                onPressed: Shell.startDragging()
            }
            CollapseToggle {
                objectName: "sidebarCollapseToggle"
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        RowLayout {
            objectName: "brandLine"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 16
            spacing: 10

            Image {
                objectName: "logo"
                Layout.preferredWidth: 36
                Layout.preferredHeight: 36
                source: "qrc:/logo.png"
                // At its shown size on this screen, as the credit artwork in the footer.
                sourceSize.width: Math.round(36 * Screen.devicePixelRatio)
                sourceSize.height: Math.round(36 * Screen.devicePixelRatio)
                smooth: true
            }
            ColumnLayout {
                spacing: 0
                Layout.fillWidth: true
                UiText {
                    objectName: "brandName"
                    text: "Elmiro"
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    lineHeight: 20
                }
                UiText {
                    objectName: "tagline"
                    Layout.fillWidth: true
                    text: Texts.t("app.tagline")
                    color: Theme.fg3
                    font.pixelSize: 12
                    lineHeight: 16
                    elide: Text.ElideRight
                }
            }
            Rectangle {
                visible: Session.isDemo
                Layout.alignment: Qt.AlignVCenter
                implicitHeight: 18
                implicitWidth: demoText.implicitWidth + 10
                radius: Theme.radiusSm
                color: Theme.accentSoft
                UiText {
                    id: demoText
                    objectName: "demoBadge"
                    anchors.centerIn: parent
                    text: Texts.t("app.demoBadge")
                    font.capitalization: Font.AllUppercase
                    color: Theme.accent
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.4
                    lineHeight: 14
                }
            }
        }

        Flickable {
            objectName: "mainNavigation"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: nav.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Accessible.role: Accessible.List
            Accessible.name: Texts.t("nav.main")
            ScrollBar.vertical: ThinScrollBar {}

            Column {
                id: nav
                x: 10
                width: parent.width - 20
                spacing: 2

                Repeater {
                    model: [
                        { key: "home", address: "/", icon: "house" },
                        { key: "new", address: "/new", icon: "clock" },
                        { key: "live", address: "/live", icon: "radio" },
                        { key: "categories", address: "/categories", icon: "layout-grid" },
                        { key: "topics", address: "/topics", icon: "hash" },
                        { key: "channels", address: "/channels", icon: "tv" },
                        { key: "people", address: "/people", icon: "mic" },
                        { key: "random", address: "/random", icon: "dices" }
                    ]
                    delegate: SidebarItem {
                        required property var modelData
                        objectName: "nav_" + modelData.key
                        width: nav.width
                        label: Texts.t("nav." + modelData.key)
                        iconName: modelData.icon
                        address: modelData.address
                        exact: modelData.key === "home"
                    }
                }
                Item {
                    width: nav.width
                    height: 13
                    Rectangle {
                        objectName: "navSeparator"
                        anchors.verticalCenter: parent.verticalCenter
                        x: 8
                        width: parent.width - 16
                        height: 1
                        color: Theme.line
                    }
                }
                SidebarItem {
                    objectName: "nav_library"
                    width: nav.width
                    label: Texts.t("nav.library")
                    iconName: "library"
                    address: "/library"
                }
            }
        }

        Loader {
            objectName: "updateNoteMount"
            Layout.fillWidth: true
            source: Shell.mount("updateNote")
        }

        SidebarItem {
            objectName: "nav_settings"
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.topMargin: 6
            Layout.bottomMargin: 6
            label: Texts.t("nav.settings")
            iconName: "settings"
            address: "/settings"
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.line
        }
        SidebarFooter {
            objectName: "sidebarFooter"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
        }
    }
}
