import QtQuick
import Elmiro.Frame

// Shows or hides the sidebar.
IconButton {
    iconName: "panel-left"
    label: Texts.t(LayoutState.collapsed ? "nav.showSidebar" : "nav.hideSidebar")
    onClicked: LayoutState.toggleSidebar()
}
