// SPDX-License-Identifier: MIT
// A desktop panel as a window manager sees one: a dock window along the bottom of the whole
// X screen that reserves its rows with _NET_WM_STRUT_PARTIAL. It is filled with one colour, so
// that a test can tell whether anything covers it, and runs until it is killed.
// Usage: strut_panel HEIGHT
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr unsigned long kPanelColour = 0xFF00FF; // magenta, in no shipped picture

void SetCardinals(Display *display, Window window, const char *name, const long *values, int count)
{
    XChangeProperty(display, window, XInternAtom(display, name, False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(values), count);
}

} // namespace

int main(int argc, char **argv)
{
    const long height = argc == 2 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (height <= 0) {
        std::fprintf(stderr, "usage: strut_panel HEIGHT\n");
        return 2;
    }
    const std::unique_ptr<Display, decltype(&XCloseDisplay)> connection(XOpenDisplay(nullptr), XCloseDisplay);
    Display *display = connection.get();
    if (!display) {
        std::fprintf(stderr, "strut_panel: no X display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const long width = DisplayWidth(display, screen);
    const long top = DisplayHeight(display, screen) - height;

    XSetWindowAttributes attributes{};
    attributes.background_pixel = kPanelColour;
    const Window panel = XCreateWindow(display, RootWindow(display, screen), 0, int(top), unsigned(width),
                                       unsigned(height), 0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixel,
                                       &attributes);
    XStoreName(display, panel, "strut panel");
    // Without a position of the program's own a window manager places the window as it likes.
    XSizeHints place{};
    place.flags = USPosition | USSize;
    XSetWMNormalHints(display, panel, &place);
    const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&dock), 1);
    // left, right, top, bottom, then the start and end of each edge's span: the bottom one.
    const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
    SetCardinals(display, panel, "_NET_WM_STRUT_PARTIAL", strut, 12);
    SetCardinals(display, panel, "_NET_WM_STRUT", strut, 4);
    XMapWindow(display, panel);
    XFlush(display);

    XEvent event;
    for (;;)
        XNextEvent(display, &event);
}
