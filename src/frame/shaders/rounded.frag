#version 440
// A picture cropped to fill its box, with rounded corners (each its own radius) that fade
// over one pixel.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 crop;   // the shown part of the picture: x, y, width, height in texture coordinates
    vec2 size;   // the box in pixels
    vec4 radii;  // top-left, top-right, bottom-right, bottom-left, in pixels
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 halfSize = size * 0.5;
    vec2 p = qt_TexCoord0 * size - halfSize;
    float radius = p.x < 0.0 ? (p.y < 0.0 ? radii.x : radii.w) : (p.y < 0.0 ? radii.y : radii.z);
    vec2 q = abs(p) - (halfSize - vec2(radius));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float coverage = clamp(0.5 - d, 0.0, 1.0);
    fragColor = texture(source, crop.xy + qt_TexCoord0 * crop.zw) * coverage * qt_Opacity;
}
