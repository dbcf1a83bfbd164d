import QtQuick
import Elmiro.Frame

// The content of every window.
Rectangle {
    objectName: "root"
    color: Theme.bg

    StartPage {
        anchors.fill: parent
    }
}
