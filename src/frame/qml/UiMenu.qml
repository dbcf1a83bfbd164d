import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame

// The application's menu: the theme's surface with a hairline border and rounded corners.
// Its entries are UiMenuItem, all with the same inset whether they can be checked or not.
Menu {
    id: menu
    padding: 6
    background: Rectangle {
        implicitWidth: 200
        radius: Theme.radiusMd
        color: Theme.surface
        border.width: 1
        border.color: Theme.line
    }
}
