import QtQuick
import QtQml.Models
import Elmiro.Frame
import Elmiro.Catalogue
import Elmiro.Library
import Elmiro.Browse

// The home page: continue watching, the editors' collections, the section rows.
Column {
    id: page
    objectName: "homePage"

    readonly property var sections: [Library.favoriteChannelsCount, Browse.homeSections()][1]
    readonly property var sectionStates: {
        const out = []
        for (let i = 0; i < sectionQueries.count; ++i) {
            const q = sectionQueries.objectAt(i)
            if (!q)
                continue
            out.push({ status: q.status, isFetching: q.isFetching, runs: q.enabled,
                       videoCount: q.data ? q.data.length : 0 })
        }
        return out
    }
    readonly property var continueIds: [Library.progressCount, Library.revision, Browse.continueIds()][2]
    readonly property var continueVideos: continueQuery.status === "success"
                                          ? Browse.inIdOrder(continueQuery.data, continueIds) : []
    readonly property var visibleKeys: [Settings.homeShowShorts, Browse.visibleSections(sectionStates)][1]
    readonly property string view: sectionQueries.count < sections.length ? "loading"
                                 : Browse.homeView(sectionStates, visibleKeys.length > 0 || continueVideos.length > 0)
    readonly property bool ready: view !== "loading"

    Instantiator {
        id: sectionQueries
        model: page.sections
        delegate: CatalogueQuery {
            required property var modelData
            name: "videos"
            params: modelData.params
            enabled: modelData.runs
        }
    }
    CatalogueQuery {
        id: continueQuery
        name: "videos-by-ids"
        params: page.continueIds
        enabled: page.continueIds.length > 0
    }
    CatalogueQuery {
        id: collections
        name: "collections"
        params: true
    }
    CatalogueQuery {
        id: channels
        name: "channels"
    }

    PageHeader {
        width: page.width
        title: Texts.t("nav.home")
    }

    Repeater {
        model: page.view === "loading" ? 2 : 0
        RowPlaceholder { width: page.width }
    }

    LoadErrorPanel {
        width: page.width
        visible: page.view === "error"
        onRetry: {
            for (let i = 0; i < sectionQueries.count; ++i)
                sectionQueries.objectAt(i).refetch()
        }
    }

    EmptyState {
        objectName: "homeEmpty"
        width: page.width
        visible: page.view === "empty"
        readonly property bool catalogueEmpty: channels.status === "success" && channels.data.length === 0
        iconName: "film"
        title: catalogueEmpty ? Texts.t("home.catalogEmpty") : Texts.t("home.empty")
        hint: catalogueEmpty ? Texts.t("home.catalogEmptyHint") : Texts.t("home.emptyHint")
    }

    Column {
        width: page.width
        visible: page.view === "rows"

        VideoRow {
            objectName: "row_continue"
            width: parent.width
            visible: page.continueVideos.length > 0
            title: Texts.t("library.continueWatching")
            link: "/library?tab=continue"
            videos: page.continueVideos
            continueActions: true
        }
        Repeater {
            model: collections.status === "success" ? collections.data : []
            Item {
                id: collectionRow
                required property var modelData
                width: parent.width
                height: collectionView.visible ? collectionView.implicitHeight : 0
                CatalogueQuery {
                    id: collectionQuery
                    name: "collection"
                    params: collectionRow.modelData.slug
                }
                VideoRow {
                    id: collectionView
                    objectName: "row_collection"
                    width: parent.width
                    readonly property var items: collectionQuery.status === "success" && collectionQuery.data
                                                 ? collectionQuery.data.videos.slice(0, 14) : []
                    visible: items.length > 0
                    title: collectionRow.modelData.title
                    link: "/collections/" + collectionRow.modelData.slug
                    videos: items
                }
            }
        }
        Repeater {
            model: page.sections
            VideoRow {
                required property var modelData
                required property int index
                // Read through the states so the row follows its query's updates.
                readonly property var query: (page.sectionStates, sectionQueries.objectAt(index))
                readonly property bool shown: page.visibleKeys.indexOf(modelData.key) >= 0
                objectName: "row_" + modelData.key
                width: parent.width
                visible: shown
                title: Texts.t(modelData.titleKey)
                link: modelData.link
                videos: !shown || !query || !query.data ? []
                      : modelData.key === "upcoming" ? Browse.upcomingOrder(query.data) : query.data
            }
        }

        Loader {
            objectName: "randomFindMount"
            width: parent.width
            active: Settings.homeShowRandomFind
            sourceComponent: Column {
                spacing: 12
                bottomPadding: 36
                visible: find.video !== undefined && find.video !== null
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
                    active: find.video !== undefined && find.video !== null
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
