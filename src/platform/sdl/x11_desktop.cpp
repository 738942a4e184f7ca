// SPDX-License-Identifier: GPL-2.0-or-later
// The X11 questions of the window module, asked through the display SDL has
// open.
#include "x11_desktop.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

bool x_error = false;

int note_error(Display*, XErrorEvent*) {
    x_error = true;
    return 0;
}

// The single window a window property of `owner` names, or None.
Window window_property(Display* display, Window owner, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window found = None;
    if (XGetWindowProperty(display, owner, property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        found = Window(reinterpret_cast<unsigned long*>(data)[0]);
    if (data) XFree(data);
    return found;
}

// Whether a window manager runs: the root names a check window that names
// itself. A window manager that has gone leaves the root's property behind,
// pointing at a window that no longer exists, so X errors are caught here.
bool window_manager_runs(Display* display, Window root) {
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Window child = window_property(display, root, check);
    if (child == None) return false;
    XSync(display, False);
    x_error = false;
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(note_error);
    Window self = window_property(display, child, check);
    XSync(display, False);
    XSetErrorHandler(previous);
    return !x_error && self == child;
}

// Whether the root's list of supported hints holds `wanted`.
bool supported(Display* display, Window root, Atom wanted) {
    Atom list = XInternAtom(display, "_NET_SUPPORTED", False);
    long offset = 0;
    for (;;) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, root, list, offset, 1024, False, XA_ATOM, &type, &format,
                               &count, &after, &data) != Success)
            return false;
        bool found = false;
        if (type == XA_ATOM && format == 32 && data) {
            const unsigned long* atoms = reinterpret_cast<unsigned long*>(data);
            for (unsigned long i = 0; i < count && !found; ++i) found = Atom(atoms[i]) == wanted;
        }
        if (data) XFree(data);
        if (found) return true;
        if (after == 0 || count == 0 || type != XA_ATOM) return false;
        offset += long(count);
    }
}

}  // namespace

bool desktop_does_full_screen(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    Window root = DefaultRootWindow(display);
    return window_manager_runs(display, root) &&
           supported(display, root, XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
}
