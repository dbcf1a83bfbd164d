import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Elmiro.Frame
import Elmiro.Catalogue
import Elmiro.Library
import Elmiro.Browse

// Every video of a recent period, newest first, with the scheduled broadcasts on top
// when the viewer wants them.
Column {
    id: page
    objectName: "newVideosPage"

    // The address gives the period and the switch once per visit.
    NewVideosPageModel {
        id: pageModel
        periodParam: Router.queryValue("period")
        typeParam: Router.queryValue("type")
    }

    ColumnLayout {
        width: page.width
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            PageHeader {
                Layout.fillWidth: true
                title: Texts.t("nav.new")
            }
            TextField {
                id: searchBox
                objectName: "scopedSearch"
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: page.width < 640 ? page.width : 256
                implicitHeight: 32
                leftPadding: 32
                rightPadding: text.length > 0 ? 30 : 10
                placeholderText: Texts.t("search.inNew")
                placeholderTextColor: Theme.fg3
                color: Theme.fg
                font.pixelSize: 13
                inputMethodHints: Qt.ImhNoPredictiveText
                Accessible.name: placeholderText
                background: Rectangle {
                    radius: Theme.radiusMd
                    color: Theme.surface2
                    border.width: searchBox.activeFocus ? 1 : 0
                    border.color: Theme.accent
                }
                onTextEdited: searchDelay.restart()
                Keys.onEscapePressed: (event) => {
                    if (text.length === 0) {
                        event.accepted = false
                        return
                    }
                    clear()
                    searchDelay.stop()
                    pageModel.searchText = ""
                }
                Timer {
                    id: searchDelay
                    interval: 300
                    onTriggered: pageModel.searchText = searchBox.text.trim()
                }
                Icon {
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    name: "search"
                    size: 15
                    color: Theme.fg3
                }
                IconButton {
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20; height: 20
                    iconSize: 14
                    visible: searchBox.text.length > 0
                    iconName: "x"
                    label: Texts.t("search.clear")
                    onClicked: {
                        searchBox.clear()
                        searchDelay.stop()
                        pageModel.searchText = ""
                    }
                }
            }
        }

        // Tabs and the switches beside them, over a hairline.
        Item {
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            implicitHeight: Math.max(tabs.implicitHeight, switches.implicitHeight) + 9
            TabStrip {
                id: tabs
                objectName: "periodTabs"
                width: parent.width - switches.width - 16
                label: Texts.t("newVideos.period")
                tabs: pageModel.periods
                selected: String(pageModel.period)
                onChosen: (key) => pageModel.period = Number(key)
            }
            Row {
                id: switches
                anchors.right: parent.right
                spacing: 6
                SwitchChip {
                    objectName: "unwatchedSwitch"
                    text: Texts.t("filters.unwatched")
                    hint: Texts.t("filters.unwatchedHint")
                    checked: Settings.unwatchedOnly
                    onToggled: Settings.unwatchedOnly = checked
                }
                SwitchChip {
                    objectName: "upcomingSwitch"
                    text: Texts.t("filters.upcoming")
                    hint: Texts.t("filters.upcomingHint")
                    checked: pageModel.showUpcoming
                    onToggled: pageModel.chooseUpcoming(checked)
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.line
            }
        }

        FilterBar {
            objectName: "filterBar"
            Layout.fillWidth: true
            Layout.bottomMargin: 24
            filters: pageModel.filters
            noUnwatched: true
            noUpcoming: true
            onChanged: (next) => pageModel.filters = next
        }
    }

    Feed {
        width: page.width
        query: pageModel.feedQuery
        hideWatched: Settings.unwatchedOnly
        upcomingFirst: pageModel.showUpcoming
        empty: pageModel.searching ? searchEmpty : periodEmpty
    }
    Component {
        id: searchEmpty
        EmptyState {
            iconName: "search"
            title: Texts.t("search.scopedEmpty")
            hint: Texts.t("search.scopedEmptyHint")
        }
    }
    Component {
        id: periodEmpty
        EmptyState {
            objectName: "newEmpty"
            iconName: "calendar-clock"
            title: Texts.t("newVideos.empty")
            hint: Texts.t("newVideos.emptyHint")
        }
    }
}
