import QtQuick
import Elmiro.Frame

// A 16:9 picture box; a missing or broken picture shows the play icon. The failure is
// kept for the address it happened on.
Rectangle {
    id: box
    property string source
    property string failedSource

    readonly property bool showsPicture: source.length > 0 && failedSource !== source

    implicitHeight: width * 9 / 16
    radius: 12
    color: Theme.surface2
    clip: true

    Image {
        id: picture
        anchors.fill: parent
        visible: box.showsPicture && status === Image.Ready
        source: box.showsPicture ? box.source : ""
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: true
        // Decode at the shown size, not the source's.
        sourceSize.width: Math.ceil(box.width)
        smooth: true
        onStatusChanged: if (status === Image.Error) box.failedSource = box.source
    }
    Icon {
        anchors.centerIn: parent
        visible: !box.showsPicture
        name: "play"
        size: 28
        strokeWidth: 1.25
        color: Theme.fg3
        opacity: 0.6
    }
}
