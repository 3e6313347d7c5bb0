// Whether the X server shows a mouse pointer where the pointer is now: the
// cursor image of the XFixes extension, fully transparent when the window
// under the pointer has hidden it.
//
// Usage: cursor_check  (on the display DISPLAY names)
// Exit status 0 and "hidden" when no pixel of the cursor shows, 1 and
// "shown" otherwise, 2 without the display or the extension.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

int main() {
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cursor_check: no X display\n");
        return 2;
    }
    int event = 0, error = 0;
    if (!XFixesQueryExtension(display, &event, &error)) {
        std::fprintf(stderr, "cursor_check: the X server has no XFixes\n");
        XCloseDisplay(display);
        return 2;
    }
    XFixesCursorImage *cursor = XFixesGetCursorImage(display);
    if (!cursor) {
        std::fprintf(stderr, "cursor_check: no cursor image\n");
        XCloseDisplay(display);
        return 2;
    }
    long showing = 0;
    // Each pixel is ARGB in an unsigned long; alpha 0 shows nothing.
    for (long i = 0; i < (long)cursor->width * cursor->height; i++)
        if ((cursor->pixels[i] >> 24) & 0xFF) showing++;
    std::printf("%s (%dx%d cursor, %ld pixels showing)\n", showing ? "shown" : "hidden", cursor->width, cursor->height,
                showing);
    XFree(cursor);
    XCloseDisplay(display);
    return showing ? 1 : 0;
}
