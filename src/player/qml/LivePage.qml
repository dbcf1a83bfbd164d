pragma ComponentBehavior: Bound
import QtQuick
import Elmiro.Frame
import Elmiro.Browse
import Elmiro.Player

// Live broadcasts: the television channel and live videos, then the scheduled ones.
Column {
    id: page
    objectName: "livePage"
    spacing: 0

    readonly property int columns: Math.max(1, Math.floor((width + 20) / (210 + 20)))
    readonly property real cardWidth: (width - (columns - 1) * 20) / columns

    LivePageModel {
        id: state_
        videoLanguages: Settings.contentLanguages
        interfaceLanguage: Texts.language
    }

    PageHeader {
        width: page.width
        title: Texts.t("nav.live")
    }

    Column {
        objectName: "liveNow"
        visible: state_.showNow
        width: page.width
        spacing: 12
        bottomPadding: 36
        UiText {
            text: Texts.t("live.now")
            color: Theme.fg
            font.pixelSize: 17
            font.weight: Font.DemiBold
        }
        Flow {
            width: parent.width
            spacing: 20
            Repeater {
                model: state_.channels
                TvChannelCard {
                    required property var modelData
                    channel: modelData
                    width: page.cardWidth
                }
            }
            Repeater {
                model: state_.liveVideos
                VideoCard {
                    required property var modelData
                    video: modelData
                    width: page.cardWidth
                }
            }
            CardPlaceholder {
                visible: state_.showPlaceholder
                width: page.cardWidth
            }
        }
    }

    Column {
        objectName: "liveUpcoming"
        visible: state_.showUpcoming
        width: page.width
        spacing: 12
        bottomPadding: 36
        UiText {
            text: Texts.t("live.upcoming")
            color: Theme.fg
            font.pixelSize: 17
            font.weight: Font.DemiBold
        }
        Flow {
            width: parent.width
            spacing: 20
            Repeater {
                model: state_.upcomingVideos
                VideoCard {
                    required property var modelData
                    video: modelData
                    width: page.cardWidth
                }
            }
        }
    }

    EmptyState {
        objectName: "liveEmpty"
        visible: state_.showEmpty
        width: page.width
        iconName: "radio"
        title: Texts.t("live.empty")
        hint: Texts.t("live.emptyHint")
    }
}
