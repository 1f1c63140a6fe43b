// tests/app/virtual_screen.h
// A virtual X server of a test's own (Xvfb, no window manager unless the test starts
// one) with a screen of a given size, whose picture the test may read: given a folder,
// the server keeps its screen there in a file (XWD format), so what is read is what the
// screen shows, windows and all. The server picks a free display number itself and
// tells it on a pipe.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/bare_x_client.h"
#include "tests/app/player_process.h"
#include "tests/support/child_process.h"
#include "tests/support/wait_limit.h"

namespace virtual_screen {

namespace fs = std::filesystem;

inline bool OnPath(const std::string& program) {
    return wait_limit::RunCommand("command -v " + program + " >/dev/null 2>&1") == 0;
}

class cVirtualScreen {
public:
    // Starts the server with one screen of width x height dots, 24 bits deep, keeping
    // its picture in the folder when one is given, and its lines of every client's
    // connection and disconnection in the audit file when one is given. Like any server
    // by default, it resets when its last client leaves. Its display number is the first
    // free one, or the one given.
    bool Start(int width, int height, const fs::path& folder = {}, const fs::path& audit = {},
               int nDisplay = -1) {
        m_Folder = folder;
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        int fds[2];
        if (pipe(fds) != 0) return false;
        const std::string fd = std::to_string(fds[1]);
        std::vector<const char*> argv = {"Xvfb", "-displayfd", fd.c_str(), "-nolisten",
                                         "tcp",  "-screen",    "0",        screen.c_str()};
        if (!folder.empty()) argv.insert(argv.end(), {"-fbdir", folder.c_str()});
        if (!audit.empty()) argv.insert(argv.end(), {"-audit", "4"});
        const std::string name = ":" + std::to_string(nDisplay);
        if (nDisplay >= 0) argv.insert(argv.begin() + 1, name.c_str());
        argv.push_back(nullptr);
        m_Pid = child_process::StartChild();
        if (m_Pid == 0) {
            close(fds[0]);
            std::freopen("/dev/null", "w", stdout);
            std::freopen(audit.empty() ? "/dev/null" : audit.c_str(), "w", stderr);
            execvp("Xvfb", const_cast<char* const*>(argv.data()));
            _exit(127);
        }
        close(fds[1]);
        // The number ends with a line; a server that ended first closed the pipe.
        std::string number;
        bool bLine = false, bClosed = m_Pid <= 0;
        const auto told = [&] {
            pollfd p{fds[0], POLLIN, 0};
            while (!bLine && !bClosed && poll(&p, 1, 0) == 1) {
                char c = 0;
                bClosed = read(fds[0], &c, 1) != 1;
                bLine = c == '\n';
                if (!bClosed && !bLine) number += c;
            }
            return bLine || bClosed;
        };
        const bool bTold = bClosed || wait_limit::WaitUntil(told);
        close(fds[0]);
        if (!bTold) {
            ADD_FAILURE() << "Xvfb's display number did not come " << wait_limit::WithinTheLimit()
                          << "; the server was stopped";
            Stop();
            return false;
        }
        if (number.empty()) return false;
        m_strDisplay = ":" + number;
        return true;
    }
    void Stop() {
        StopProcess(m_ManagerPid);
        StopProcess(m_Pid);
    }
    ~cVirtualScreen() { Stop(); }

    // Starts a window manager (a program and its arguments; its output goes nowhere) and
    // waits until it has taken the screen's root, however long that takes; false when
    // it ended first.
    bool StartWindowManager(const std::vector<std::string>& command) {
        std::vector<const char*> argv;
        for (const std::string& word : command) argv.push_back(word.c_str());
        argv.push_back(nullptr);
        // Connected before the manager starts and held while it does: a server resets when
        // its last client leaves, and a look that connected anew each time could leave as
        // that last client and reset the server under a manager still connecting, which
        // then ends.
        bare_x_client::cBareXClient client;
        bool bConnected = client.Connect(m_strDisplay);
        m_ManagerPid = child_process::StartChild();
        if (m_ManagerPid == 0) {
            setenv("DISPLAY", m_strDisplay.c_str(), 1);
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            execvp(argv[0], const_cast<char* const*>(argv.data()));
            _exit(127);
        }
        if (m_ManagerPid < 0) {
            m_ManagerPid = 0;
            return false;
        }
        bool bRuns = false;
        const auto runs = [&] {
            if (!bConnected) bConnected = client.Connect(m_strDisplay);
            return bRuns = bConnected && client.ManagerRuns();
        };
        if (wait_limit::AwaitWhileRunning(m_ManagerPid, runs,
                                          "the window manager's hold on the screen's root",
                                          std::chrono::milliseconds(20)) &&
            bRuns)
            return true;
        // Ended first (reaped here), or killed when the limit passed.
        int status = 0;
        wait_limit::ReapIfEnded(m_ManagerPid, status);
        m_ManagerPid = 0;
        return false;
    }
    const std::string& Display() const { return m_strDisplay; }

    // A display number far above those that servers take first, whose socket is not
    // there: one that no other server of a test running beside this one takes while it
    // is free.
    static int RareDisplayNumber() {
        int number = 60000 + static_cast<int>(getpid() % 5000);
        while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
               fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
            ++number;
        return number;
    }

    // The screen's dots as 0xRRGGBB, row by row; false when it cannot be read.
    bool Read(std::vector<uint32_t>& pixels, int& width, int& height) const {
        if (m_Folder.empty()) return false;
        const std::string file = player_process::Slurp(m_Folder / "Xvfb_screen0");
        const auto word = [&](size_t i) {
            const auto* b = reinterpret_cast<const unsigned char*>(file.data()) + 4 * i;
            return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
                   static_cast<uint32_t>(b[2]) << 8 | b[3];
        };
        if (file.size() < 100) return false;
        // The header's words (big-endian): its size, ..., width 4, height 5, byte order 7,
        // bits per dot 11, bytes per line 12, ..., colour count 19.
        const uint32_t header = word(0), bpp = word(11), line = word(12), colours = word(19);
        width = static_cast<int>(word(4));
        height = static_cast<int>(word(5));
        const size_t start = header + static_cast<size_t>(colours) * 12;
        if (bpp != 32 || word(7) != 0 || width <= 0 || height <= 0 ||
            start + static_cast<size_t>(line) * static_cast<size_t>(height) > file.size())
            return false;
        pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const auto* b = reinterpret_cast<const unsigned char*>(file.data()) + start +
                                static_cast<size_t>(y) * line + static_cast<size_t>(x) * 4;
                pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                    static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[1]) << 8 | b[0];
            }
        return true;
    }

private:
    // Gone is what counts: a process that is slow to stop is killed.
    static void StopProcess(pid_t& pid) {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        pid_t gone = 0;
        int status = 0;
        while ((gone = wait_limit::ReapIfEnded(pid, status)) == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (gone == 0) wait_limit::KillChild(pid);
        pid = 0;
    }

    pid_t m_Pid = 0;
    pid_t m_ManagerPid = 0;
    fs::path m_Folder;
    std::string m_strDisplay;
};

}  // namespace virtual_screen
