// platform/window_events.h
// The window thread's side of the platform: SDL started on the main thread, and the
// event pump that turns what SDL and the system report into window messages. The
// close box and SIGTERM become WM_CLOSE to the main window; Esc becomes WM_KEYDOWN to
// the window with the focus (a running dialog takes Esc and Enter as its cancel and OK
// commands); focus, move and size become WM_ACTIVATEAPP, WM_MOVE and WM_SIZE; key, pad
// and frame events go to input_events.h and game_window.h. PeekMessageA and WaitMessage
// run the pump on the window thread.
#pragma once

#include <string>

#include "platform/win_types.h"

// The SIGTERM and SIGINT handlers, first thing in the process, so that a signal in
// its first instant is a request to close and not the end. A request before the main
// window exists waits for it.
void InstallCloseSignals();
// Main thread, before anything else: the signal handlers (SIGXFSZ ignored, so a write
// past the file-size limit fails as a full disk does), SDL's event and timer parts, the
// pads, the pump. False when SDL cannot start.
bool PlatformStart();
// Main thread, at the end. SIGTERM and SIGINT stay caught until the process exits.
void PlatformEnd();

// The window that receives the close box, SIGTERM, focus, move and size: the main window.
void SetPumpMainWindow(HWND hWnd);
// Takes every pending SDL event and signal (window thread).
void PumpWindowEvents();

// Pushes what the system would report into SDL's queue (tests): the close box, an Esc
// or Enter key press, the focus gained or lost. False without SDL's event part.
enum eSystemEvent {
    SYSEVENT_CLOSE_BOX,
    SYSEVENT_ESCAPE,
    SYSEVENT_RETURN,
    SYSEVENT_FOCUS_GAINED,
    SYSEVENT_FOCUS_LOST
};
bool PushSystemEvent(eSystemEvent kind);

// Esc pressed outside a dialog: WM_KEYDOWN with VK_ESCAPE to the window with the focus
// (any thread).
void PostEscapeKeyDown();

// What a signal handler does: a WM_CLOSE at the next pump (tests raise it directly).
void RequestCloseFromSignal();
// Whether SIGTERM or SIGINT came and no pump has turned it into a close yet.
bool CloseSignalPending();
// Whether SIGTERM or SIGINT came at all (or a test raised it): the process is ending
// with nobody looking on. Any thread.
bool CloseSignalCame();
// Main thread, before the start: the whole of a native file into text, read as it comes,
// so a FIFO whose writer has not come yet is waited for. False, with why, when it cannot
// be opened or read, or at once when SIGTERM or SIGINT came before or comes meanwhile
// (CloseSignalPending then tells).
bool ReadFileUnlessClosed(const std::string& nativePath, std::string* lpText, std::string* lpWhy);

// Synthetic input, served before real events (one per pump, so the handlers run in
// between); tests and scripts fill it. Keys go by SDL scancode and reach a running
// dialog as a real key would; text is CP932 typed into the focused edit; a composition
// stands for the input method's text in conversion ("" ends it).
struct SYNTHETICEVENT {
    enum eKind { KEY, TEXT, COMPOSITION, MOUSE_MOVE, MOUSE_BUTTON } kind = KEY;
    int nScancode = 0;
    bool bDown = true;
    std::string strText;
    int x = 0, y = 0, nButton = 0;  // button 1 left, 2 middle, 3 right
    int nClicks = 1;                // 2: the second press of a double click
};
void PushSyntheticEvent(const SYNTHETICEVENT& e);
// A key press and its release.
void PushSyntheticKey(int nScancode);
void PushSyntheticText(const char* cp932);
// The pointer moved to the picture point, a left (1) or right (3) button pressed there
// and released (nClicks 2: the second click of a double click).
void PushSyntheticClick(int x, int y, int nButton = 1, int nClicks = 1);
bool HasSyntheticEvents();
void ClearSyntheticEvents();
