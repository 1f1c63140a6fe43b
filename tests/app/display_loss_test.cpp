// tests/app/display_loss_test.cpp
// The player on a virtual X server of its own, its window destroyed by another client
// or the server stopped under it: the program ends by its usual order with code 0; with
// its window thread held where it cannot see the loss, it still ends, with code 0 and
// its last words; a server stopped at any moment of the start ends it by itself with a
// line; and a display nobody serves, or none named, ends the start with code 1.
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/player_process.h"
#include "tests/app/virtual_screen.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using player_process::Slurp;
using virtual_screen::cVirtualScreen;
using virtual_screen::OnPath;

// Waits for the child to end, however long a loaded machine takes (one that never
// ends is caught by the test's time-out); its raw status, or -1. The stops of a thread
// held through ptrace are not an end.
int WaitForEnd(pid_t pid) {
    int status = 0;
    do {
        if (waitpid(pid, &status, 0) != pid) return -1;
    } while (WIFSTOPPED(status));
    return status;
}

// The system call the thread is in, or -1 (running, or unknown).
int SystemCallOf(pid_t tid) {
    int number = -1;
    std::ifstream in("/proc/" + std::to_string(tid) + "/syscall");
    return in >> number ? number : -1;
}

// Holds the main (window) thread of the child where it stands, the other threads going
// on, as a driver call or a wait that never returns would: at a moment it sleeps in its
// message loop, so it holds none of the program's locks. False when this process may
// not trace the child (a child that ended meanwhile is left to the wait for its end).
bool HoldWindowThread(pid_t pid) {
    if (ptrace(PTRACE_SEIZE, pid, nullptr, nullptr) != 0) return false;
    for (;;) {
        // An end is only looked at (WNOWAIT), a stop taken.
        siginfo_t info{};
        if (ptrace(PTRACE_INTERRUPT, pid, nullptr, nullptr) != 0 ||
            waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WEXITED | WNOWAIT) != 0 ||
            info.si_code != CLD_TRAPPED)
            return true;
        int status = 0;
        waitpid(pid, &status, 0);
        const int call = SystemCallOf(pid);
        if (call == SYS_nanosleep || call == SYS_clock_nanosleep) return true;
        if (ptrace(PTRACE_CONT, pid, nullptr, nullptr) != 0) return true;
        usleep(300);
    }
}

enum eLoss { CLOSE_WINDOW, STOP_SERVER, STOP_SERVER_WINDOW_THREAD_HELD };

struct cLossRun {
    bool bHeld = true;  // false: the window thread could not be held
    int nStatus = -1;
    std::string strReport, strErr;
};

