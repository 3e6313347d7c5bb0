// The desktop's scale from what each system says, and the window's size at
// it (screen_scale.h).
#include "screen_scale.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

// The DPI every system calls a scale of 1.
constexpr double BASE_DPI = 96.0;

}  // namespace

double ScaleFromXResources(const char *resources) {
    static const char NAME[] = "Xft.dpi:";
    for (const char *line = resources; line && *line;) {
        if (std::strncmp(line, NAME, sizeof NAME - 1) == 0) {
            char *end = nullptr;
            const double dpi = std::strtod(line + sizeof NAME - 1, &end);
            return end != line + sizeof NAME - 1 && dpi > 0.0 && std::isfinite(dpi) ? dpi / BASE_DPI : 0.0;
        }
        line = std::strchr(line, '\n');
        if (line) line++;
    }
    return 0.0;
}

double ScaleFromGdkScale(const char *value) {
    if (!value || *value < '1' || *value > '9') return 0.0;
    char *end = nullptr;
    const long scale = std::strtol(value, &end, 10);
    return *end == '\0' && scale >= 1 && scale <= 16 ? (double)scale : 0.0;
}

double ScaleFromDpi(float dpi) { return dpi > 0.0f && std::isfinite(dpi) ? dpi / BASE_DPI : 0.0; }

WindowSize WindowSizeFor(int frameW, int frameH, double scale, int usableW, int usableH) {
    if (!(scale > 0.0)) scale = 1.0;
    WindowSize size{(int)std::lround(frameW * scale), (int)std::lround(frameH * scale)};
    if (usableW <= 0 || usableH <= 0 || (size.width <= usableW && size.height <= usableH)) return size;
    // The frame's shape inside the usable area: its full width, or its
    // full height, the other side in proportion (rounded down, so it fits).
    if ((long long)usableW * frameH <= (long long)usableH * frameW) {
        size.width = usableW;
        size.height = (int)((long long)usableW * frameH / frameW);
    } else {
        size.height = usableH;
        size.width = (int)((long long)usableH * frameW / frameH);
    }
    return size;
}

}  // namespace plat
