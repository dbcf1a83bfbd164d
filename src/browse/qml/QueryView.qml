pragma ComponentBehavior: Bound

import QtQuick
import Elmiro.Browse

// A query's states: the loading element while it is pending, the load-error panel when
// it failed without data, the empty element when `isEmpty`, else the content. The pages'
// components read the pages' ids (their files are bound), so a mount makes them, not a
// Loader.
Item {
    id: view
    property var query
    property Component loading
    property Component empty
    property Component content
    property bool isEmpty: false

    readonly property int viewState: Browse.queryViewState(query ? query.status : QueryStatus.Pending,
                                                         query ? query.data !== undefined && query.data !== null : false,
                                                         isEmpty)

    implicitHeight: mount.implicitHeight
    ComponentMount {
        id: mount
        width: view.width
        sourceComponent: view.viewState === QueryViewState.Loading ? view.loading
                       : view.viewState === QueryViewState.Error ? errorPanel
                       : view.viewState === QueryViewState.Empty ? view.empty : view.content
    }
    Component {
        id: errorPanel
        LoadErrorPanel { onRetry: view.query.refetch() }
    }
}
