import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Elmiro.Frame

// A 36 px navigation row: icon and label; the label is its tooltip only when it is cut.
AbstractButton {
    id: item
    property string label
    property string iconName
    property string address
    property bool exact: false
    readonly property bool active: Router.isActive(Router.path, address, exact)

    implicitHeight: 36
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Link
    Accessible.name: label
    Accessible.selected: active
    UiToolTip { objectName: "sidebarItemTip"; text: item.label; shown: item.hovered && labelText.truncated }
    onClicked: Router.push(address)

    background: Rectangle {
        radius: Theme.radiusMd
        color: item.active ? Theme.accentSoft : item.hovered ? Theme.surface2 : "transparent"
        Behavior on color { ColorAnimation { duration: Theme.transitionMs; easing: Theme.easing } }
    }
    // Its parts are named, so it is made with the control rather than deferred.
    contentItem: RowLayout { // qmllint disable deferred-property-id
        spacing: 10
        Icon {
            Layout.leftMargin: 10
            name: item.iconName
            size: 18
            color: item.active ? Theme.accent : item.hovered ? Theme.fg : Theme.fg2
        }
        UiText {
            Accessible.ignored: true
            id: labelText
            Layout.fillWidth: true
            Layout.rightMargin: 10
            text: item.label
            elide: Text.ElideRight
            font.pixelSize: 14
            font.weight: item.active ? Font.Medium : Font.Normal
            color: item.active ? Theme.accent : item.hovered ? Theme.fg : Theme.fg2
        }
    }

    FocusRing { target: item }
}
