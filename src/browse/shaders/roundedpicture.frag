#version 440
// A picture cropped to fill its box, with rounded corners that fade over one pixel.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 crop;   // the shown part of the picture: x, y, width, height in texture coordinates
    vec2 size;   // the box in pixels
    float radius;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 halfSize = size * 0.5;
    vec2 q = abs(qt_TexCoord0 * size - halfSize) - (halfSize - vec2(radius));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float coverage = clamp(0.5 - d, 0.0, 1.0);
    fragColor = texture(source, crop.xy + qt_TexCoord0 * crop.zw) * coverage * qt_Opacity;
}
