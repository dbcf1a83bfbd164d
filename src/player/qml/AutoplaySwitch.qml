import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame
import Elmiro.Player

// The autoplay switch: its label and a small track with a knob.
AbstractButton {
    id: control
    objectName: "autoplaySwitch"
    checkable: true
    checked: AutoplaySleep.autoplay
    implicitHeight: 32
    implicitWidth: implicitContentWidth + 16
    hoverEnabled: true
    Accessible.role: Accessible.CheckBox
    Accessible.name: Texts.t("autoplay.label")
    Accessible.checked: checked
    UiToolTip { text: Texts.t("autoplay.hint"); shown: control.hovered; delay: 0 }
    onClicked: AutoplaySleep.autoplay = !AutoplaySleep.autoplay

    background: Rectangle {
        radius: Theme.radiusMd
        color: control.hovered ? Theme.surface2 : "transparent"
    }
    // Its parts are named, so it is made with the control rather than deferred.
    contentItem: Item { // qmllint disable deferred-property-id
        implicitWidth: row.implicitWidth
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            UiText {
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.t("autoplay.label")
                color: AutoplaySleep.autoplay ? Theme.fg : Theme.fg2
                font.pixelSize: 13
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 16
                radius: 8
                color: AutoplaySleep.autoplay ? Theme.accent : Theme.surface2
                border.width: AutoplaySleep.autoplay ? 0 : 1
                border.color: Theme.line
                Behavior on color { ColorAnimation { duration: Theme.reducedMotion ? 0 : 200 } }
                Rectangle {
                    width: 12
                    height: 12
                    radius: 6
                    y: 2
                    x: AutoplaySleep.autoplay ? 14 : 2
                    color: "white"
                    Behavior on x { NumberAnimation { duration: Theme.reducedMotion ? 0 : 200 } }
                }
            }
        }
    }
}
