// What a frame scaled "sharp" to w x h must show, worked out here on its
// own, apart from the layer: the frame enlarged k times by nearest
// neighbour (k the next whole multiple of the frame that covers w x h),
// then sampled linearly at each pixel's centre, clamped at the edges.
// Shared by the real-window checker (e2e/scale_check.cpp) and the layer's
// tests of its present step (platform/present_test.cpp).
#ifndef PEBBLEHEART_TESTS_SHARP_MODEL_H
#define PEBBLEHEART_TESTS_SHARP_MODEL_H

#include <algorithm>
#include <cmath>

namespace sharp_model {

inline int Factor(int frameW, int frameH, int w, int h) {
    return std::max({1, (w + frameW - 1) / frameW, (h + frameH - 1) / frameH});
}

// Channel c of window pixel (x, y) of a frame shown sharp at w x h;
// texel(fx, fy, c) is the frame's channel c at (fx, fy).
template <class Texel>
double Sample(Texel texel, int frameW, int frameH, int w, int h, int x, int y, int c) {
    const int k = Factor(frameW, frameH, w, h), W = frameW * k, H = frameH * k;
    const double u = (x + 0.5) * W / w - 0.5, v = (y + 0.5) * H / h - 0.5;
    const int x0 = (int)std::floor(u), y0 = (int)std::floor(v);
    const double tx = u - x0, ty = v - y0;
    auto at = [&](int ex, int ey) {
        ex = std::clamp(ex, 0, W - 1), ey = std::clamp(ey, 0, H - 1);
        return (double)texel(ex / k, ey / k, c);
    };
    const double top = at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx;
    const double bottom = at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx;
    return top * (1 - ty) + bottom * ty;
}

}  // namespace sharp_model

#endif
