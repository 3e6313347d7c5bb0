// How large the desktop window opens: the scale read from what each system
// says, and the window's size at that scale on the usable area.
#include <gtest/gtest.h>

#include <string>

#include "screen_scale.h"

namespace {

TEST(ScreenScale, XftDpiFromTheXResourcesAsXrdbSetsThem) {
    struct Case {
        const char *resources;
        double scale;
    };
    const Case cases[] = {
        {"Xft.dpi:\t192\n", 2.0},
        {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 1.5},
        {"Xft.dpi:\t96", 1.0},
        {"Xft.dpi:\t120\n", 1.25},
        {"Xft.dpi: 192\n", 2.0},
        // No Xft.dpi, or none that is a DPI: the system says nothing.
        {"", 0.0},
        {nullptr, 0.0},
        {"Xcursor.size:\t48\n", 0.0},
        {"Xft.dpi:\tlarge\n", 0.0},
        {"Xft.dpi:\t0\n", 0.0},
        {"Xft.dpi:\t-96\n", 0.0},
        // Only the resource of that exact name.
        {"*Xft.dpi:\t192\n", 0.0},
        {"Xft.dpix:\t192\n", 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.resources ? c.resources : "(none)");
        EXPECT_DOUBLE_EQ(plat::ScaleFromXResources(c.resources), c.scale);
    }
}

TEST(ScreenScale, GdkScaleIsAWholeNumberFromOne) {
    EXPECT_DOUBLE_EQ(plat::ScaleFromGdkScale("2"), 2.0);
    EXPECT_DOUBLE_EQ(plat::ScaleFromGdkScale("1"), 1.0);
    EXPECT_DOUBLE_EQ(plat::ScaleFromGdkScale("3"), 3.0);
    for (const char *bad : {(const char *)nullptr, "", "0", "1.5", "-2", "two", "2x", " 2"})
        EXPECT_DOUBLE_EQ(plat::ScaleFromGdkScale(bad), 0.0) << (bad ? bad : "(unset)");
}

TEST(ScreenScale, WindowsDpiOver96) {
    EXPECT_DOUBLE_EQ(plat::ScaleFromDpi(96.0f), 1.0);
    EXPECT_DOUBLE_EQ(plat::ScaleFromDpi(120.0f), 1.25);
    EXPECT_DOUBLE_EQ(plat::ScaleFromDpi(144.0f), 1.5);
    EXPECT_DOUBLE_EQ(plat::ScaleFromDpi(192.0f), 2.0);
    EXPECT_DOUBLE_EQ(plat::ScaleFromDpi(0.0f), 0.0);
}

TEST(ScreenScale, TheWindowAtTheScaleWhereItFitsElseAsLargeAsFits) {
    struct Case {
        double scale;
        int usableW, usableH;
        int w, h;
    };
    const Case cases[] = {
        // The system says nothing (0 and 1 alike): the frame's size.
        {0.0, 1920, 1080, 1200, 600},
        {1.0, 1920, 1040, 1200, 600},
        // Laptops at 125 % and 150 %, and a 4K monitor at 200 %.
        {1.25, 1920, 1040, 1500, 750},
        {1.5, 1920, 1040, 1800, 900},
        {2.0, 3840, 2120, 2400, 1200},
        // 200 % on a 1920 x 1080 laptop: 2400 x 1200 does not fit; the
        // largest 2:1 size that does.
        {2.0, 1920, 1040, 1920, 960},
        // Height limits on a wide, short usable area.
        {2.0, 3440, 1000, 2000, 1000},
        // A usable area smaller than the frame itself.
        {1.0, 1024, 700, 1024, 512},
        // No usable area known: the scale alone.
        {1.5, 0, 0, 1800, 900},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.scale) + " on " + std::to_string(c.usableW) + "x" + std::to_string(c.usableH));
        const plat::WindowSize s = plat::WindowSizeFor(1200, 600, c.scale, c.usableW, c.usableH);
        EXPECT_EQ(s.width, c.w);
        EXPECT_EQ(s.height, c.h);
    }
}

}  // namespace
