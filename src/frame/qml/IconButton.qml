import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame

// A 32 px square button with a line icon; its label is both its accessible name and
// its tooltip.
AbstractButton {
    id: control
    property string iconName
    property string label
    property int iconSize: 18
    property color iconColor: hovered ? Theme.fg : Theme.fg2

    implicitWidth: 32
    implicitHeight: 32
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    opacity: enabled ? 1 : 0.35
    Accessible.name: label
    Accessible.role: Accessible.Button

    background: Rectangle {
        radius: Theme.radiusMd
        color: control.hovered || control.down ? Theme.surface2 : "transparent"
        Behavior on color { ColorAnimation { duration: Theme.transitionMs; easing: Theme.easing } }
    }
    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            name: control.iconName
            size: control.iconSize
            color: control.iconColor
        }
    }

    ToolTip.text: label
    ToolTip.visible: hovered && label.length > 0
    ToolTip.delay: 500

    FocusRing { target: control }
}
