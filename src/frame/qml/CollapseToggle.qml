import QtQuick
import Elmiro.Frame

// Shows or hides the sidebar. Assistive technology reads it as the sidebar's switch,
// checked while the sidebar shows; its tooltip says what a press does.
IconButton {
    iconName: "panel-left"
    label: Texts.t(LayoutState.collapsed ? "nav.showSidebar" : "nav.hideSidebar")
    checkable: true
    checked: !LayoutState.collapsed
    // The state is the layout's, put back after Qt's own toggle.
    onToggled: checked = Qt.binding(() => !LayoutState.collapsed)
    Accessible.name: Texts.t("nav.sidebar")
    Accessible.description: label
    onClicked: LayoutState.toggleSidebar()
}
