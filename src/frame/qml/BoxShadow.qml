import QtQuick
import Elmiro.Frame

// The theme's shadow of a floating panel (offset down, blurred), cast by `target`, a
// sibling drawn above it with corners of `radius`.
ShaderEffect {
    id: shadow
    property Item target
    property real radius: 0
    // The blur radius is twice the Gaussian's deviation; three deviations hold all of it.
    readonly property real sigma: Math.max(0.5, Theme.shadowBlur / 2)
    readonly property real reach: Math.ceil(3 * sigma)

    x: target ? target.x - reach : 0
    y: target ? target.y + Theme.shadowOffsetY - reach : 0
    width: target ? target.width + 2 * reach : 0
    height: target ? target.height + 2 * reach : 0
    Accessible.ignored: true
    // Drawn once into a texture of its own and kept while its size and colour stay: the
    // window draws every frame of a playing video, and the blur is worked out per pixel.
    layer.enabled: true

    readonly property size size: Qt.size(width, height)
    readonly property vector4d box: Qt.vector4d(reach, reach, width - reach, height - reach)
    readonly property real corner: radius
    readonly property vector4d tint: Qt.vector4d(Theme.shadowColor.r, Theme.shadowColor.g,
                                                 Theme.shadowColor.b, Theme.shadowColor.a)
    fragmentShader: "qrc:/qt/qml/Elmiro/Frame/shaders/shadow.frag.qsb"
}
