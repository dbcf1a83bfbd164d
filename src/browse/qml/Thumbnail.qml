import QtQuick
import Elmiro.Frame

// A 16:9 picture box; a missing or broken picture shows the play icon. The failure is
// kept for the address it happened on.
Rectangle {
    id: box
    property string source
    property string failedSource

    readonly property bool showsPicture: source.length > 0 && failedSource !== source

    objectName: "thumbnail"
    implicitHeight: width * 9 / 16
    radius: 12
    color: Theme.surface2

    Image {
        id: picture
        // Shown through the rounded picture below.
        visible: false
        source: box.showsPicture ? box.source : ""
        asynchronous: true
        cache: true
        // Decode at the shown size, not the source's.
        sourceSize.width: Math.ceil(box.width)
        smooth: true
        onStatusChanged: if (status === Image.Error) box.failedSource = box.source
    }
    Loader {
        anchors.fill: parent
        active: box.showsPicture && picture.status === Image.Ready
        // Qt 6.4 refuses a bound file's component in a Loader, so this file is not bound and
        // the effect reads its ids unqualified.
        // qmllint disable unqualified
        sourceComponent: ShaderEffect {
            readonly property Image source: picture
            readonly property size size: Qt.size(width, height)
            readonly property vector4d radii: Qt.vector4d(box.radius, box.radius, box.radius, box.radius)
            // Fill the box, cropping the picture's longer side evenly (like PreserveAspectCrop).
            readonly property real boxAspect: width / Math.max(1, height)
            readonly property real pictureAspect: picture.implicitWidth / Math.max(1, picture.implicitHeight)
            readonly property rect crop: pictureAspect > boxAspect
                ? Qt.rect((1 - boxAspect / pictureAspect) / 2, 0, boxAspect / pictureAspect, 1)
                : Qt.rect(0, (1 - pictureAspect / boxAspect) / 2, 1, pictureAspect / boxAspect)
            fragmentShader: "qrc:/qt/qml/Elmiro/Frame/shaders/rounded.frag.qsb"
        }
        // qmllint enable unqualified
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
