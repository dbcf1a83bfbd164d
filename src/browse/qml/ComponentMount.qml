pragma ComponentBehavior: Bound

import QtQuick

// Makes an element from a component as a Loader does, but in the component's own creation
// context, so a component of a `pragma ComponentBehavior: Bound` file can be given (Qt 6.4
// refuses to make one in a Loader's context). The element is made when the mount is
// complete and again whenever the component or `active` changes; the previous one is taken
// out and destroyed. The element takes the mount's width (with `fillWidth`, else the mount
// takes the element's), and the mount takes the element's height.
FocusScope {
    id: mount
    property Component sourceComponent
    property bool active: true
    property bool fillWidth: true
    // The element made, or null; set by the mount only.
    property Item item: null
    property bool complete: false

    implicitWidth: mount.item ? mount.item.width : 0
    implicitHeight: mount.item ? mount.item.height : 0

    function remake() {
        const previous = mount.item
        mount.item = null
        if (previous) {
            previous.visible = false
            previous.parent = null
            previous.destroy()
        }
        if (!mount.active || !mount.sourceComponent)
            return
        mount.item = mount.fillWidth
            ? mount.sourceComponent.createObject(mount, { width: Qt.binding(() => mount.width) })
            : mount.sourceComponent.createObject(mount)
    }
    onSourceComponentChanged: if (mount.complete) mount.remake()
    onActiveChanged: if (mount.complete) mount.remake()
    Component.onCompleted: {
        mount.complete = true
        mount.remake()
    }
}
