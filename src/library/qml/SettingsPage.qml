import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Host
import Elmiro.Frame
import Elmiro.Catalogue
import Elmiro.Library

// The settings page: one column of sections, each control writing through its store.
Item {
    id: page
    objectName: "settingsPage"
    readonly property bool ready: true

    implicitHeight: column.implicitHeight

    SettingsController { id: controller }

    // A notification switch in its row; the switch waits while the system is asked.
    component NotifySwitchRow: SettingsRow {
        id: notifyRow
        property string which
        property bool on: false
        property bool asking: false
        signal toggled(bool wanted)
        ToggleSwitch {
            objectName: "notify_" + notifyRow.which
            Accessible.name: notifyRow.label
            on: notifyRow.on
            enabled: !notifyRow.asking
            onToggled: (wanted) => notifyRow.toggled(wanted)
        }
    }

    Component.onDestruction: LibraryBackup.clearMessage()

    Column {
        id: column
        width: Math.min(Theme.widthSettings, page.width)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 28

        PageHeader {
            width: parent.width
            bottomPadding: 0
            title: Texts.t("nav.settings")
        }

        SettingsSection {
            objectName: "sectionAppearance"
            width: parent.width
            title: Texts.t("settings.appearance")
            SettingsRow {
                first: true
                label: Texts.t("settings.theme")
                Row {
                    objectName: "themeChoice"
                    spacing: 2
                    Accessible.role: Accessible.Grouping
                    Accessible.name: Texts.t("settings.theme")
                    Repeater {
                        model: [{ value: "system", key: "settings.themeSystem", icon: "monitor" },
                                { value: "light", key: "settings.themeLight", icon: "sun" },
                                { value: "dark", key: "settings.themeDark", icon: "moon" }]
                        delegate: UiButton {
                            required property var modelData
                            objectName: "theme_" + modelData.value
                            size: "sm"
                            variant: "ghost"
                            iconName: modelData.icon
                            text: Texts.t(modelData.key)
                            pressedLook: Settings.theme === modelData.value
                            choice: true
                            onClicked: Settings.theme = modelData.value
                        }
                    }
                }
            }
            SettingsRow {
                objectName: "textSizeRow"
                label: Texts.t("settings.textSize")
                hint: Texts.t("settings.textSizeHint")
                Row {
                    spacing: 4
                    IconButton {
                        objectName: "textSizeSmaller"
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: "minus"
                        label: Texts.t("settings.textSizeSmaller")
                        enabled: TextScale.canShrink
                        onClicked: TextScale.shrink()
                    }
                    UiText {
                        objectName: "textSizeValue"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 56
                        horizontalAlignment: Text.AlignHCenter
                        font.weight: Font.DemiBold
                        text: Texts.t("settings.textSizeValue", { percent: TextScale.percent })
                        Accessible.role: Accessible.StaticText
                        Accessible.name: Texts.t("settings.textSize") + ": " + text
                    }
                    IconButton {
                        objectName: "textSizeLarger"
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: "plus"
                        label: Texts.t("settings.textSizeLarger")
                        enabled: TextScale.canEnlarge
                        onClicked: TextScale.enlarge()
                    }
                    UiButton {
                        objectName: "textSizeReset"
                        anchors.verticalCenter: parent.verticalCenter
                        size: "sm"
                        variant: "ghost"
                        visible: TextScale.percent !== 100
                        text: Texts.t("settings.textSizeReset")
                        onClicked: TextScale.reset()
                    }
                }
            }
        }

        SettingsSection {
            objectName: "sectionLanguage"
            width: parent.width
            title: Texts.t("settings.language")
            SettingsRow {
                first: true
                label: Texts.t("settings.uiLanguage")
                UiButton {
                    id: uiLanguageButton
                    objectName: "uiLanguageButton"
                    readonly property var names: ({ uk: "Українська", ru: "Русский", en: "English" })
                    size: "sm"
                    text: names[Settings.uiLanguage] || ""
                    trailingIconName: "chevron-down"
                    Accessible.role: Accessible.ComboBox
                    Accessible.name: Texts.t("settings.uiLanguage")
                    Accessible.description: text
                    onClicked: uiLanguageMenu.visible ? uiLanguageMenu.close() : uiLanguageMenu.open()

                    Popup {
                        id: uiLanguageMenu
                        objectName: "uiLanguageMenu"
                        y: uiLanguageButton.height + 4
                        x: uiLanguageButton.width - width
                        padding: 6
                        background: Rectangle {
                            radius: Theme.radiusLg
                            color: Theme.surface
                            border.width: 1
                            border.color: Theme.line
                        }
                        contentItem: Column {
                            spacing: 2
                            Repeater {
                                model: [{ code: "uk", name: uiLanguageButton.names.uk },
                                        { code: "ru", name: uiLanguageButton.names.ru },
                                        { code: "en", name: uiLanguageButton.names.en }]
                                // A choice closes the menu.
                                onItemAdded: (index, item) => item.triggered.connect(uiLanguageMenu.close)
                                delegate: UiMenuItem {
                                    required property var modelData
                                    objectName: "uiLanguage_" + modelData.code
                                    width: 180
                                    text: modelData.name
                                    choice: true
                                    selected: Settings.uiLanguage === modelData.code
                                    onTriggered: Settings.uiLanguage = modelData.code
                                }
                            }
                        }
                    }
                }
            }
            SettingsRow {
                label: Texts.t("settings.contentLanguages")
                hint: Texts.t("settings.contentLanguagesHint")
                Repeater {
                    model: ["uk", "ru", "en"]
                    delegate: UiButton {
                        required property string modelData
                        readonly property bool chosen: Array.from(Settings.contentLanguages).indexOf(modelData) >= 0
                        objectName: "contentLanguage_" + modelData
                        size: "sm"
                        variant: "ghost"
                        iconName: chosen ? "check" : ""
                        text: Texts.t("languages." + modelData)
                        pressedLook: chosen
                        choice: true
                        enabled: Shell.canToggleContentLanguage(Settings.contentLanguages, modelData)
                        onClicked: Settings.toggleContentLanguage(modelData)
                    }
                }
            }
        }

        SettingsSection {
            objectName: "sectionHome"
            width: parent.width
            title: Texts.t("settings.home")
            SettingsRow {
                objectName: "showShortsRow"
                first: true
                visible: controller.hasShortsCategory
                height: visible ? implicitHeight : 0
                label: Texts.t("settings.showShorts")
                ToggleSwitch {
                    objectName: "showShortsSwitch"
                    Accessible.name: Texts.t("settings.showShorts")
                    on: Settings.homeShowShorts
                    onToggled: (wanted) => Settings.homeShowShorts = wanted
                }
            }
            SettingsRow {
                first: !controller.hasShortsCategory
                label: Texts.t("settings.showRandomFind")
                ToggleSwitch {
                    objectName: "showRandomFindSwitch"
                    Accessible.name: Texts.t("settings.showRandomFind")
                    on: Settings.homeShowRandomFind
                    onToggled: (wanted) => Settings.homeShowRandomFind = wanted
                }
            }
        }

        SettingsSection {
            objectName: "sectionPlayer"
            width: parent.width
            title: Texts.t("settings.player")
            SettingsRow {
                first: true
                label: Texts.t("settings.autoFloat")
                hint: Texts.t("settings.autoFloatHint")
                ToggleSwitch {
                    objectName: "autoFloatSwitch"
                    Accessible.name: Texts.t("settings.autoFloat")
                    on: Settings.autoFloat
                    onToggled: (wanted) => Settings.autoFloat = wanted
                }
            }
        }

        SettingsSection {
            objectName: "sectionNotifications"
            width: parent.width
            title: Texts.t("settings.notifications")
            NotifySwitchRow {
                first: true
                which: "newVideos"
                label: Texts.t("settings.notifyNewVideos")
                on: controller.notifications.newVideos
                asking: controller.askingPermission
                onToggled: (wanted) => controller.setNotification(which, wanted)
            }
            NotifySwitchRow {
                which: "live"
                label: Texts.t("settings.notifyLive")
                on: controller.notifications.live
                asking: controller.askingPermission
                onToggled: (wanted) => controller.setNotification(which, wanted)
            }
            NotifySwitchRow {
                which: "tags"
                label: Texts.t("settings.notifyTags")
                hint: controller.notifyTagsHint
                on: controller.notifications.tags
                asking: controller.askingPermission
                onToggled: (wanted) => controller.setNotification(which, wanted)
            }
            Item {
                width: parent.width
                height: note.implicitHeight + 24
                Rectangle { width: parent.width; height: 1; color: Theme.line }
                UiText {
                    id: note
                    objectName: "notifyNote"
                    x: 16
                    y: 12
                    width: parent.width - 32
                    text: controller.notifyNote
                    color: controller.notifyDenied ? (Theme.dark ? "#f87171" : "#dc2626") : Theme.fg3
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
            }
        }

        SettingsSection {
            id: hiddenSection
            objectName: "sectionHiddenChannels"
            width: parent.width
            title: Texts.t("settings.hiddenChannels")
            SettingsRow {
                first: true
                visible: Library.hiddenChannelsCount === 0
                height: visible ? implicitHeight : 0
                label: Texts.t("settings.noHiddenChannels")
                hint: Texts.t("settings.hiddenChannelsHint")
            }
            Repeater {
                model: controller.hiddenChannels
                delegate: SettingsRow {
                    id: hiddenRow
                    required property channel modelData
                    required property int index
                    objectName: "hiddenChannel_" + modelData.id
                    first: index === 0
                    label: modelData.title
                    UiButton {
                        size: "sm"
                        text: Texts.t("channels.unhide")
                        onClicked: Library.toggleHiddenChannel(hiddenRow.modelData.id)
                    }
                }
            }
        }

        SettingsSection {
            objectName: "sectionData"
            width: parent.width
            title: Texts.t("settings.data")
            SettingsRow {
                first: true
                label: Texts.t("settings.backup")
                hint: LibraryBackup.message.length > 0 ? LibraryBackup.message : Texts.t("settings.backupHint")
                hintColor: LibraryBackup.messageIsError ? (Theme.dark ? "#f87171" : "#dc2626") : Theme.fg2
                UiButton {
                    objectName: "backupExport"
                    size: "sm"
                    text: Texts.t("settings.backupExport")
                    enabled: LibraryBackup.canExport && !LibraryBackup.busy
                    onClicked: LibraryBackup.exportToFile()
                }
                UiButton {
                    objectName: "backupImport"
                    size: "sm"
                    text: Texts.t("settings.backupImport")
                    enabled: !LibraryBackup.busy
                    onClicked: LibraryBackup.importFromFile()
                }
            }
            SettingsRow {
                label: Texts.t("settings.history")
                hint: Texts.t("settings.historyHint")
                UiButton {
                    objectName: "clearHistory"
                    size: "sm"
                    text: Texts.t("library.clearHistory")
                    enabled: controller.canClearHistory
                    onClicked: Library.clearHistory()
                }
            }
            SettingsRow {
                label: Texts.t("settings.clearData")
                hint: controller.clearDataHint
                ArmButton {
                    objectName: "clearData"
                    restText: Texts.t("settings.clearData")
                    armedText: Texts.t("settings.clearConfirm")
                    armed: controller.clearArmed
                    onClicked: controller.pressClearData()
                    onDisarm: controller.disarmClearData()
                }
            }
        }

        Column {
            width: parent.width
            spacing: 12
            SettingsSection {
                objectName: "sectionAbout"
                width: parent.width
                title: Texts.t("settings.about")
                SettingsRow {
                    first: true
                    label: "Elmiro"
                    UiText {
                        objectName: "appVersion"
                        text: Session.appVersion.length > 0
                              ? Texts.t("settings.version") + " " + Session.appVersion : ""
                        color: Theme.fg2
                        font.pixelSize: 13
                    }
                }
                Loader {
                    objectName: "updateRowMount"
                    width: parent.width
                    source: Shell.mount("settingsUpdateRow")
                }
                Loader {
                    objectName: "feedbackRowMount"
                    width: parent.width
                    source: Shell.mount("settingsFeedbackRow")
                }
                SettingsRow {
                    label: Texts.t("settings.legal")
                    hint: Texts.t("settings.legalHint")
                    UiButton {
                        objectName: "legalOpen"
                        size: "sm"
                        variant: "link"
                        text: Texts.t("settings.legalOpen")
                        onClicked: Router.push("/legal")
                    }
                }
            }
            UiText {
                objectName: "youtubeNotice"
                x: 4
                width: parent.width - 8
                text: Texts.t("settings.youtubeNotice")
                color: Theme.fg3
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }
    }
}
