pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame

// A rounded group of buttons of which one is chosen; `options` holds {value, label}.
Rectangle {
    id: choice
    property var options: []
    property var selected
    property string label
    signal chosen(var value)

    implicitWidth: buttons.implicitWidth + 6
    implicitHeight: 34
    radius: Theme.radiusMd
    color: Theme.surface2
    Accessible.role: Accessible.Grouping
    Accessible.name: label

    Row {
        id: buttons
        anchors.centerIn: parent
        spacing: 2
        Repeater {
            model: choice.options
            AbstractButton {
                id: option
                required property var modelData
                readonly property bool isSelected: modelData.value === choice.selected
                objectName: "choice_" + modelData.value
                implicitHeight: 28
                implicitWidth: optionText.implicitWidth + 20
                hoverEnabled: true
                focusPolicy: Qt.TabFocus
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData.label
                Accessible.onPressAction: option.clicked()
                // Checkable, so that its state reaches assistive technology; the state
                // is the owner's, put back after Qt's own toggle.
                checkable: true
                checked: isSelected
                onToggled: checked = Qt.binding(() => option.isSelected)
                onClicked: choice.chosen(modelData.value)
                background: Rectangle {
                    radius: Theme.radiusMd - 2
                    color: option.isSelected ? Theme.surface : "transparent"
                    border.width: option.isSelected ? 1 : 0
                    border.color: Theme.line
                }
                // Its parts are named, so it is made with the control rather than deferred.
                contentItem: UiText { // qmllint disable deferred-property-id
                    id: optionText
                    Accessible.ignored: true
                    text: option.modelData.label
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: option.isSelected ? Theme.fg : option.hovered ? Theme.fg : Theme.fg2
                }
                FocusRing { target: option }
            }
        }
    }
}
