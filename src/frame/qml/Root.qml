import QtQuick
import Elmiro.Host
import Elmiro.Frame

// The content of every window: the floating page outside the layout, the gate in front
// of the layout while it is closed, otherwise the layout.
Rectangle {
    id: root
    objectName: "root"
    color: Theme.bg

    // Background work runs whatever the gate's state.
    Loader {
        objectName: "watchersMount"
        source: Shell.mount("watchers")
    }

    // Main window only: above the consent screen as above the layout.
    Loader {
        id: storageNotice
        objectName: "storageNoticeMount"
        width: parent.width
        z: 80
        active: Session.isMain && StorageHealth.shown
        sourceComponent: StorageNotice {}
    }

    Loader {
        id: outside
        objectName: "outsideLayout"
        anchors.fill: parent
        active: !Router.inLayout
        source: active ? Shell.pageFor(Router.routeName) : ""
    }

    Loader {
        id: gate
        objectName: "gateMount"
        anchors.fill: parent
        anchors.topMargin: storageNotice.item ? storageNotice.height : 0
        active: Router.inLayout && !Shell.gateOpen
        source: Shell.gateScreen
    }

    Loader {
        id: layout
        objectName: "layoutMount"
        anchors.fill: parent
        anchors.topMargin: storageNotice.item ? storageNotice.height : 0
        active: Router.inLayout && Shell.gateOpen
        sourceComponent: AppLayout {}
    }

    Binding {
        target: Session
        property: "pageReady"
        value: outside.status === Loader.Ready
               || gate.status === Loader.Ready
               || (layout.item !== null && (layout.item as AppLayout).pageReady)
    }
}
