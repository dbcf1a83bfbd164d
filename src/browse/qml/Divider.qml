import QtQuick
import Elmiro.Frame

// A hairline between groups of controls in a filter row.
Item {
    implicitWidth: 13
    implicitHeight: 32
    Rectangle {
        anchors.centerIn: parent
        width: 1
        height: 20
        color: Theme.line
    }
}
