import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame

// The application's menu: the theme's surface with a hairline border and rounded corners.
// Its entries are UiMenuItem, all with the same inset whether they can be checked or not.
// It is as wide as its widest entry (at least its background's 200 px), so no entry is cut.
Menu {
    id: menu
    padding: 6
    implicitWidth: Math.max(implicitBackgroundWidth,
                            Math.max(0, ...Array.from({ length: count }, (_, i) => itemAt(i).implicitWidth || 0))
                            + leftPadding + rightPadding)
    background: Rectangle {
        implicitWidth: 200
        radius: Theme.radiusMd
        color: Theme.surface
        border.width: 1
        border.color: Theme.line
    }
}
