import QtQuick
import Elmiro.Player

// Loads a web view while `wanted`, once the web engine is set up: the engine is loaded
// with the first web view, never at start.
Loader {
    id: loader
    property bool wanted: false

    active: wanted && WebPages.ready
    onWantedChanged: if (wanted) WebPages.prepare()
    Component.onCompleted: if (wanted) WebPages.prepare()
}
