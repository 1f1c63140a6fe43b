// platform/display_loss.h
// The X display under the game window, lost from outside: the window destroyed by
// another client, or the connection to the server gone. Xlib's own handlers end the
// process there with exit(), while the game's threads still run and global objects
// are destroyed under them; these handlers turn either loss into a request to close,
// which the event pump hands on as the close box would, so the program stops in its
// usual order. From the loss on, nothing is drawn into the window; a dialog that waited
// ends by that close, as cancelled, and one shown after it, which no one can answer,
// ends as it does without a display.
#pragma once

struct SDL_Window;

enum eDisplayLoss {
    DISPLAY_PRESENT,          // nothing lost
    DISPLAY_WINDOW_LOST,      // the window was destroyed; the server is still there
    DISPLAY_CONNECTION_LOST,  // the server went away
};

// The start, before the first connection to any display: the process-wide X error
// handlers, which note a loss and never let Xlib end the process with exit() (a
// connection without the loss handler below, lost, ends the process at once with code
// 0, display_watchdog.h), the driver fault handler, and SIGPIPE ignored, so that a
// request written to a server gone fails instead of ending the process.
void InstallDisplayLossHandlers();
// Window thread, with the game window just made (and again once its renderer is made,
// which may make the system window anew): when it lives on an X server, the window's
// connection gets a loss handler that returns, so Xlib leaves the connection failed,
// the window is watched and the watchdog started.
void WatchDisplayOf(SDL_Window* pWindow);
// Window thread, before the watched window is closed in the usual order; its
// connection is still watched while SDL's video part keeps it.
void UnwatchDisplay();
// Window thread, before SDL's video part closes the connection: a socket closed with it
// is no loss.
void ForgetDisplayConnection();
// Window thread: the pump hands every system event of SDL's X11 driver here (a
// DestroyNotify of the watched window is its loss).
void WatchSystemEvent(const void* lpSdlSysWmMsg);

eDisplayLoss DisplayLoss();
inline bool DisplayLost() {
    return DisplayLoss() != DISPLAY_PRESENT;
}
// True once for each loss: the pump turns it into a close.
bool TakeDisplayLossCloseRequest();
// Any thread: whether the watched window's server has closed its connection, looked at
// on the connection's socket without reading it (for a window thread that cannot look,
// being held inside a call that never returns); a hang-up found is noted as a loss.
bool DisplayServerHungUp();
// What was lost, in words ("the connection to the display was lost"), or null while
// nothing was lost.
const char* DisplayLossText();

// Tests: what the handlers do at a destroyed window's error or a lost connection,
// without a server; and back to nothing lost.
void NoteWindowLostForTests();
void NoteConnectionLostForTests();
void ResetDisplayLossForTests();
// Tests: the socket DisplayServerHungUp looks at.
void WatchConnectionForTests(int fd);
