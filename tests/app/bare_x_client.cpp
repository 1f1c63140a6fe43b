// tests/app/bare_x_client.cpp
// The window tests' X client over Xlib, compiled apart from the test files. Xlib's
// default handlers end the process on a protocol error or a lost connection: each call
// here puts handlers that return in their place while it runs, and once the connection
// is lost every later call fails at once.
#include "tests/app/bare_x_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cerrno>
#include <csignal>

namespace bare_x_client {

namespace {

int s_nErrors = 0;

int CountError(Display*, XErrorEvent*) {
    ++s_nErrors;
    return 0;
}

int PassOverLoss(Display*) {
    return 0;
}

// While it lives, Xlib's handlers, which are the process's, count the protocol errors
// and let a lost connection go on to its own exit handler, which returns.
class cHandlers {
public:
    cHandlers() : m_Error(XSetErrorHandler(CountError)), m_Io(XSetIOErrorHandler(PassOverLoss)) {
        s_nErrors = 0;
    }
    cHandlers(const cHandlers&) = delete;
    cHandlers& operator=(const cHandlers&) = delete;
    ~cHandlers() {
        XSetErrorHandler(m_Error);
        XSetIOErrorHandler(m_Io);
    }
    // Waits for the server to have handled the requests so far: true when none failed.
    static bool Synced(Display* d) {
        XSync(d, False);
        return s_nErrors == 0;
    }

private:
    XErrorHandler m_Error;
    XIOErrorHandler m_Io;
};

void OnConnectionLost(Display*, void* lost) {
    *static_cast<bool*>(lost) = true;
}

}  // namespace

bool cBareXClient::Connect(const std::string& display) {
    Close();
    // A request written to a server that has gone away fails with EPIPE instead of the
    // signal ending the test program.
    std::signal(SIGPIPE, SIG_IGN);
    const cHandlers handlers;
    m_pDisplay = XOpenDisplay(display.c_str());
    if (!m_pDisplay) return false;
    m_bLost = false;
    XSetIOErrorExitHandler(m_pDisplay, OnConnectionLost, &m_bLost);
    return true;
}

void cBareXClient::Close() {
    const cHandlers handlers;
    if (m_pDisplay) XCloseDisplay(m_pDisplay);
    m_pDisplay = nullptr;
}

bool cBareXClient::ManagerRuns() {
    if (!m_pDisplay || m_bLost) return false;
    const cHandlers handlers;
    // The root's attributes hold every client's event mask of it.
    XWindowAttributes a{};
    return XGetWindowAttributes(m_pDisplay, DefaultRootWindow(m_pDisplay), &a) != 0 && !m_bLost &&
           (a.all_event_masks & SubstructureRedirectMask) != 0;
}

bool cBareXClient::TakeMapRequests() {
    if (!m_pDisplay || m_bLost) return false;
    const cHandlers handlers;
    XSelectInput(m_pDisplay, DefaultRootWindow(m_pDisplay), SubstructureRedirectMask);
    return cHandlers::Synced(m_pDisplay) && !m_bLost;
}

uint32_t cBareXClient::WaitForMapRequest(const std::function<bool()>& keepWaiting) {
    const cHandlers handlers;
    while (m_pDisplay && !m_bLost) {
        while (!m_bLost && XPending(m_pDisplay) > 0) {
            XEvent e;
            XNextEvent(m_pDisplay, &e);
            if (e.type == MapRequest) return static_cast<uint32_t>(e.xmaprequest.window);
        }
        if (m_bLost) break;
        pollfd p{ConnectionNumber(m_pDisplay), POLLIN, 0};
        const int ready = poll(&p, 1, 100);
        if (ready < 0 && errno != EINTR) break;
        if (ready == 0 && !keepWaiting()) break;
    }
    return 0;
}

void cBareXClient::DropEvents() {
    const cHandlers handlers;
    if (m_pDisplay && !m_bLost) XSync(m_pDisplay, True);
}

bool cBareXClient::MapWindow(uint32_t window) {
    if (!m_pDisplay || m_bLost) return false;
    const cHandlers handlers;
    XMapWindow(m_pDisplay, window);
    return cHandlers::Synced(m_pDisplay) && !m_bLost;
}

bool cBareXClient::SetRootProperty(const std::string& name, const std::string& value) {
    if (!m_pDisplay || m_bLost) return false;
    const cHandlers handlers;
    const Atom atom = XInternAtom(m_pDisplay, name.c_str(), False);
    XChangeProperty(m_pDisplay, DefaultRootWindow(m_pDisplay), atom, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
    return cHandlers::Synced(m_pDisplay) && !m_bLost;
}

}  // namespace bare_x_client
