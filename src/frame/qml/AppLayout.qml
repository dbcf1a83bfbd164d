import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Elmiro.Host
import Elmiro.Frame

// The application layout: sidebar, the scroll container with the sticky top bar, the
// page of the current route and the footer of a collapsed sidebar; the player, the undo
// notice and the dialogs above it.
Item {
    id: layout
    objectName: "appLayout"

    // A page that fills in after it loads says when it is done by a `ready` property;
    // any other page is ready once loaded. (Pages have no common type to name it on.)
    readonly property bool pageReady: page.status === Loader.Ready && page.item !== null
                                      && (page.item.ready === undefined || page.item.ready) // qmllint disable type
    readonly property int sideInset: LayoutState.compact ? 16 : 28

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Sidebar {
            objectName: "sidebar"
            visible: !LayoutState.collapsed
            Layout.preferredWidth: 240
            Layout.fillHeight: true
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Flickable {
                id: scroller
                objectName: "appScroller"
                anchors.fill: parent
                contentWidth: width
                contentHeight: content.height
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ThinScrollBar {}
                Component.onCompleted: Shell.scrollWith(scroller, topBar.height)

                Column {
                    id: content
                    width: scroller.width
                    topPadding: topBar.height

                    Item {
                        id: pageArea
                        objectName: "pageArea"
                        width: Math.min(1500, parent.width - 2 * layout.sideInset)
                        x: (parent.width - width) / 2
                        // At least the visible height, so a collapsed sidebar's footer ends the window.
                        height: Math.max(24 + (page.item ? (page.item as Item).implicitHeight : 0) + 48,
                                         scroller.height - topBar.height - (footer.visible ? footer.height : 0))

                        Loader {
                            id: page
                            objectName: "page"
                            y: 24
                            width: parent.width
                            source: Shell.pageFor(Router.routeName)
                            Connections {
                                target: Router
                                function onEntityChanged() { page.active = false; page.active = true }
                            }
                        }
                    }

                    Column {
                        id: footer
                        objectName: "collapsedFooter"
                        visible: LayoutState.collapsed
                        width: parent.width
                        Rectangle {
                            width: parent.width
                            height: 1
                            color: Theme.line
                        }
                        SidebarFooter {
                            x: layout.sideInset
                            width: parent.width - 2 * layout.sideInset
                        }
                    }
                }

                Connections {
                    target: Router
                    function onLocationChanged() {
                        scrollAnimation.stop()
                        scroller.contentY = 0
                    }
                }
                ScrollFollower {
                    id: scrollAnimation
                    flickable: scroller
                }
            }

            TopBar {
                id: topBar
                objectName: "topBar"
                width: parent.width
                z: 30
            }
        }
    }

    // The player, the undo notice and the dialogs are not part of the first page: they
    // are built once the window's first frame is on screen, between the frames that
    // follow, and take over whatever state they find when they are complete.
    Loader {
        objectName: "playerMount"
        anchors.fill: parent
        active: Session.shown
        asynchronous: true
        source: Shell.mount("player")
    }

    Loader {
        objectName: "undoNoticeMount"
        anchors.fill: parent
        z: 50
        active: Session.shown
        asynchronous: true
        source: Shell.mount("undoNotice")
    }

    Loader {
        objectName: "dialogsMount"
        anchors.fill: parent
        z: 60
        active: Session.shown
        asynchronous: true
        source: Shell.mount("dialogs")
    }

    Loader {
        objectName: "updateDialogMount"
        anchors.fill: parent
        z: 70
        active: Session.shown
        asynchronous: true
        source: Shell.mount("updateDialog")
    }
}