// Starts the player on the server, waits for its first frame, makes the loss and waits
// for the player to end.
// Starts the player on the server with the arguments, its standard error going to the
// file; drawing with SDL's own software renderer, or with its default, GL (through
// Mesa's software driver here).
// With bSdlChooses, SDL picks its video driver itself, as with a user's environment. An
// empty display leaves DISPLAY unset.
pid_t StartPlayer(const std::string& display, const std::vector<std::string>& args, const std::string& err,
                  bool bGl = false, bool bSdlChooses = false) {
    const fs::path player = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "player";
    std::vector<std::string> words = {"player"};
    words.insert(words.end(), args.begin(), args.end());
    const pid_t pid = fork();
    if (pid == 0) {
        if (display.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", display.c_str(), 1);
        // Where SDL chooses, a display of another kind than X's is not there either.
        if (bSdlChooses) {
            unsetenv("SDL_VIDEODRIVER");
            unsetenv("WAYLAND_DISPLAY");
        } else {
            setenv("SDL_VIDEODRIVER", "x11", 1);
        }
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!bGl) {
            setenv("SDL_RENDER_DRIVER", "software", 1);
            setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        }
        freopen("/dev/null", "w", stdout);
        freopen(err.c_str(), "w", stderr);
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        execv(player.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

cLossRun RunAndLose(cVirtualScreen& server, const TempDir& dir, eLoss loss) {
    const std::string err = dir.File("stderr.txt");
    cLossRun run;
    // SDL's own software drawing: Mesa's software GL, when the server goes away in the
    // middle of its frame, goes on with the size of a drawable it could not ask for (its
    // fault, which the player turns into an end of its own: see the test of a start).
    const pid_t pid = StartPlayer(server.Display(), {dir.Path().string()}, err);
    while (Slurp(err).find("first frame after") == std::string::npos && waitpid(pid, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (loss == STOP_SERVER_WINDOW_THREAD_HELD) {
        if (!HoldWindowThread(pid)) {
            kill(pid, SIGKILL);
            WaitForEnd(pid);
            run.bHeld = false;
            return run;
        }
        server.Stop();
    } else if (loss == CLOSE_WINDOW) {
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

// The bundled game with its data in place (no box asking to make it) and the glyph
// caches on, whose counts end the report log.
void MakeGameWithFontCounts(const TempDir& dir) {
    ASSERT_TRUE(player_process::CopyBundledGame(dir.Path()));
    std::error_code ec;
    fs::copy(dir.Path() / "default", dir.Path() / "data", fs::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
    player_process::WriteText(dir.Path() / "System.ini",
                              "Direct3D=1\nWindowMode=1\nShowFps=0\nD3D_FontCache=1\nExit\n");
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
        cVirtualScreen server;
        ASSERT_TRUE(server.Start(800, 600)) << "Xvfb did not start";
        TempDir dir;
        MakeGameWithFontCounts(dir);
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

// The window thread held where it cannot see the loss (as a driver call or a wait that
// never returns would hold it) while the server goes away: nothing of the usual order
// runs, yet the process ends with code 0, the loss and its end the report log's last
// lines.
TEST(DisplayLoss, AProgramWhoseWindowThreadCannotSeeTheLossStillEnds) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "too slow a start under ThreadSanitizer";
#endif
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is missing: no X server to lose";
    cVirtualScreen server;
    ASSERT_TRUE(server.Start(800, 600)) << "Xvfb did not start";
    TempDir dir;
    MakeGameWithFontCounts(dir);
    const cLossRun run = RunAndLose(server, dir, STOP_SERVER_WINDOW_THREAD_HELD);
    if (!run.bHeld) GTEST_SKIP() << "the player's thread cannot be held from here (no ptrace)";
    ASSERT_TRUE(WIFEXITED(run.nStatus)) << run.nStatus << "\n" << run.strErr;
    EXPECT_EQ(WEXITSTATUS(run.nStatus), 0) << run.strErr;
    const std::string last =
        "\r\nWindow : the connection to the display was lost\r\nWindow : the program did not end in its "
        "usual "
        "order after the display was lost; it ends here\r\n";
    ASSERT_GE(run.strReport.size(), last.size()) << run.strReport;
    EXPECT_EQ(run.strReport.substr(run.strReport.size() - last.size()), last) << run.strReport;
    EXPECT_NE(run.strErr.find("player: the display was lost and the program did not end in its usual order"),
              std::string::npos)
        << run.strErr;
}

namespace {

// The game copied, with its data in place or (a first start) without.
void MakeGame(const TempDir& dir, bool bFirstStart) {
    ASSERT_TRUE(player_process::CopyBundledGame(dir.Path()));
    if (!bFirstStart) {
        std::error_code ec;
        fs::copy(dir.Path() / "default", dir.Path() / "data", fs::copy_options::recursive, ec);
        ASSERT_FALSE(ec) << ec.message();
    }
    // The question of a first start, the launcher (which the bundled game shows), then
    // the title's frames.
    player_process::WriteText(dir.File("script.txt"),
                              bFirstStart ? "dialog ok\ndialog ok\n120 -\n" : "dialog ok\n120 -\n");
}

}  // namespace

// The server stopped at moments all through the start (connecting, the question of a
// first start, the launcher, the window's GL renderer, the first frames), spread over
// the time a start takes on this machine: however far the start got, the player ends by
// itself, never by a signal, with a line on standard error; with code 0 once it had a
// display to lose, with 1 when it found none to open.
TEST(DisplayLoss, AServerLostAtAnyMomentOfTheStartEndsThePlayerWithALine) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "too slow a start under ThreadSanitizer";
#endif
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is missing: no X server to lose";
#if defined(__SANITIZE_ADDRESS__)
    // Mesa's software GL keeps blocks that only its own globals hold, which the leak
    // check of a sanitized player's usual end would report.
    const bool bGl = false;
#else
    const bool bGl = true;
#endif
    // A first start goes through every step of a start, its question included.
    {
        const bool bFirstStart = true;
        // How long a start takes here, to its first frame.
        int64_t startMs = 0;
        {
            cVirtualScreen server;
            ASSERT_TRUE(server.Start(800, 600)) << "Xvfb did not start";
            TempDir dir;
            MakeGame(dir, bFirstStart);
            const std::string err = dir.File("stderr.txt");
            const auto begin = std::chrono::steady_clock::now();
            const pid_t pid = StartPlayer(
                server.Display(), {"--script", dir.File("script.txt"), dir.Path().string()}, err, bGl);
            while (Slurp(err).find("first frame after") == std::string::npos &&
                   waitpid(pid, nullptr, WNOHANG) == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            startMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                            begin)
                          .count();
            const int status = WaitForEnd(pid);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << Slurp(err);
        }
        for (const int percent : {5, 20, 35, 50, 65, 80, 95, 110}) {
            SCOPED_TRACE(std::to_string(percent) + "% of a start of " + std::to_string(startMs) + " ms");
            cVirtualScreen server;
            // A number no other test's server takes once this one is gone, so a player not yet
            // connected finds no display, never another's.
            ASSERT_TRUE(server.Start(800, 600, {}, {}, cVirtualScreen::RareDisplayNumber()))
                << "Xvfb did not start";
            TempDir dir;
            MakeGame(dir, bFirstStart);
            const std::string err = dir.File("stderr.txt");
            const pid_t pid = StartPlayer(
                server.Display(), {"--script", dir.File("script.txt"), dir.Path().string()}, err, bGl);
            std::this_thread::sleep_for(std::chrono::milliseconds(startMs * percent / 100));
            // A player that has run its script out before the server stops has lost nothing.
            siginfo_t info{};
            const bool bEnded =
                waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid == pid;
            server.Stop();
            const int status = WaitForEnd(pid);
            const std::string said = Slurp(err);
            ASSERT_TRUE(WIFEXITED(status))
                << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                << said;
            if (bEnded) {
                EXPECT_EQ(WEXITSTATUS(status), 0) << said;
            } else if (WEXITSTATUS(status) == 1) {
                EXPECT_NE(
                    said.find("player: the game window could not be opened: no display could be opened"),
                    std::string::npos)
                    << said;
            } else {
                EXPECT_EQ(WEXITSTATUS(status), 0) << said;
                EXPECT_TRUE(
                    said.find("player: the display was lost") != std::string::npos ||
                    said.find("player: the connection to the display was lost") != std::string::npos ||
                    said.find("player: the game window was destroyed from outside") != std::string::npos)
                    << said;
            }
        }
    }
}

// No display to open: one named that nobody serves, or none named (DISPLAY unset, as on a
// text console or in a remote shell without X). A first start cannot show its question,
// and ends at once with code 1 and a line saying why, before it makes data\; it never
// runs a box unseen, in a window of SDL's that shows nothing. (A start that went on all
// the same would end after its frames.)
TEST(DisplayLoss, AStartOnADisplayNobodyServesEndsWithALine) {
    const std::string display = ":" + std::to_string(cVirtualScreen::RareDisplayNumber());
    const struct {
        std::string display;  // empty: DISPLAY unset
        bool bSdlChooses;
        std::string where;  // the line's words for the display sought
    } kCases[] = {
        {display, false, "at DISPLAY=" + display},
        {display, true, "at DISPLAY=" + display},
        {"", true, "with DISPLAY unset"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE((c.bSdlChooses ? "SDL chooses its driver " : "the X11 driver ") + c.where);
        TempDir dir;
        MakeGame(dir, true);
        const std::string err = dir.File("stderr.txt");
        const int status = WaitForEnd(
            StartPlayer(c.display, {"--frames", "30", dir.Path().string()}, err, false, c.bSdlChooses));
        ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << Slurp(err);
        EXPECT_EQ(WEXITSTATUS(status), 1) << Slurp(err);
        EXPECT_NE(Slurp(err).find("player: the game window could not be opened: no display could be opened " +
                                  c.where),
                  std::string::npos)
            << Slurp(err);
        EXPECT_NE(
            Slurp(dir.Path() / "Report_Game.txt").find("\r\nWindow : the game window could not be opened"),
            std::string::npos);
        EXPECT_FALSE(fs::exists(dir.Path() / "data"));
    }
}
