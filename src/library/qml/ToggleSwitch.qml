import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame

// An on/off switch that tells assistive technology its state. It does not flip itself:
// `toggled` asks the owner, whose answer comes back through `checked`.
AbstractButton {
    id: control
    property bool on: false
    signal toggled(bool wanted)

    implicitWidth: 40
    implicitHeight: 24
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.CheckBox
    Accessible.onPressAction: control.clicked()
    // Checkable, so that its state reaches assistive technology; the state is the
    // owner's, put back after Qt's own toggle.
    checkable: true
    checked: on
    onClicked: {
        checked = Qt.binding(() => control.on)
        toggled(!on)
    }

    background: Rectangle {
        radius: height / 2
        color: control.on ? Theme.accent : Theme.surface2
        border.width: control.on ? 0 : 1
        border.color: Theme.line
        Behavior on color { ColorAnimation { duration: Theme.transitionMs; easing: Theme.easing } }
    }
    contentItem: Item {
        Rectangle {
            width: 18
            height: 18
            radius: 9
            y: 3
            x: control.on ? control.width - width - 3 : 3
            color: control.on ? Theme.accentFg : Theme.fg2
            Behavior on x { NumberAnimation { duration: Theme.transitionMs; easing: Theme.easing } }
        }
    }
    FocusRing { target: control }
}
