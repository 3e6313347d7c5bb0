// The scaling rule of the frame: where the 1200 x 600 frame goes on screens
// of the common sizes, in both modes, written out by hand.
#include <gtest/gtest.h>

#include <string>

#include "frame_scale.h"

namespace {

using plat::FrameScale;
using plat::ScaleFrame;
using plat::ScaleMode;

struct Case {
    int drawableW, drawableH;
    ScaleMode mode;
    int x, y, w, h;
    int factor;
    bool filtered;
};

std::string Name(const Case &c) {
    return std::to_string(c.drawableW) + "x" + std::to_string(c.drawableH) +
           (c.mode == ScaleMode::Sharp ? " sharp" : " integer");
}

TEST(FrameScale, TheFrameOnScreensOfEverySizeInBothModes) {
    const ScaleMode S = ScaleMode::Sharp, I = ScaleMode::Integer;
    const Case cases[] = {
        // The frame's own size: as it is, in both modes.
        {1200, 600, S, 0, 0, 1200, 600, 1, false},
        {1200, 600, I, 0, 0, 1200, 600, 1, false},
        // The Steam Deck: 1.07 sharp (through 2x), or 1x with bars.
        {1280, 800, S, 0, 80, 1280, 640, 2, true},
        {1280, 800, I, 40, 100, 1200, 600, 1, false},
        // A common laptop: 683 is the nearest whole height to 1366 / 2.
        {1366, 768, S, 0, 42, 1366, 683, 2, true},
        {1366, 768, I, 83, 84, 1200, 600, 1, false},
        {1920, 1080, S, 0, 60, 1920, 960, 2, true},
        {1920, 1080, I, 360, 240, 1200, 600, 1, false},
        {2560, 1440, S, 0, 80, 2560, 1280, 3, true},
        {2560, 1440, I, 80, 120, 2400, 1200, 2, false},
        {3840, 2160, S, 0, 120, 3840, 1920, 4, true},
        {3840, 2160, I, 120, 180, 3600, 1800, 3, false},
        // Exactly twice the frame: whole in both modes.
        {2400, 1200, S, 0, 0, 2400, 1200, 2, false},
        {2400, 1200, I, 0, 0, 2400, 1200, 2, false},
        // Smaller than the frame: filtered down from 1x in both modes, as
        // no whole multiple fits.
        {800, 400, S, 0, 0, 800, 400, 1, true},
        {800, 400, I, 0, 0, 800, 400, 1, true},
        // Not 16:9. A 4:3 screen (bars above and below), an ultrawide one
        // (bars at the sides: its height limits), and a tall one (a tablet
        // held upright at device scale 2).
        {1600, 1200, S, 0, 200, 1600, 800, 2, true},
        {1600, 1200, I, 200, 300, 1200, 600, 1, false},
        {2560, 1080, S, 200, 0, 2160, 1080, 2, true},
        {2560, 1080, I, 680, 240, 1200, 600, 1, false},
        {1640, 2360, S, 0, 770, 1640, 820, 2, true},
        {1640, 2360, I, 220, 880, 1200, 600, 1, false},
        // Odd sizes: the nearest whole height (500.5 up), centred rounding
        // down; one pixel past the frame each way is already sharp.
        {1001, 600, S, 0, 49, 1001, 501, 1, true},
        {1201, 601, S, 0, 0, 1201, 601, 2, true},
        {1201, 601, I, 0, 0, 1200, 600, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Name(c));
        const FrameScale s = ScaleFrame(1200, 600, c.drawableW, c.drawableH, c.mode);
        EXPECT_EQ(s.x, c.x);
        EXPECT_EQ(s.y, c.y);
        EXPECT_EQ(s.width, c.w);
        EXPECT_EQ(s.height, c.h);
        EXPECT_DOUBLE_EQ(s.scale, c.w / 1200.0);
        EXPECT_EQ(s.factor, c.factor);
        EXPECT_EQ(s.filtered, c.filtered);
    }
}

TEST(FrameScale, ADrawableWithoutPixelsShowsNothing) {
    for (ScaleMode mode : {ScaleMode::Sharp, ScaleMode::Integer}) {
        for (const auto &size : {std::pair{0, 0}, std::pair{1920, 0}, std::pair{0, 1080}, std::pair{-5, 600}}) {
            const FrameScale s = ScaleFrame(1200, 600, size.first, size.second, mode);
            EXPECT_EQ(s.width, 0);
            EXPECT_EQ(s.height, 0);
        }
    }
}

TEST(FrameScale, OnlyTheWordIntegerAsksForWholeMultiples) {
    EXPECT_EQ(plat::ScaleModeFromSetting("integer"), ScaleMode::Integer);
    EXPECT_EQ(plat::ScaleModeFromSetting("INTEGER"), ScaleMode::Integer);
    EXPECT_EQ(plat::ScaleModeFromSetting(nullptr), ScaleMode::Sharp);
    EXPECT_EQ(plat::ScaleModeFromSetting(""), ScaleMode::Sharp);
    EXPECT_EQ(plat::ScaleModeFromSetting("sharp"), ScaleMode::Sharp);
    EXPECT_EQ(plat::ScaleModeFromSetting("integers"), ScaleMode::Sharp);
    EXPECT_EQ(plat::ScaleModeFromSetting("int"), ScaleMode::Sharp);
}

}  // namespace
