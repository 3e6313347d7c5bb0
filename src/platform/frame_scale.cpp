// The scaling rule of the frame (frame_scale.h): pure arithmetic in whole
// pixels, so every back end places the frame on exactly the same pixels.
#include "frame_scale.h"

#include <algorithm>
#include <cctype>

namespace plat {

namespace {

// The frame at a whole factor, centred.
FrameScale Whole(int frameWidth, int frameHeight, int drawableWidth, int drawableHeight, int factor) {
    FrameScale s;
    s.width = frameWidth * factor;
    s.height = frameHeight * factor;
    s.x = (drawableWidth - s.width) / 2;
    s.y = (drawableHeight - s.height) / 2;
    s.scale = factor;
    s.factor = factor;
    return s;
}

}  // namespace

FrameScale ScaleFrame(int frameWidth, int frameHeight, int drawableWidth, int drawableHeight, ScaleMode mode) {
    if (frameWidth <= 0 || frameHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0) return FrameScale{};
    const long long fw = frameWidth, fh = frameHeight, dw = drawableWidth, dh = drawableHeight;
    const int wholeFactor = (int)std::min(dw / fw, dh / fh);
    if (mode == ScaleMode::Integer && wholeFactor >= 1)
        return Whole(frameWidth, frameHeight, drawableWidth, drawableHeight, wholeFactor);

    // As large as fits: the drawable's full width or its full height, the
    // other side in proportion, rounded to the nearest pixel (never past
    // the drawable: the exact size fits, and so does its rounding).
    FrameScale s;
    if (dw * fh <= dh * fw) {
        s.width = drawableWidth;
        s.height = (int)((dw * fh * 2 + fw) / (fw * 2));
    } else {
        s.height = drawableHeight;
        s.width = (int)((dh * fw * 2 + fh) / (fh * 2));
    }
    // A size that is a whole multiple needs no filtering.
    if (s.width % frameWidth == 0 && s.height % frameHeight == 0 && s.width / frameWidth == s.height / frameHeight)
        return Whole(frameWidth, frameHeight, drawableWidth, drawableHeight, s.width / frameWidth);
    s.x = (drawableWidth - s.width) / 2;
    s.y = (drawableHeight - s.height) / 2;
    s.scale = (double)s.width / frameWidth;
    s.factor = std::max({1, (int)((s.width + fw - 1) / fw), (int)((s.height + fh - 1) / fh)});
    s.filtered = true;
    return s;
}

ScaleMode ScaleModeFromSetting(const char *value) {
    const char *word = "integer";
    if (!value) return ScaleMode::Sharp;
    for (; *word; word++, value++) {
        if (std::tolower((unsigned char)*value) != *word) return ScaleMode::Sharp;
    }
    return *value ? ScaleMode::Sharp : ScaleMode::Integer;
}

}  // namespace plat
