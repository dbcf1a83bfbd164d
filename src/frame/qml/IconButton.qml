import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame

// A 32 px square button with a line icon; its label is both its accessible name and
// its tooltip (unless the tooltip says more).
AbstractButton {
    id: control
    property string iconName
    property string label
    property string tooltip: label
    property int iconSize: 18
    property color iconColor: hovered ? Theme.fg : Theme.fg2

    implicitWidth: 32
    implicitHeight: 32
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    opacity: enabled ? 1 : 0.35
    Accessible.name: label
    Accessible.role: Accessible.Button
    Accessible.onPressAction: control.clicked()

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

    UiToolTip { text: control.tooltip; shown: control.hovered }

    FocusRing { target: control }
}
