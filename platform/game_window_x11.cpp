// platform/game_window_x11.cpp
#include "platform/game_window_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

#include "platform/clock.h"
#include "platform/display_loss.h"

namespace {

// A window manager lets a withdrawn window go at once; one that does not within this
// long is not waited for further.
constexpr DWORD kLetGoMs = 2000;
// An override-redirect window is mapped by the server itself, at once.
constexpr DWORD kCoverMapMs = 1000;
constexpr DWORD kLookMs = 10;

struct cXWindow {
    Display* pDisplay = nullptr;
    Window window = 0;
};

bool XWindowOf(SDL_Window* pWindow, cXWindow& x) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!pWindow || !SDL_GetWindowWMInfo(pWindow, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    x.pDisplay = info.info.x11.display;
    x.window = info.info.x11.window;
    return true;
}

// Looks until the test holds or the time is up; the display lost ends the wait too.
template <class Test>
bool WaitUntil(DWORD dwMs, Test test) {
    const DWORD dwStart = timeGetTime();
    for (;;) {
        if (DisplayLost()) return false;
        if (test()) return true;
        if (timeGetTime() - dwStart >= dwMs) return false;
        Sleep(kLookMs);
    }
}

// The window's attributes; false when they cannot be had (the display lost).
bool Attributes(const cXWindow& x, XWindowAttributes& a) {
    return !DisplayLost() && XGetWindowAttributes(x.pDisplay, x.window, &a) != 0;
}

bool Viewable(const cXWindow& x) {
    XWindowAttributes a;
    return Attributes(x, a) && a.map_state == IsViewable;
}

// Unmapped and a child of the root again: no window manager's frame holds it.
bool LetGo(const cXWindow& x) {
    XWindowAttributes a;
    if (!Attributes(x, a) || a.map_state != IsUnmapped) return false;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x.pDisplay, x.window, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    return parent == root;
}

// A window outside the manager's care gets the keyboard only when it asks for it.
void FocusIfCovering(const cXWindow& x) {
    XWindowAttributes a;
    if (!Attributes(x, a) || !a.override_redirect || a.map_state != IsViewable) return;
    XSetInputFocus(x.pDisplay, x.window, RevertToParent, CurrentTime);
    XFlush(x.pDisplay);
}

// The window property of one window (format 32), or 0.
Window WindowProperty(Display* display, Window window, Atom name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window value = 0;
    if (XGetWindowProperty(display, window, name, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        data && type == XA_WINDOW && format == 32 && count == 1)
        value = static_cast<Window>(*reinterpret_cast<const unsigned long*>(data));
    if (data) XFree(data);
    return value;
}

}  // namespace

// The standard way: the manager's check window names itself, and the states it
// supports list full screen. Without it, a full-screen request through SDL leaves the
// window where and as large as it was, or framed, while SDL takes it for the display's
// size: the picture would be drawn for a window it does not have.
bool ManagerMakesFullScreen(SDL_Window* pWindow) {
    cXWindow x;
    if (!XWindowOf(pWindow, x)) return true;
    Display* display = x.pDisplay;
    const Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Window manager = WindowProperty(display, root, check);
    if (manager == 0 || WindowProperty(display, manager, check) != manager) return false;
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool bListed = false;
    if (XGetWindowProperty(display, root, XInternAtom(display, "_NET_SUPPORTED", False), 0, 4096, False,
                           XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data && type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        bListed = std::find(atoms, atoms + count, static_cast<unsigned long>(fullScreen)) != atoms + count;
    }
    if (data) XFree(data);
    return bListed;
}

// Override-redirect is read by the server when the window is mapped, so a window shown
// is withdrawn first (the manager then lets it go, taking its frame away) and mapped
// again after the change.
bool SetWindowCoversDisplay(SDL_Window* pWindow, bool bCover, int x, int y, int width, int height) {
    cXWindow xw;
    if (!XWindowOf(pWindow, xw) || DisplayLost()) return false;
    XWindowAttributes a;
    if (!Attributes(xw, a)) return false;
    const bool bShown = a.map_state != IsUnmapped;
    if (bShown) {
        if (a.override_redirect) {
            XUnmapWindow(xw.pDisplay, xw.window);
        } else {
            XWithdrawWindow(xw.pDisplay, xw.window, XScreenNumberOfScreen(a.screen));
            WaitUntil(kLetGoMs, [&] { return LetGo(xw); });
        }
    }
    XSetWindowAttributes change{};
    change.override_redirect = bCover ? True : False;
    XChangeWindowAttributes(xw.pDisplay, xw.window, CWOverrideRedirect, &change);
    SDL_SetWindowPosition(pWindow, x, y);
    SDL_SetWindowSize(pWindow, width, height);
    if (bShown) {
        XMapRaised(xw.pDisplay, xw.window);
        if (bCover && WaitUntil(kCoverMapMs, [&] { return Viewable(xw); })) FocusIfCovering(xw);
        XFlush(xw.pDisplay);
    }
    return true;
}

// SDL's own showing waits for the map without end; here the map is asked for and
// waited for in the time, and SDL, finding the window shown, only takes note of it. A
// window manager that was starting may have dropped an earlier request, so the request
// is made again while the window is not shown.
eWindowShown ShowWindowWithin(SDL_Window* pWindow, DWORD dwMs) {
    cXWindow x;
    if (!XWindowOf(pWindow, x)) {
        SDL_ShowWindow(pWindow);
        return WINDOW_SHOWN;
    }
    DWORD dwAsked = timeGetTime();
    if (!Viewable(x)) XMapRaised(x.pDisplay, x.window);
    const bool bShown = WaitUntil(dwMs, [&] {
        if (Viewable(x)) return true;
        if (timeGetTime() - dwAsked >= kWindowAskAgainMs) {
            XMapRaised(x.pDisplay, x.window);
            dwAsked = timeGetTime();
        }
        return false;
    });
    if (DisplayLost()) return WINDOW_DISPLAY_LOST;
    if (!bShown) {
        XFlush(x.pDisplay);
        return WINDOW_NOT_SHOWN;
    }
    SDL_ShowWindow(pWindow);
    FocusIfCovering(x);
    return WINDOW_SHOWN;
}
