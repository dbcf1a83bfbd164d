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
    clip: true

    Image {
        id: picture
        anchors.fill: parent
        anchors.margins: 1
        visible: avatar.showsPicture
        source: avatar.source.length > 0 && avatar.failedSource !== avatar.source ? avatar.source : ""
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        sourceSize.width: avatar.size * 2
        onStatusChanged: if (status === Image.Error) avatar.failedSource = avatar.source
    }
    UiText {
        objectName: "avatarInitial"
        anchors.centerIn: parent
        visible: !avatar.showsPicture
        text: Pages.avatarInitial(avatar.channel ? avatar.channel.title : "")
        font.pixelSize: avatar.initialSize
        font.weight: Font.DemiBold
        color: Theme.fg2
    }
}
