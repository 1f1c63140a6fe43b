// platform/display_loss.cpp
#include "platform/display_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <atomic>
#include <csignal>
#include <cstdio>

#include "platform/display_watchdog.h"

namespace {

std::atomic<int> s_nLoss{DISPLAY_PRESENT};
std::atomic<bool> s_bCloseRequest{false};
std::atomic<unsigned long> s_nWindow{0};    // the watched window's X id, 0 for none
std::atomic<int> s_nConnection{-1};         // its connection's socket, -1 for none
std::atomic<Display*> s_pDisplay{nullptr};  // that connection, whose loss handler returns

// A loss only grows (a window lost, then its server gone); the first one asks to close.
void NoteLoss(eDisplayLoss kind) {
    int was = s_nLoss.load();
    while (was < kind && !s_nLoss.compare_exchange_weak(was, kind)) {
    }
    if (was == DISPLAY_PRESENT) s_bCloseRequest = true;
}

// Xlib calls these inside its own calls: they may call no Xlib function, so they only
// note what happened. They are the program's own code inside a marked driver call, so
// each lifts the mark while it runs: a fault of theirs is no driver's.
int OnXError(Display*, XErrorEvent* e) {
    const cOutsideDriverCall own;
    const unsigned long window = s_nWindow.load();
    if (window != 0 && (e->resourceid == window || s_nLoss.load() != DISPLAY_PRESENT)) {
        // The window is gone (or going): whatever still refers to it fails harmlessly.
        NoteLoss(DISPLAY_WINDOW_LOST);
        return 0;
    }
    std::fprintf(stderr, "X error %d of request %d.%d on 0x%lx; ignored\n", e->error_code, e->request_code,
                 e->minor_code, e->resourceid);
    return 0;
}

// Xlib goes on to the connection's exit handler after this one. For the window's
// connection that is OnConnectionLost, which returns. Any other connection (SDL's own
// while its video part starts, before a window is watched, or its second one, which only
// wakes a thread waiting in SDL's event wait) keeps Xlib's, which calls exit() under the
// running threads: the process is ended here instead, as a loss that nothing can go on
// from.
int OnXIOError(Display* pDisplay) {
    const cOutsideDriverCall own;
    NoteLoss(DISPLAY_CONNECTION_LOST);
    if (pDisplay != s_pDisplay.load()) EndForLostDisplay();
    return 0;
}

void OnConnectionLost(Display*, void*) {
    const cOutsideDriverCall own;
    NoteLoss(DISPLAY_CONNECTION_LOST);
}

}  // namespace

void InstallDisplayLossHandlers() {
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXIOError);
    InstallDriverFaultHandler();
    // A request written to a server that has gone away fails with EPIPE, which Xlib
    // turns into the loss above, instead of the signal ending the process there.
    std::signal(SIGPIPE, SIG_IGN);
}

void WatchDisplayOf(SDL_Window* pWindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!pWindow || !SDL_GetWindowWMInfo(pWindow, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* pDisplay = info.info.x11.display;
    if (pDisplay != s_pDisplay.load()) {
        // A new connection: whatever was noted of another is over.
        s_nLoss = DISPLAY_PRESENT;
        s_bCloseRequest = false;
    }
    XSetIOErrorExitHandler(pDisplay, OnConnectionLost, nullptr);
    s_pDisplay = pDisplay;
    s_nWindow = info.info.x11.window;
    s_nConnection = ConnectionNumber(pDisplay);
    // Set again: SDL puts its own error handler in place (ending the process after its
    // clean-up) whenever its video part starts.
    InstallDisplayLossHandlers();
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    StartDisplayWatchdog();
}

void UnwatchDisplay() {
    s_nWindow = 0;
}

void ForgetDisplayConnection() {
    s_nWindow = 0;
    s_nConnection = -1;
    s_pDisplay = nullptr;
}

void WatchSystemEvent(const void* lpSdlSysWmMsg) {
    const auto* msg = static_cast<const SDL_SysWMmsg*>(lpSdlSysWmMsg);
    if (!msg || msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& e = msg->msg.x11.event;
    const unsigned long window = s_nWindow.load();
    if (e.type == DestroyNotify && window != 0 && e.xdestroywindow.window == window)
        NoteLoss(DISPLAY_WINDOW_LOST);
}

eDisplayLoss DisplayLoss() {
    return static_cast<eDisplayLoss>(s_nLoss.load());
}

bool DisplayServerHungUp() {
    const int fd = s_nConnection.load();
    if (fd < 0) return false;
    // The peer's end of the stream is told apart from unread events: the window thread
    // held elsewhere leaves the server's last events unread on the socket.
    pollfd p{fd, POLLRDHUP, 0};
    if (poll(&p, 1, 0) != 1) return false;
    const bool bGone = (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
    if (bGone) NoteLoss(DISPLAY_CONNECTION_LOST);
    return bGone;
}

bool TakeDisplayLossCloseRequest() {
    return s_bCloseRequest.exchange(false);
}

const char* DisplayLossText() {
    switch (DisplayLoss()) {
        case DISPLAY_WINDOW_LOST:
            return "the game window was destroyed from outside";
        case DISPLAY_CONNECTION_LOST:
            return "the connection to the display was lost";
        default:
            return nullptr;
    }
}

void NoteWindowLostForTests() {
    NoteLoss(DISPLAY_WINDOW_LOST);
}

void NoteConnectionLostForTests() {
    NoteLoss(DISPLAY_CONNECTION_LOST);
}

void WatchConnectionForTests(int fd) {
    s_nConnection = fd;
}

void ResetDisplayLossForTests() {
    s_nLoss = DISPLAY_PRESENT;
    s_nConnection = -1;
    s_pDisplay = nullptr;
    s_bCloseRequest = false;
}
