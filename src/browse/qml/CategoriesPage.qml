pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame
import Elmiro.Catalogue
import Elmiro.Browse

// Every category as a tile, by the editors' order.
Column {
    id: page
    objectName: "categoriesPage"

    readonly property int columnCount: Math.max(1, Math.floor((width + 12) / (260 + 12)))
    readonly property real tileWidth: (width - (columnCount - 1) * 12) / columnCount

    CategoriesPageModel { id: pageModel }

    BrowseHeader {
        width: page.width
        title: Texts.t("nav.categories")
        description: Texts.t("categories.disclosure")
    }
    SavedDataNotice {
        width: page.width
    }
    QueryView {
        width: page.width
        query: pageModel.query
        isEmpty: pageModel.categories.length === 0
        loading: Grid {
            columns: page.columnCount
            spacing: 12
            Repeater {
                model: 12
                Skeleton { width: page.tileWidth; height: 56; radius: 16 }
            }
        }
        empty: EmptyState {
            iconName: "folder-open"
            title: Texts.t("categories.empty")
        }
        content: Grid {
            objectName: "categoryTiles"
            columns: page.columnCount
            spacing: 12
            Repeater {
                model: pageModel.categories
                AbstractButton {
                    id: tile
                    required property categoryTile modelData
                    objectName: "categoryTile_" + tile.modelData.slug
                    width: page.tileWidth
                    height: 56
                    hoverEnabled: true
                    focusPolicy: Qt.TabFocus
                    scale: down ? 0.99 : 1
                    Accessible.role: Accessible.Link
                    Accessible.name: tile.modelData.title
                    onClicked: Router.push(tile.modelData.link)
                    background: Rectangle {
                        radius: 16
                        color: tile.hovered ? Theme.surface2 : Theme.surface
                        border.width: 1
                        border.color: Theme.line
                    }
                    // Its parts are named, so it is made with the control rather than deferred.
                    contentItem: Item { // qmllint disable deferred-property-id
                        Rectangle {
                            id: iconBox
                            x: 10
                            anchors.verticalCenter: parent.verticalCenter
                            width: 36; height: 36
                            radius: 10
                            color: Theme.accentSoft
                            Icon {
                                anchors.centerIn: parent
                                name: tile.modelData.icon
                                size: 18
                                color: Theme.accent
                            }
                        }
                        UiText {
                            anchors.left: iconBox.right
                            anchors.leftMargin: 12
                            anchors.right: chevron.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: tile.modelData.title
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }
                        Icon {
                            id: chevron
                            anchors.right: parent.right
                            anchors.rightMargin: tile.hovered ? 12 : 14
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron-right"
                            size: 16
                            color: Theme.fg3
                            Behavior on anchors.rightMargin { NumberAnimation { duration: Theme.transitionMs } }
                        }
                    }
                    FocusRing { target: tile }
                }
            }
        }
    }
}
