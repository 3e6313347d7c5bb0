// How large the desktop window opens: the scale the system asks for, read
// from what each system says (pure rules, screen_scale.cpp; the desktop back
// end asks the system, desktop/screen.cpp), and the window's size at that
// scale on the usable part of its display.
#ifndef PEBBLEHEART_PLATFORM_SCREEN_SCALE_H
#define PEBBLEHEART_PLATFORM_SCREEN_SCALE_H

namespace plat {

// The scale X's resources ask for, as GTK and Qt read it: Xft.dpi over 96
// ("Xft.dpi:\t192" is 2); 0 when they name no Xft.dpi (or nullptr).
double ScaleFromXResources(const char *resources);
// GDK_SCALE, a whole number from 1 up; 0 when unset or anything else.
double ScaleFromGdkScale(const char *value);
// A display's DPI as Windows reports it to a program aware of each
// monitor's DPI: dpi over 96; 0 for none.
double ScaleFromDpi(float dpi);

struct WindowSize {
    int width = 0, height = 0;
};
// The window for a frame of frameW x frameH shown at scale (1 where the
// system says nothing): the frame times the scale, to the nearest pixel,
// where that fits the usable area, else the largest size of the frame's
// shape that does.
WindowSize WindowSizeFor(int frameW, int frameH, double scale, int usableW, int usableH);

}  // namespace plat

#endif
