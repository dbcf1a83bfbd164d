import QtQuick
import Elmiro.Frame
import Elmiro.Catalogue
import Elmiro.Library
import Elmiro.Browse

// The home page: continue watching, the editors' collections, the section rows.
Column {
    id: page
    objectName: "homePage"

    readonly property int view: pageModel.view
    readonly property bool ready: view !== HomePageModel.Loading

    // The rows of the window's first screen build their cards at once (a row is at least
    // 290 px tall); the others once the first frame is on screen and they come within a
    // screen of the visible part.
    readonly property int rowsAtOnce: Math.ceil((page.Window.contentItem ? page.Window.contentItem.height : 0) / 290)
    readonly property Flickable scroller: Shell.scroller as Flickable
    // How far down the rows' column the cards are wanted.
    readonly property real reach: scroller ? scroller.contentY + 2 * scroller.height - rows.y : Infinity
    readonly property int continueRows: pageModel.continueVideos.length > 0 ? 1 : 0

    HomePageModel { id: pageModel }

    PageHeader {
        width: page.width
        title: Texts.t("nav.home")
        namesWindow: false
    }

    SavedDataNotice {
        width: page.width
        visible: OutOfDateNotice.shown && page.view === HomePageModel.Rows
    }

    Repeater {
        model: page.view === HomePageModel.Loading ? 2 : 0
        RowPlaceholder { width: page.width }
    }

    LoadErrorPanel {
        width: page.width
        visible: page.view === HomePageModel.Error
        onRetry: pageModel.retry()
    }

    EmptyState {
        objectName: "homeEmpty"
        width: page.width
        visible: page.view === HomePageModel.Empty
        iconName: "film"
        title: pageModel.catalogueEmpty ? Texts.t("home.catalogEmpty") : Texts.t("home.empty")
        hint: pageModel.catalogueEmpty ? Texts.t("home.catalogEmptyHint") : Texts.t("home.emptyHint")
    }

    Column {
        id: rows
        width: page.width
        visible: page.view === HomePageModel.Rows

        VideoRow {
            objectName: "row_continue"
            width: parent.width
            visible: pageModel.continueVideos.length > 0
            title: Texts.t("library.continueWatching")
            link: "/library?tab=continue"
            videos: pageModel.continueVideos
            continueActions: true
        }
        Repeater {
            model: pageModel.collections
            VideoRow {
                required property string key
                required property bool shown
                required title
                required link
                required videos
                required property int place
                objectName: "row_collection"
                width: parent.width
                visible: shown
                cardsAtOnce: page.continueRows + place < page.rowsAtOnce
                reach: page.reach
            }
        }
        Repeater {
            model: pageModel.sections
            VideoRow {
                required property string key
                required property bool shown
                required title
                required link
                required videos
                required property int place
                objectName: "row_" + key
                width: parent.width
                visible: shown
                cardsAtOnce: page.continueRows + pageModel.collections.shownCount + place
                             < page.rowsAtOnce
                reach: page.reach
            }
        }

        Loader {
            objectName: "randomFindMount"
            width: parent.width
            active: Settings.homeShowRandomFind
            sourceComponent: Column {
                spacing: 12
                bottomPadding: 36
                visible: find.hasVideo
                Accessible.role: Accessible.Grouping
                Accessible.name: Texts.t("home.randomFind")

                RandomFind { id: find }

                Row {
                    spacing: 12
                    UiText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Texts.t("home.randomFind")
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                    }
                    UiButton {
                        objectName: "anotherFind"
                        anchors.verticalCenter: parent.verticalCenter
                        size: "sm"
                        variant: "ghost"
                        iconName: "shuffle"
                        text: Texts.t("home.anotherFind")
                        enabled: !find.isFetching
                        onClicked: find.another()
                    }
                }
                Loader {
                    active: find.hasVideo
                    sourceComponent: VideoCard {
                        objectName: "randomFindCard"
                        width: 288
                        video: find.video
                    }
                }
            }
        }
    }
}
