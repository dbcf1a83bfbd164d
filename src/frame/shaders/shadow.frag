#version 440
// The soft shadow of a rounded box: a Gaussian blur of the box, worked out per pixel (the
// blur across is exact through the error function, the blur along is summed over four
// steps) instead of blurring a picture of it.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;     // this item in pixels
    vec4 box;      // the box casting the shadow: left, top, right, bottom, in pixels
    float corner;  // the box's corner radius
    float sigma;   // the blur's standard deviation (half the blur radius)
    vec4 tint;     // the shadow's colour, not premultiplied
};

float gaussian(float x, float s)
{
    return exp(-(x * x) / (2.0 * s * s)) / (sqrt(2.0 * 3.141592653589793) * s);
}

vec2 erfApprox(vec2 x)
{
    vec2 s = sign(x);
    vec2 a = abs(x);
    x = 1.0 + (0.278393 + (0.230389 + 0.000972 * a + 0.078108 * a * a) * a) * a;
    x *= x;
    return s - s / (x * x);
}

// The blurred box along x at height y (relative to the box's centre).
float shadowX(float x, float y, float s, float r, vec2 halfSize)
{
    float delta = min(halfSize.y - r - abs(y), 0.0);
    float curved = halfSize.x - r + sqrt(max(0.0, r * r - delta * delta));
    vec2 integral = 0.5 + 0.5 * erfApprox((x + vec2(-curved, curved)) * (sqrt(0.5) / s));
    return integral.y - integral.x;
}

void main()
{
    vec2 p = qt_TexCoord0 * size;
    vec2 centre = (box.xy + box.zw) * 0.5;
    vec2 halfSize = (box.zw - box.xy) * 0.5;
    float r = min(corner, min(halfSize.x, halfSize.y));
    p -= centre;
    float low = p.y - halfSize.y;
    float high = p.y + halfSize.y;
    float start = clamp(-3.0 * sigma, low, high);
    float end = clamp(3.0 * sigma, low, high);
    float stepLength = (end - start) / 4.0;
    float y = start + stepLength * 0.5;
    float mask = 0.0;
    for (int i = 0; i < 4; ++i) {
        mask += shadowX(p.x, p.y - y, sigma, r, halfSize) * gaussian(y, sigma) * stepLength;
        y += stepLength;
    }
    float alpha = tint.a * clamp(mask, 0.0, 1.0) * qt_Opacity;
    fragColor = vec4(tint.rgb * alpha, alpha);
}
