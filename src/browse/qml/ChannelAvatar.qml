import QtQuick
import Elmiro.Frame
import Elmiro.Browse

// A channel's round picture; without one, or when it fails, the title's first letter.
Rectangle {
    id: avatar
    property var channel
    property int size: 48
    property int initialSize: 18
    property string failedSource

    readonly property string source: channel && channel.avatarUrl ? channel.avatarUrl : ""
    readonly property bool showsPicture: source.length > 0 && failedSource !== source
                                         && picture.status === Image.Ready

    width: size
    height: size
    radius: size / 2
    color: Theme.surface2
    border.width: 1
    border.color: Theme.line

    // Loads the picture; the canvas below draws it cut to the circle.
    Image {
        id: picture
        visible: false
        source: avatar.source.length > 0 && avatar.failedSource !== avatar.source ? avatar.source : ""
        asynchronous: true
        sourceSize.width: avatar.size * 2
        onStatusChanged: if (status === Image.Error) avatar.failedSource = avatar.source
    }
    Canvas {
        id: round
        readonly property string url: picture.status === Image.Ready ? avatar.source : ""
        anchors.fill: parent
        anchors.margins: 1
        visible: avatar.showsPicture
        onUrlChanged: if (url.length > 0) loadImage(url)
        onImageLoaded: requestPaint()
        onWidthChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            if (url.length === 0 || !isImageLoaded(url) || picture.implicitWidth <= 0 || picture.implicitHeight <= 0)
                return
            // Cropped to cover the circle.
            const aspect = picture.implicitWidth / picture.implicitHeight
            const w = aspect >= 1 ? height * aspect : width
            const h = aspect >= 1 ? height : width / aspect
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, width / 2, 0, 2 * Math.PI)
            ctx.closePath()
            ctx.clip()
            ctx.drawImage(url, (width - w) / 2, (height - h) / 2, w, h)
        }
    }
    UiText {
        objectName: "avatarInitial"
        anchors.centerIn: parent
        visible: !avatar.showsPicture
        text: Browse.avatarInitial(avatar.channel ? avatar.channel.title : "")
        font.pixelSize: avatar.initialSize
        font.weight: Font.DemiBold
        color: Theme.fg2
    }
}
