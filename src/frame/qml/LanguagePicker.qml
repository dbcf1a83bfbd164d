pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Elmiro.Frame

// The video-language picker. Its menu stays open while languages are switched; the
// only chosen language cannot be switched off.
AbstractButton {
    id: control
    implicitHeight: 32
    implicitWidth: row.implicitWidth + 20
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.name: Texts.t("languages.contentLabel")
    Accessible.role: Accessible.ButtonMenu
    Accessible.description: Shell.contentLanguagesSummary
    Accessible.onPressAction: control.clicked()
    UiToolTip { text: Texts.t("languages.contentLabel"); shown: control.hovered && !menu.visible }
    onClicked: menu.visible ? menu.close() : menu.open()

    background: Rectangle {
        radius: Theme.radiusMd
        color: control.hovered || menu.visible ? Theme.surface2 : "transparent"
    }
    // Its parts are named, so it is made with the control rather than deferred.
    contentItem: Item { // qmllint disable deferred-property-id
        RowLayout {
            id: row
            anchors.centerIn: parent
            spacing: 6
            Icon { name: "languages"; size: 16; color: Theme.fg2 }
            UiText {
                Accessible.ignored: true
                objectName: "languageSummary"
                visible: !LayoutState.compact
                text: Shell.contentLanguagesSummary
                color: Theme.fg2
                font.pixelSize: 12
                font.weight: Font.Medium
            }
            Icon { name: "chevron-down"; size: 14; color: Theme.fg3 }
        }
    }

    Popup {
        id: menu
        objectName: "languageMenu"
        y: control.height + 6
        x: control.width - width
        padding: 6
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

        background: Rectangle {
            radius: Theme.radiusLg
            color: Theme.surface
            border.width: 1
            border.color: Theme.line
        }

        contentItem: Column {
            spacing: 2
            UiText {
                leftPadding: 8
                topPadding: 4
                bottomPadding: 4
                text: Texts.t("languages.contentLabel")
                color: Theme.fg3
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
            Repeater {
                model: ["uk", "ru", "en"]
                delegate: UiMenuItem {
                    required property string modelData
                    objectName: "contentLanguage_" + modelData
                    width: 200
                    enabled: Shell.canToggleContentLanguage(Settings.contentLanguages, modelData)
                    text: Texts.t("languages." + modelData)
                    choice: true
                    // A string list is an array in QML; qmllint 6.4 knows no array methods on it.
                    selected: Settings.contentLanguages.indexOf(modelData) >= 0 // qmllint disable type
                    onTriggered: Settings.toggleContentLanguage(modelData)
                }
            }
        }
    }
}
