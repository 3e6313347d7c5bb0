// The window's own shared-memory image on X11 (x11_surface.h). SDL's X11
// window surface is sent with XShmPutImage and then XSync, which waits in
// every frame for the X server to copy the whole frame: a millisecond or
// more, and from one frame to the next that wait varies by a few tenths of
// a millisecond, which goes straight into the time between frames. Here
// the window has an image of its own in memory shared with the server: a
// frame is sent and the game goes on, and the wait for the server's copy
// comes only before the next frame is written into the image, a frame
// later, when the copy is long done.
//
// Xlib and its shared-memory extension are found at run time, as SDL finds
// them (the game links neither). Without them, on another video driver, on
// a display that cannot share memory with the game (a remote one) or in a
// pixel format the canvas does not write, SDL's window surface is used.
#include "x11_surface.h"

#if defined(__linux__) && __has_include(<X11/extensions/XShm.h>)

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <type_traits>

namespace plat {
namespace x11 {

namespace {

struct Calls {
    Bool (*ShmQueryExtension)(Display *) = nullptr;
    XImage *(*ShmCreateImage)(Display *, Visual *, unsigned int, int, char *, XShmSegmentInfo *, unsigned int,
                              unsigned int) = nullptr;
    Bool (*ShmAttach)(Display *, XShmSegmentInfo *) = nullptr;
    Bool (*ShmDetach)(Display *, XShmSegmentInfo *) = nullptr;
    Bool (*ShmPutImage)(Display *, Drawable, GC, XImage *, int, int, int, int, unsigned int, unsigned int,
                        Bool) = nullptr;
    int (*Sync)(Display *, Bool) = nullptr;
    int (*Flush)(Display *) = nullptr;
    GC (*CreateGC)(Display *, Drawable, unsigned long, XGCValues *) = nullptr;
    int (*FreeGC)(Display *, GC) = nullptr;
    Status (*GetWindowAttributes)(Display *, Window, XWindowAttributes *) = nullptr;
    XErrorHandler (*SetErrorHandler)(XErrorHandler) = nullptr;
    int (*Free)(void *) = nullptr;
};

Calls x;
bool looked = false, found = false;

// Xlib and the extension as SDL loaded them (the same libraries, so the
// same connection state).
bool FindCalls() {
    if (looked) return found;
    looked = true;
    void *xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    void *xext = dlopen("libXext.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!xlib || !xext) return false;
    auto find = [](void *lib, auto &call, const char *name) {
        call = reinterpret_cast<std::decay_t<decltype(call)>>(dlsym(lib, name));
        return call != nullptr;
    };
    found = find(xext, x.ShmQueryExtension, "XShmQueryExtension") &&
            find(xext, x.ShmCreateImage, "XShmCreateImage") && find(xext, x.ShmAttach, "XShmAttach") &&
            find(xext, x.ShmDetach, "XShmDetach") && find(xext, x.ShmPutImage, "XShmPutImage") &&
            find(xlib, x.Sync, "XSync") && find(xlib, x.Flush, "XFlush") && find(xlib, x.CreateGC, "XCreateGC") &&
            find(xlib, x.FreeGC, "XFreeGC") && find(xlib, x.GetWindowAttributes, "XGetWindowAttributes") &&
            find(xlib, x.SetErrorHandler, "XSetErrorHandler") && find(xlib, x.Free, "XFree");
    // Both stay loaded: SDL holds them for as long as its video runs.
    return found;
}

// The window the image belongs to, and whether it can have one at all.
struct Own {
    SDL_Window *window = nullptr;
    bool refused = false;
    Display *display = nullptr;
    Window xwindow = 0;
    Visual *visual = nullptr;
    int depth = 0;
    Uint32 format = 0;
    GC gc = nullptr;
    XImage *image = nullptr;
    XShmSegmentInfo shm = {};
    SDL_Surface *surface = nullptr;
    // Something was sent that the server may still be copying.
    bool sending = false;
};
Own own;

// Errors of the attach (a display that cannot reach the segment) are
// noted here instead of ending the process, as Xlib's own handler would.
bool attachFailed = false;
int NoteAttachError(Display *, XErrorEvent *) {
    attachFailed = true;
    return 0;
}

// The image and its surface go; the window's connection stays.
void ReleaseImage() {
    if (!own.image) return;
    WaitSent();
    x.ShmDetach(own.display, &own.shm);
    x.Sync(own.display, False);
    shmdt(own.shm.shmaddr);
    // Only the image's own record: its pixels were the segment's.
    own.image->data = nullptr;
    x.Free(own.image);
    own.image = nullptr;
    own.shm = {};
    SDL_FreeSurface(own.surface);
    own.surface = nullptr;
}

// The window's connection, visual and pixel format; false where it has
// none to share memory over.
bool Connect(SDL_Window *window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !FindCalls()) return false;
    own.display = info.info.x11.display;
    own.xwindow = info.info.x11.window;
    if (!x.ShmQueryExtension(own.display)) return false;
    XWindowAttributes attributes;
    if (!x.GetWindowAttributes(own.display, own.xwindow, &attributes)) return false;
    own.visual = attributes.visual;
    own.depth = attributes.depth;
    // The orders the canvas writes where the window shows the frame at its
    // own size (canvas.cpp), with its top byte set.
    own.format = SDL_MasksToPixelFormatEnum(32, (Uint32)own.visual->red_mask, (Uint32)own.visual->green_mask,
                                            (Uint32)own.visual->blue_mask, 0);
    if (own.format != SDL_PIXELFORMAT_RGB888 && own.format != SDL_PIXELFORMAT_BGR888) return false;
    own.gc = x.CreateGC(own.display, own.xwindow, 0, nullptr);
    return own.gc != nullptr;
}

// An image of w x h pixels in a new shared segment; false when the server
// does not take it.
bool MakeImage(int w, int h) {
    own.image = x.ShmCreateImage(own.display, own.visual, (unsigned)own.depth, ZPixmap, nullptr, &own.shm,
                                 (unsigned)w, (unsigned)h);
    if (!own.image) return false;
    if (own.image->bits_per_pixel != 32 || own.image->byte_order != LSBFirst) {
        x.Free(own.image);
        own.image = nullptr;
        return false;
    }
    own.shm.shmid = shmget(IPC_PRIVATE, (size_t)own.image->bytes_per_line * h, IPC_CREAT | 0600);
    void *at = own.shm.shmid >= 0 ? shmat(own.shm.shmid, nullptr, 0) : (void *)-1;
    if (at == (void *)-1) {
        if (own.shm.shmid >= 0) shmctl(own.shm.shmid, IPC_RMID, nullptr);
        x.Free(own.image);
        own.image = nullptr;
        return false;
    }
    own.shm.shmaddr = own.image->data = (char *)at;
    own.shm.readOnly = False;
    attachFailed = false;
    XErrorHandler previous = x.SetErrorHandler(NoteAttachError);
    const bool attached = x.ShmAttach(own.display, &own.shm);
    x.Sync(own.display, False);
    x.SetErrorHandler(previous);
    // The segment goes when both sides have let it go.
    shmctl(own.shm.shmid, IPC_RMID, nullptr);
    if (attached && !attachFailed)
        own.surface = SDL_CreateRGBSurfaceWithFormatFrom(own.image->data, w, h, 32, own.image->bytes_per_line,
                                                         own.format);
    if (!own.surface) {
        if (attached && !attachFailed) {
            x.ShmDetach(own.display, &own.shm);
            x.Sync(own.display, False);
        }
        shmdt(at);
        own.image->data = nullptr;
        x.Free(own.image);
        own.image = nullptr;
        own.shm = {};
        return false;
    }
    return true;
}

void Refuse() {
    ReleaseImage();
    if (own.gc) x.FreeGC(own.display, own.gc);
    own.gc = nullptr;
    own.refused = true;
}

}  // namespace

SDL_Surface *OwnSurface(SDL_Window *window) {
    if (!window) return nullptr;
    if (window != own.window) {
        Drop();
        own.window = window;
        if (!Connect(window)) Refuse();
    }
    if (own.refused) return nullptr;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w <= 0 || h <= 0) return nullptr;
    if (own.surface && own.surface->w == w && own.surface->h == h) return own.surface;
    ReleaseImage();
    // Once refused, SDL's surface for the rest of the window's life: the
    // frame is not moved back and forth between the two.
    if (!MakeImage(w, h)) Refuse();
    return own.surface;
}

bool Send(SDL_Window *window, const SDL_Rect *rect) {
    if (!own.surface || window != own.window) return false;
    SDL_Rect r = {0, 0, own.surface->w, own.surface->h};
    if (rect && !SDL_IntersectRect(rect, &r, &r)) return true;
    x.ShmPutImage(own.display, own.xwindow, own.gc, own.image, r.x, r.y, r.x, r.y, (unsigned)r.w, (unsigned)r.h,
                  False);
    x.Flush(own.display);
    own.sending = true;
    return true;
}

void WaitSent() {
    if (!own.sending) return;
    // The reply comes after the server has done with every request before
    // it, the put included.
    x.Sync(own.display, False);
    own.sending = false;
}

void Drop() {
    if (own.window && !own.refused) {
        ReleaseImage();
        if (own.gc) x.FreeGC(own.display, own.gc);
    }
    own = Own{};
}

}  // namespace x11
}  // namespace plat

#else

namespace plat {
namespace x11 {

SDL_Surface *OwnSurface(SDL_Window *) { return nullptr; }
bool Send(SDL_Window *, const SDL_Rect *) { return false; }
void WaitSent() {}
void Drop() {}

}  // namespace x11
}  // namespace plat

#endif
