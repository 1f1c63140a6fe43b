// tests/app/bare_x_client.h
// A bare X client for the window tests, speaking the X protocol itself on the server's
// socket (the tests link no X library): it asks whether a window manager holds the
// screen's root, and can act as one that takes the map requests and answers them only
// when the test says so, so a window that the server does not show comes every time.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace bare_x_client {

class cBareXClient {
public:
    cBareXClient() = default;
    cBareXClient(const cBareXClient&) = delete;
    cBareXClient& operator=(const cBareXClient&) = delete;
    ~cBareXClient() { Close(); }

    // Connects to the display (":N" of the local machine) without authorisation, as the
    // test's own server lets every local client in.
    bool Connect(const std::string& display) {
        Close();
        if (display.size() < 2 || display[0] != ':') return false;
        const std::string path = "/tmp/.X11-unix/X" + display.substr(1);
        // The server listens on the file and on the same name in the abstract space.
        for (const bool bAbstract : {false, true}) {
            m_nFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (m_nFd < 0) return false;
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            std::memcpy(a.sun_path + (bAbstract ? 1 : 0), path.data(), path.size());
            const socklen_t len =
                static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (bAbstract ? 1 : 0));
            if (connect(m_nFd, reinterpret_cast<const sockaddr*>(&a), len) == 0) break;
            Close();
        }
        if (m_nFd < 0) return false;
        // The set-up: little-endian, protocol 11.0, no authorisation.
        const uint8_t setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        std::vector<uint8_t> head(8);
        if (!Write(setup, sizeof setup) || !Read(head.data(), 8) || head[0] != 1) return Fail();
        std::vector<uint8_t> body(static_cast<size_t>(Word16(head.data() + 6)) * 4);
        if (!Read(body.data(), body.size()) || body.size() < 32) return Fail();
        // The vendor's name, the pixmap formats, then the first screen, whose first word
        // is its root window.
        const size_t vendor = Word16(body.data() + 16), formats = body[21];
        const size_t screen = 32 + (vendor + 3) / 4 * 4 + formats * 8;
        if (screen + 4 > body.size()) return Fail();
        m_nRoot = Word32(body.data() + screen);
        return true;
    }
    void Close() {
        if (m_nFd >= 0) close(m_nFd);
        m_nFd = -1;
        m_Events.clear();
    }

    // Whether a client (a window manager) has taken the map requests of the root.
    bool ManagerRuns() {
        // GetWindowAttributes: its reply holds every client's event mask of the window.
        uint8_t request[8] = {3, 0, 2, 0};
        Put32(request + 4, m_nRoot);
        std::vector<uint8_t> reply;
        return Ask(request, sizeof request, reply) && reply.size() >= 40 &&
               (Word32(reply.data() + 32) & kSubstructureRedirect) != 0;
    }

    // Takes the map requests of the root as a window manager does; false when another
    // client holds them.
    bool TakeMapRequests() {
        // ChangeWindowAttributes of the root: its event mask.
        uint8_t request[16] = {2, 0, 4, 0};
        Put32(request + 4, m_nRoot);
        Put32(request + 8, 0x800);  // the event mask is the value given
        Put32(request + 12, kSubstructureRedirect);
        if (!Write(request, sizeof request)) return false;
        return Sync();
    }

    // Waits for a map request (the window it asks for); 0 when the connection ends or
    // keepWaiting says to stop (asked about every tenth of a second).
    uint32_t WaitForMapRequest(const std::function<bool()>& keepWaiting) {
        for (;;) {
            for (size_t i = 0; i < m_Events.size(); ++i) {
                if ((m_Events[i][0] & 0x7F) != kMapRequest) continue;
                const uint32_t window = Word32(m_Events[i].data() + 8);
                m_Events.erase(m_Events.begin() + static_cast<long>(i));
                return window;
            }
            pollfd p{m_nFd, POLLIN, 0};
            const int ready = poll(&p, 1, 100);
            if (ready < 0) return 0;
            if (ready == 0) {
                if (!keepWaiting()) return 0;
                continue;
            }
            std::vector<uint8_t> packet;
            if (!ReadPacket(packet)) return 0;
            if (packet[0] >= 2) m_Events.push_back(packet);
        }
    }

    // Reads and drops the events that have come so far.
    void DropEvents() {
        m_Events.clear();
        std::vector<uint8_t> packet;
        pollfd p{m_nFd, POLLIN, 0};
        while (poll(&p, 1, 0) == 1 && ReadPacket(packet)) {
        }
    }

    // Maps the window, as a window manager answering its request does.
    bool MapWindow(uint32_t window) {
        uint8_t request[8] = {8, 0, 2, 0};
        Put32(request + 4, window);
        return Write(request, sizeof request) && Sync();
    }

private:
    static constexpr uint32_t kSubstructureRedirect = 1u << 20;
    static constexpr uint8_t kMapRequest = 20;

    static uint32_t Word16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }
    static uint32_t Word32(const uint8_t* p) {
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    }
    static void Put32(uint8_t* p, uint32_t v) {
        for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
    }

    bool Fail() {
        Close();
        return false;
    }
    bool Write(const uint8_t* data, size_t size) {
        while (size > 0) {
            const ssize_t n = send(m_nFd, data, size, MSG_NOSIGNAL);
            if (n <= 0) return false;
            data += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }
    bool Read(uint8_t* data, size_t size) {
        while (size > 0) {
            const ssize_t n = recv(m_nFd, data, size, 0);
            if (n <= 0) return false;
            data += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }
    // One error, reply or event: 32 bytes, a reply's extra words after them.
    bool ReadPacket(std::vector<uint8_t>& packet) {
        packet.assign(32, 0);
        if (!Read(packet.data(), 32)) return false;
        if (packet[0] != 1) return true;
        const size_t extra = static_cast<size_t>(Word32(packet.data() + 4)) * 4;
        packet.resize(32 + extra);
        return Read(packet.data() + 32, extra);
    }
    // Sends a request with a reply and reads up to it; events on the way are kept, an
    // error fails.
    bool Ask(const uint8_t* request, size_t size, std::vector<uint8_t>& reply) {
        if (!Write(request, size)) return false;
        for (;;) {
            if (!ReadPacket(reply)) return false;
            if (reply[0] == 0) return false;
            if (reply[0] == 1) return true;
            m_Events.push_back(reply);
        }
    }
    // GetInputFocus as a round trip: true when the requests before it gave no error.
    bool Sync() {
        const uint8_t request[4] = {43, 0, 1, 0};
        std::vector<uint8_t> reply;
        if (!Write(request, sizeof request)) return false;
        bool bError = false;
        for (;;) {
            if (!ReadPacket(reply)) return false;
            if (reply[0] == 0) bError = true;
            if (reply[0] == 1) return !bError;
            if (reply[0] >= 2) m_Events.push_back(reply);
        }
    }

    int m_nFd = -1;
    uint32_t m_nRoot = 0;
    std::vector<std::vector<uint8_t>> m_Events;
};

}  // namespace bare_x_client
