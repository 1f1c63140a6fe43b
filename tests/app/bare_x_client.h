// tests/app/bare_x_client.h
// A bare X client for the window tests, over Xlib: it asks whether a window manager
// holds the screen's root, and can act as one that takes the map requests and answers
// them only when the test says so, so a window that the server does not show comes
// every time. Xlib stays behind this header (its names and macros would meet the test
// files' own), and a server that goes away fails the calls instead of ending the test
// program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct _XDisplay;

namespace bare_x_client {

class cBareXClient {
public:
    cBareXClient() = default;
    cBareXClient(const cBareXClient&) = delete;
    cBareXClient& operator=(const cBareXClient&) = delete;
    ~cBareXClient() { Close(); }

    // Connects to the display (":N").
    bool Connect(const std::string& display);
    void Close();

    // Whether a client (a window manager) has taken the map requests of the root.
    bool ManagerRuns();
    // Takes the map requests of the root as a window manager does; false when another
    // client holds them.
    bool TakeMapRequests();
    // Waits for a map request (the window it asks for); 0 when the connection ends or
    // keepWaiting says to stop (asked about every tenth of a second).
    uint32_t WaitForMapRequest(const std::function<bool()>& keepWaiting);
    // Drops the events that have come so far.
    void DropEvents();
    // Maps the window, as a window manager answering its request does.
    bool MapWindow(uint32_t window);
    // Sets a property of the root (a byte string) and waits for the server to have done
    // it, so every client watching the root has its notice.
    bool SetRootProperty(const std::string& name, const std::string& value);

private:
    _XDisplay* m_pDisplay = nullptr;
    // Set by Xlib when the connection is lost; every call then fails.
    bool m_bLost = false;
};

}  // namespace bare_x_client
