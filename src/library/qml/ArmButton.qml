import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame

// A button that asks for a second click: the first arms it (red, `armedText` instead of
// `restText`), the second confirms. Losing focus or a press anywhere else disarms it.
UiButton {
    id: control
    property bool armed: false
    property string restText
    property string armedText
    signal disarm()

    readonly property color danger: Theme.dark ? "#ef4444" : "#dc2626"

    size: "sm"
    focusPolicy: Qt.StrongFocus
    text: armed ? armedText : restText
    onActiveFocusChanged: if (!activeFocus && armed) control.disarm()

    background: Rectangle {
        radius: Theme.radiusMd
        color: control.armed ? (control.down ? Qt.darker(control.danger, 1.1) : control.danger)
             : control.down ? control.downColor : control.hovered ? control.hoverColor : control.restColor
    }
    // As wide as the wider of its two texts in the current language, so arming it never
    // cuts its text nor moves what stands next to it.
    TextMetrics { id: restMetrics; font: label.font; text: control.restText }
    TextMetrics { id: armedMetrics; font: label.font; text: control.armedText }
    // Its parts are named, so it is made with the control rather than deferred.
    contentItem: Item { // qmllint disable deferred-property-id
        implicitWidth: Math.ceil(Math.max(restMetrics.advanceWidth, armedMetrics.advanceWidth))
        implicitHeight: label.implicitHeight
        UiText {
            Accessible.ignored: true
            id: label
            anchors.centerIn: parent
            text: control.text
            font.pixelSize: control.font.pixelSize
            font.weight: control.font.weight
            color: control.armed ? "#ffffff" : control.textColor
        }
    }

    // A press outside the button while it is armed.
    MouseArea {
        parent: control.Window.window ? control.Window.window.contentItem : null
        anchors.fill: parent
        z: 100000
        enabled: control.armed
        visible: enabled
        onPressed: (mouse) => {
            const p = mapToItem(control, mouse.x, mouse.y)
            if (!control.contains(p))
                control.disarm()
            mouse.accepted = false
        }
    }
}
