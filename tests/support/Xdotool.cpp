/*
 * Plays a user at the X display and looks at what is shown there. Input goes out as xdotool
 * commands run one after another through Shell, with sleeps between them so that the game has
 * frames in which to notice each step. WindowNamed and PointerShape talk to Xlib directly instead,
 * each over a connection it opens and closes within the call.
 */
#include "support/Xdotool.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "support/GameProcess.h"

namespace {

// WM_NAME of whatever type: SDL's boxes store theirs as UTF-8, which
// XFetchName and xdotool's search pass over.
std::string TitleOf(Display* display, Window window) {
    const Atom property = XInternAtom(display, "WM_NAME", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length is counted in 32-bit units, so up to 4096 bytes of the title are read.
    if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        if (format == 8) title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return title;
}

// The library's cursor image, as it lays it out.
struct CursorImage {
    // The fields must keep the order and types of XFixesCursorImage, since the library fills the
    // memory and this struct only reads it. Each pixel takes a whole unsigned long.
    short x, y;
    unsigned short width, height;
    unsigned short xhot, yhot;
    unsigned long cursorSerial;
    unsigned long* pixels;
    Atom atom;
    const char* name;
};

// A window may go between the listing and the look at it.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// Looks only at the root's direct children, in the bottom-to-top order XQueryTree lists them, so
// of two viewable windows with the same title the lower one is returned.
Window FindTopLevel(Display* display, const std::string& title) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (TitleOf(display, children[i]) == title && XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

std::string WindowOf(const GameProcess& game) {
    // A CI machine running every end-to-end test at once can starve the
    // search for many seconds; a game that has ended is not waited for.
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(40)) {
        // The window is looked for before the process is checked, so a look is made at least once
        // even if the game has already ended.
        const std::string found = FirstWindowOf(game.Pid());
        if (!found.empty()) return found;
        if (ProcessEnded(game.Pid())) break;
        usleep(250000);
    }
    // Said here so that every caller's failure shows why.
    fprintf(stderr, "no window of process %d (%s); its log:\n%s\n", game.Pid(),
            ProcessEnded(game.Pid()) ? "ended" : "still running", game.ReadLog().c_str());
    return {};
}

void HoldKey(const std::string& window, const std::string& key, int microseconds) {
    Shell("xdotool keydown --window " + window + " " + key);
    usleep(static_cast<useconds_t>(microseconds));
    Shell("xdotool keyup --window " + window + " " + key);
}

void PointInWindow(const std::string& window, int x, int y) {
    Shell("xdotool windowraise " + window);
    Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
    usleep(300000);
}

// The button stays down for 300 ms, and another 200 ms pass after the release before the caller
// goes on.
void ClickInWindow(const std::string& window, int x, int y) {
    PointInWindow(window, x, y);
    Shell("xdotool mousedown --window " + window + " 1");
    usleep(300000);
    Shell("xdotool mouseup --window " + window + " 1");
    usleep(200000);
}

void DragInWindow(const std::string& window, int fromX, int fromY, int toX, int toY) {
    PointInWindow(window, fromX, fromY);
    usleep(1200000);
    Shell("xdotool mousedown --window " + window + " 1");
    for (int step = 1; step <= 10; ++step) {
        // Multiplying before dividing makes the tenth step land exactly on the target: from 0 to
        // 15 the first step is 1 and the last 15, where dividing first would stop at 10.
        Shell("xdotool mousemove --window " + window + " " + std::to_string(fromX + (toX - fromX) * step / 10) + " " +
              std::to_string(fromY + (toY - fromY) * step / 10));
        usleep(150000);
    }
    usleep(1500000);
    Shell("xdotool mouseup --window " + window + " 1");
}

std::string WindowNamed(const std::string& title, double timeoutSeconds) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return {};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // Xlib's default handler ends the process on an error, such as a window that vanished after it
    // was listed. The handler is shared by the whole process, so the previous one is put back
    // below.
    XErrorHandler previous = XSetErrorHandler(IgnoreError);
    Window found = 0;
    for (;;) {
        found = FindTopLevel(display, title);
        // The deadline is tested after the search, so even a timeout of 0 looks once.
        if (found || std::chrono::steady_clock::now() >= deadline) break;
        usleep(100000);
    }
    // Errors arrive later than the requests that caused them. This round trip brings in any that
    // are left while IgnoreError is still in place.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return found ? std::to_string(found) : std::string();
}

// Read through the XFixes library, looked up at run time so that building
// the tests needs neither its headers nor a link to it.
unsigned long PointerShape() {
    using QueryVersion = Status (*)(Display*, int*, int*);
    using GetImage = CursorImage* (*)(Display*);
    // Static, so the library is looked up on the first call only and stays loaded; a failed lookup
    // is remembered too, and each later call then returns 0.
    static void* library = dlopen("libXfixes.so.3", RTLD_NOW | RTLD_LOCAL);
    static auto queryVersion = library ? reinterpret_cast<QueryVersion>(dlsym(library, "XFixesQueryVersion")) : nullptr;
    static auto getImage = library ? reinterpret_cast<GetImage>(dlsym(library, "XFixesGetCursorImage")) : nullptr;
    if (!queryVersion || !getImage) return 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    int major = 4, minor = 0;
    unsigned long shape = 0;
    // XFixes expects a client to agree on a version before it makes other requests.
    if (queryVersion(display, &major, &minor)) {
        if (CursorImage* image = getImage(display)) {
            shape = 1469598103934665603ull;
            // Each value is mixed into the result so far, so order counts as well as content; the
            // multiplication may wrap, which is well defined for unsigned numbers. Size and
            // hotspot go in before the pixels, so they tell shapes apart too.
            auto mix = [&shape](unsigned long value) { shape = (shape ^ value) * 1099511628211ull; };
            mix(image->width), mix(image->height), mix(image->xhot), mix(image->yhot);
            for (size_t i = 0; i < static_cast<size_t>(image->width) * image->height; ++i) mix(image->pixels[i]);
            XFree(image);
        }
    }
    XCloseDisplay(display);
    return shape;
}
