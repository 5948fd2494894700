/*
 * Finds a process's window by walking the display's window tree from the root, then copies its
 * pixels into a plain RGB image. Each call opens its own connection and closes it before
 * returning; image is written only once the pixels have been fetched, so a failed grab leaves it
 * as it was.
 */
#include "support/WindowGrab.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

// The process id SDL records on each window it makes.
long WindowPid(Display* display, Window window) {
    // True asks only for an atom that already exists; None means no client has named the property
    // yet, so no window can carry it.
    const Atom property = XInternAtom(display, "_NET_WM_PID", True);
    if (property == None) return -1;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        // Xlib hands back 32-bit items as an array of long, even where long has 64 bits, hence the
        // cast to long.
        if (type == XA_CARDINAL && format == 32 && count == 1) pid = *reinterpret_cast<long*>(data);
        XFree(data);
    }
    return pid;
}

// Depth first, the window itself before its children; the first match ends the search, and 0 means
// none in this subtree.
Window FindOf(Display* display, Window window, long pid) {
    if (WindowPid(display, window) == pid) return window;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) found = FindOf(display, children[i], pid);
    if (children) XFree(children);
    return found;
}

// The number of zero bits below the mask: 0xff00 gives 8. A zero mask gives 0; without the test
// for it the loop would never end.
int Shift(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

bool GrabWindowOf(int pid, WindowImage& image) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    bool ok = false;
    const Window window = FindOf(display, DefaultRootWindow(display), pid);
    XWindowAttributes attributes;
    if (window && XGetWindowAttributes(display, window, &attributes)) {
        XImage* x = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (x) {
            image.width = attributes.width;
            image.height = attributes.height;
            image.rgb.assign(static_cast<size_t>(image.width * image.height), {0, 0, 0});
            const int rs = Shift(x->red_mask), gs = Shift(x->green_mask), bs = Shift(x->blue_mask);
            for (int y = 0; y < image.height; ++y)
                for (int px = 0; px < image.width; ++px) {
                    const unsigned long p = XGetPixel(x, px, y);
                    // With masks 0xff0000, 0xff00 and 0xff, the pixel 0x336699 becomes {0x33,
                    // 0x66, 0x99}.
                    image.rgb[static_cast<size_t>(y * image.width + px)] = {
                        static_cast<unsigned char>((p & x->red_mask) >> rs),
                        static_cast<unsigned char>((p & x->green_mask) >> gs),
                        static_cast<unsigned char>((p & x->blue_mask) >> bs)};
                }
            XDestroyImage(x);
            ok = true;
        }
    }
    XCloseDisplay(display);
    return ok;
}
