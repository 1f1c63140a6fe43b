// tests/app/display_loss_test.cpp
// The player on a virtual X server of its own, its window destroyed by another client
// or the server stopped under it: the program ends by its usual order with code 0.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/app/player_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using player_process::Slurp;

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Waits up to the time for the child to end; its raw status, or -1 (then it is killed).
int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    int status = 0;
    while (Clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// Waits for the child to end, however long a loaded machine takes (one that never
// ends is caught by the test's time-out); its raw status, or -1.
int WaitForEnd(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, 0) == pid ? status : -1;
}

// An Xvfb that picks a free display number itself and tells it on a pipe.
class cVirtualServer {
public:
    bool Start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        m_Pid = fork();
        if (m_Pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "800x600x24",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (m_Pid > 0 && poll(&p, 1, 10000) == 1) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) return false;
        m_strDisplay = ":" + number;
        return true;
    }
    void Stop() {
        if (m_Pid <= 0) return;
        // Gone is what counts: one that is slow to stop is killed.
        kill(m_Pid, SIGTERM);
        WaitFor(m_Pid, std::chrono::seconds(5));
        m_Pid = 0;
    }
    ~cVirtualServer() { Stop(); }
    const std::string& Display() const { return m_strDisplay; }

private:
    pid_t m_Pid = 0;
    std::string m_strDisplay;
};

enum eLoss { CLOSE_WINDOW, STOP_SERVER };

struct cLossRun {
    int nStatus = -1;
    std::string strReport, strErr;
};

// Starts the player on the server, waits for its first frame, makes the loss and waits
// for the player to end.
cLossRun RunAndLose(cVirtualServer& server, const TempDir& dir, eLoss loss) {
    const fs::path player = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "player";
    const std::string err = dir.File("stderr.txt");
    cLossRun run;
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", server.Display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // SDL's own software drawing: Mesa's software GL, when the server goes away in
        // the middle of its frame, goes on with the size of a drawable it could not ask
        // for: a fault of that library, left out of this test.
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        freopen("/dev/null", "w", stdout);
        freopen(err.c_str(), "w", stderr);
        execl(player.c_str(), "player", dir.Path().c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    while (Slurp(err).find("first frame after") == std::string::npos && waitpid(pid, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (loss == CLOSE_WINDOW) {
        const std::string command = "export DISPLAY=" + server.Display() + "; w=$(xdotool search --pid " +
                                    std::to_string(pid) + " | head -n 1) && xdotool windowclose \"$w\"";
        EXPECT_EQ(std::system(command.c_str()), 0);
    } else {
        server.Stop();
    }
    run.nStatus = WaitForEnd(pid);
    run.strReport = Slurp(dir.Path() / "Report_Game.txt");
    run.strErr = Slurp(err);
    return run;
}

}  // namespace

TEST(DisplayLoss, AWindowClosedFromOutsideOrALostServerEndsTheGameInOrder) {
#if defined(__SANITIZE_THREAD__)
    // The two starts take most of a minute here; the other builds cover the loss.
    GTEST_SKIP() << "too slow a start under ThreadSanitizer";
#endif
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is missing: no X server to lose";
    const struct {
        eLoss loss;
        const char* tool;
        const char* text;
    } kCases[] = {
        {CLOSE_WINDOW, "xdotool", "Window : the game window was destroyed from outside"},
        {STOP_SERVER, "Xvfb", "Window : the connection to the display was lost"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        if (!OnPath(c.tool)) {
            std::fprintf(stderr, "%s is missing: case skipped\n", c.tool);
            continue;
        }
        cVirtualServer server;
        ASSERT_TRUE(server.Start()) << "Xvfb did not start";
        // The bundled game with its data in place (no box asking to make it) and the
        // glyph caches on, whose counts end the report log.
        TempDir dir;
        ASSERT_TRUE(player_process::CopyBundledGame(dir.Path()));
        std::error_code ec;
        fs::copy(dir.Path() / "default", dir.Path() / "data", fs::copy_options::recursive, ec);
        ASSERT_FALSE(ec) << ec.message();
        player_process::WriteText(dir.Path() / "System.ini",
                                  "Direct3D=1\nWindowMode=1\nShowFps=0\nD3D_FontCache=1\nExit\n");
        const cLossRun run = RunAndLose(server, dir, c.loss);
        ASSERT_TRUE(WIFEXITED(run.nStatus)) << run.nStatus << "\n" << run.strErr;
        EXPECT_EQ(WEXITSTATUS(run.nStatus), 0) << run.strErr;
        // The loss is noted after the threads ended, then the end of the game runs whole:
        // the glyph counts are its first lines, the second one the last of the log.
        const size_t at = run.strReport.find(c.text);
        ASSERT_NE(at, std::string::npos) << run.strReport << run.strErr;
        const size_t font10 = run.strReport.find("\r\nFont10 : ", at);
        ASSERT_NE(font10, std::string::npos) << run.strReport;
        const size_t font16 = run.strReport.find("\r\nFont16 : ", font10);
        ASSERT_NE(font16, std::string::npos) << run.strReport;
        EXPECT_EQ(run.strReport.find("\r\n", font16 + 2), run.strReport.size() - 2) << run.strReport;
    }
}
