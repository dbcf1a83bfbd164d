import QtQuick
import Elmiro.Frame

// A line icon of the packed set, tinted by a theme token.
Image {
    property string name
    property color color: Theme.fg2
    property int size: 20
    property real strokeWidth: 2
    property bool filled: false

    width: size
    height: size
    sourceSize.width: size
    sourceSize.height: size
    fillMode: Image.PreserveAspectFit
    source: name ? "image://icons/" + name + "/" + color.toString().slice(1) + "/" + strokeWidth + (filled ? "/fill" : "") : ""
}
