// platform/game_window_x11.h
// What the game window needs of X that SDL does not give: whether the window manager
// makes a window full screen when asked (the standard way), a window laid over the
// whole display outside any window manager's care (override-redirect: no frame, no
// title bar, placed exactly) where none does, and a first showing that waits a bounded
// time for the server to map the window (SDL's own wait has no end: a window manager
// that holds the request would hold the start for good). Window thread only; on other
// systems SDL does it all.
#pragma once

#include "platform/win_types.h"

struct SDL_Window;

// True off X, or when a window manager runs that makes a window full screen when asked.
bool ManagerMakesFullScreen(SDL_Window* pWindow);

// Takes the window out of the window manager's care and lays it over x, y, width x
// height, or gives it back to the manager there; a window already shown is shown again
// at once, and one laid over the display gets the keyboard focus (no manager gives it).
// False off X.
bool SetWindowCoversDisplay(SDL_Window* pWindow, bool bCover, int x, int y, int width, int height);

// How often a window not shown is asked for again: a window manager that is itself
// starting may drop a request.
constexpr DWORD kWindowAskAgainMs = 1000;

enum eWindowShown {
    WINDOW_SHOWN,
    WINDOW_NOT_SHOWN,     // asked for; the server has not shown it in the time
    WINDOW_DISPLAY_LOST,  // the display was lost while the showing was waited for
};
// Shows the window made hidden (or asks again for one not shown yet), waiting up to
// dwMs for the server to show it (0: looks once) and asking again every
// kWindowAskAgainMs meanwhile. One not shown in the time stays asked for: it appears
// when the server maps it.
eWindowShown ShowWindowWithin(SDL_Window* pWindow, DWORD dwMs);
