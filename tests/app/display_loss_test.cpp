// tests/app/display_loss_test.cpp
// The player on a virtual X server of its own, its window destroyed by another client
// or the server stopped under it: the program ends by its usual order with code 0; with
// its window thread held where it cannot see the loss, it still ends, with code 0 and
// its last words; a server stopped at any moment of the start ends it by itself with a
// line, and one stopped while the first start's question waits is told as a loss alone;
// and a display nobody serves, or none named, ends the start with code 1, writing nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/bare_x_client.h"
#include "tests/app/player_process.h"
#include "tests/app/virtual_screen.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_limit.h"

namespace {

namespace fs = std::filesystem;

using player_process::AwaitFirstFrame;
using player_process::AwaitWhileRunning;
using player_process::ProcessEnded;
using player_process::Slurp;
using player_process::WaitForEnd;
using virtual_screen::cVirtualScreen;
using virtual_screen::OnPath;

// The system call the thread is in, or -1 (running, or unknown).
int SystemCallOf(pid_t tid) {
    int number = -1;
    std::ifstream in("/proc/" + std::to_string(tid) + "/syscall");
    return in >> number ? number : -1;
}

// Holds the main (window) thread of the child where it stands, the other threads going
// on, as a driver call or a wait that never returns would: at a moment it sleeps in its
// message loop, so it holds none of the program's locks. False when this process may
// not trace the child (a child that ended meanwhile is left to the wait for its end), or,
// the test failing, when the thread was not found asleep within the limit.
bool HoldWindowThread(pid_t pid) {
    if (ptrace(PTRACE_SEIZE, pid, nullptr, nullptr) != 0) return false;
    for (const wait_limit::cDeadline deadline; !deadline.Passed();) {
        // An end is only looked at (WNOWAIT), a stop taken.
        siginfo_t info{};
        if (ptrace(PTRACE_INTERRUPT, pid, nullptr, nullptr) != 0) return true;
        int looked = 0;
        const auto stoppedOrEnded = [&] {
            info = {};
            looked = waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WEXITED | WNOWAIT | WNOHANG);
            return looked != 0 || info.si_pid == pid;
        };
        if (!wait_limit::WaitUntil(stoppedOrEnded, std::chrono::microseconds(100))) break;
        if (looked != 0 || info.si_code != CLD_TRAPPED) return true;
        int status = 0;
        waitpid(pid, &status, 0);
        const int call = SystemCallOf(pid);
        if (call == SYS_nanosleep || call == SYS_clock_nanosleep) return true;
        if (ptrace(PTRACE_CONT, pid, nullptr, nullptr) != 0) return true;
        usleep(300);
    }
    ADD_FAILURE() << "the player's window thread was not found asleep " << wait_limit::WithinTheLimit();
    return false;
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
    const pid_t pid = child_process::StartChild();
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
    if (!AwaitFirstFrame(pid, err)) return run;
    if (loss == STOP_SERVER_WINDOW_THREAD_HELD) {
        if (!HoldWindowThread(pid)) {
            player_process::KillChild(pid);
            run.bHeld = false;
            return run;
        }
        server.Stop();
    } else if (loss == CLOSE_WINDOW) {
        const std::string command = "export DISPLAY=" + server.Display() + "; w=$(xdotool search --pid " +
                                    std::to_string(pid) + " | head -n 1) && xdotool windowclose \"$w\"";
        EXPECT_EQ(wait_limit::RunCommand(command), 0);
    } else {
        server.Stop();
    }
    run.nStatus = WaitForEnd(pid, "the player's end after the loss");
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

// A first start of the game copied: no data\ yet. Its script answers the question of a
// first start and the launcher (which the bundled game shows), then plays the title's
// frames longer than any test waits, so the player ends only by a loss or a close.
void MakeFirstStart(const TempDir& dir) {
    ASSERT_TRUE(player_process::CopyBundledGame(dir.Path()));
    player_process::WriteText(dir.File("script.txt"), "dialog ok\ndialog ok\n2000000000 -\n");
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
    // How long a first start takes here, to its first frame; a close then ends it.
    int64_t startMs = 0;
    {
        cVirtualScreen server;
        ASSERT_TRUE(server.Start(800, 600)) << "Xvfb did not start";
        TempDir dir;
        MakeFirstStart(dir);
        const std::string err = dir.File("stderr.txt");
        const auto begin = std::chrono::steady_clock::now();
        const pid_t pid = StartPlayer(server.Display(),
                                      {"--script", dir.File("script.txt"), dir.Path().string()}, err, bGl);
        ASSERT_TRUE(AwaitFirstFrame(pid, err));
        startMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin)
                .count();
        ASSERT_FALSE(ProcessEnded(pid)) << "the player ended before its first frame\n" << Slurp(err);
        kill(pid, SIGTERM);
        const int status = WaitForEnd(pid, "the player's end at a close");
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
        MakeFirstStart(dir);
        const std::string err = dir.File("stderr.txt");
        const pid_t pid = StartPlayer(server.Display(),
                                      {"--script", dir.File("script.txt"), dir.Path().string()}, err, bGl);
        // Where the start is when the server goes is this sleep's choice; what the player
        // does then is what the test looks at.
        std::this_thread::sleep_for(std::chrono::milliseconds(startMs * percent / 100));
        server.Stop();
        const int status = WaitForEnd(pid, "the player's end after the loss");
        const std::string said = Slurp(err);
        ASSERT_TRUE(WIFEXITED(status))
            << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
            << said;
        if (WEXITSTATUS(status) == 1) {
            EXPECT_NE(said.find("player: the game window could not be opened: no display could be opened"),
                      std::string::npos)
                << said;
        } else {
            EXPECT_EQ(WEXITSTATUS(status), 0) << said;
            EXPECT_TRUE(said.find("player: the display was lost") != std::string::npos ||
                        said.find("player: the connection to the display was lost") != std::string::npos ||
                        said.find("player: the game window was destroyed from outside") != std::string::npos)
                << said;
        }
    }
}

// No display to open: one named that nobody serves, or none named (DISPLAY unset, as on a
// text console or in a remote shell without X). A first start cannot show its question,
// and ends at once with code 1 and a line on standard error saying why, before it writes
// anything into the game folder: no data\, no user_data\ with its lock file, and the
// report log of the last play kept as it was. It never runs a box unseen, in a window of
// SDL's that shows nothing. (A start that went on all the same would end after its
// frames.)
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
    const std::string lastReport = "App : ver 753\r\nthe report log of the last play\r\n";
    for (const auto& c : kCases) {
        SCOPED_TRACE((c.bSdlChooses ? "SDL chooses its driver " : "the X11 driver ") + c.where);
        TempDir dir;
        MakeFirstStart(dir);
        player_process::WriteText(dir.Path() / "Report_Game.txt", lastReport);
        std::vector<std::string> names = player_process::FileNames(dir.Path());
        names.push_back("stderr.txt");
        std::sort(names.begin(), names.end());
        const std::string err = dir.File("stderr.txt");
        const int status = WaitForEnd(
            StartPlayer(c.display, {"--frames", "30", dir.Path().string()}, err, false, c.bSdlChooses),
            "the player's end");
        ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << Slurp(err);
        EXPECT_EQ(WEXITSTATUS(status), 1) << Slurp(err);
        EXPECT_NE(Slurp(err).find("player: the game window could not be opened: no display could be opened " +
                                  c.where),
                  std::string::npos)
            << Slurp(err);
        EXPECT_EQ(Slurp(dir.Path() / "Report_Game.txt"), lastReport);
        EXPECT_EQ(player_process::FileNames(dir.Path()), names);
        EXPECT_FALSE(fs::exists(dir.Path() / "user_data"));
        EXPECT_FALSE(fs::exists(dir.Path() / "data"));
    }
}

// A start refused for want of a display writes nothing anywhere: the display is looked
// for before the --bmp folder is made, before the game folder is probed for writing and
// before a read-only game's folder in the user's data folder is made and its user_data/
// copied. A writable game keeps its listing and its modification time (a probe file made
// and removed would change it) and no --bmp folder is made; a read-only game (folders
// 555), played by an ordinary user, leaves the user's data folder empty.
TEST(DisplayLoss, AStartWithNoDisplayWritesNothingAnywhere) {
    const player_process::cOrdinaryUser user;
    if (!user.bAvailable) GTEST_SKIP() << "root cannot run a program as another user here (setpriv)";
    TempDir dir;
    const fs::path writable = dir.Path() / "writable", readOnly = dir.Path() / "read_only",
                   home = dir.Path() / "home", shots = dir.Path() / "shots";
    fs::create_directories(home);
    ASSERT_TRUE(user.Own(home));
    ASSERT_TRUE(player_process::CopyBundledGame(writable));
    ASSERT_TRUE(player_process::CopyBundledGame(readOnly));
    fs::create_directories(readOnly / "user_data" / "story");
    player_process::SetTreeWritable(readOnly, false);
    const std::string display = ":" + std::to_string(cVirtualScreen::RareDisplayNumber());
    for (const std::string& named : {std::string(), display}) {
        for (const bool bReadOnly : {false, true}) {
            SCOPED_TRACE((named.empty() ? "DISPLAY unset, " : "DISPLAY=" + named + ", ") +
                         (bReadOnly ? "a read-only game" : "a writable game with --bmp"));
            // SDL chooses its driver, as with a user's environment.
            std::vector<std::string> launcher = {"env",
                                                 "-u",
                                                 "SDL_VIDEODRIVER",
                                                 "-u",
                                                 "WAYLAND_DISPLAY",
                                                 "-u",
                                                 "DISPLAY",
                                                 "HOME=" + home.string(),
                                                 "XDG_DATA_HOME=" + home.string()};
            if (!named.empty()) launcher.push_back("DISPLAY=" + named);
            if (bReadOnly) launcher.insert(launcher.end(), user.vLauncher.begin(), user.vLauncher.end());
            const fs::path game = bReadOnly ? readOnly : writable;
            std::vector<std::string> args = {"--frames", "30", game.string()};
            if (!bReadOnly) args.insert(args.begin(), {"--bmp", shots.string()});
            const std::vector<std::string> names = player_process::FileNames(game);
            const fs::file_time_type changed = fs::last_write_time(game);

            const player_process::cPlayerResult r = player_process::RunPlayer(args, dir.Path(), launcher);
            EXPECT_EQ(r.nCode, 1) << r.strErr;
            EXPECT_NE(
                r.strErr.find("player: the game window could not be opened: no display could be opened " +
                              (named.empty() ? std::string("with DISPLAY unset") : "at DISPLAY=" + named)),
                std::string::npos)
                << r.strErr;
            EXPECT_EQ(player_process::FileNames(game), names);
            EXPECT_EQ(fs::last_write_time(game), changed);
            EXPECT_FALSE(fs::exists(shots));
            EXPECT_EQ(player_process::FileNames(home), std::vector<std::string>{});
        }
    }
    player_process::SetTreeWritable(readOnly, true);
}

namespace {

// Whether the screen shows anything but black.
bool ScreenLit(const cVirtualScreen& server) {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    return server.Read(pixels, width, height) &&
           std::any_of(pixels.begin(), pixels.end(), [](uint32_t pixel) { return pixel != 0; });
}

}  // namespace

// A first start whose question (make data\ from default\?) waits for its user in the
// window when the server goes away: the box ends as cancelled, however soon the loss is
// seen (no data\ is made), and the player tells the loss alone, never that data\ could
// not be made or that default\ may be faulty, nor that the start stopped at a request to
// close.
TEST(DisplayLoss, AServerLostWhileTheFirstStartAsksToMakeItsDataToldAsALossAlone) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "too slow a start under ThreadSanitizer";
#endif
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is missing: no X server to lose";
    TempDir dir;
    MakeFirstStart(dir);
    // The screen's picture is kept beside the game, out of its folder.
    TempDir screen;
    cVirtualScreen server;
    ASSERT_TRUE(server.Start(800, 600, screen.Path())) << "Xvfb did not start";
    const std::string err = dir.File("stderr.txt");
    // No script: the question waits for the keyboard. Until it shows, the screen is black.
    const pid_t pid = StartPlayer(server.Display(), {dir.Path().string()}, err);
    ASSERT_TRUE(AwaitWhileRunning(
        pid, [&] { return ScreenLit(server); }, "the question of a first start on the screen"));
    ASSERT_FALSE(ProcessEnded(pid)) << "the player ended before its question showed\n" << Slurp(err);
    server.Stop();
    const int status = WaitForEnd(pid, "the player's end after the loss");
    const std::string said = Slurp(err);
    const std::string report = Slurp(dir.Path() / "Report_Game.txt");
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << said;
    EXPECT_EQ(WEXITSTATUS(status), 0) << said;
    // Standard error says the loss and nothing else: its end in the usual order, or the
    // watchdog's end of a program that a loaded machine kept from it.
    std::istringstream lines(said);
    int nLossLines = 0;
    for (std::string line; std::getline(lines, line);) {
        const bool bLoss = line.rfind("player: the connection to the display was lost", 0) == 0 ||
                           line.rfind("player: the display was lost", 0) == 0 ||
                           line == "player: the display driver failed after the display was lost";
        EXPECT_TRUE(bLoss) << line;
        nLossLines += bLoss;
    }
    EXPECT_GE(nLossLines, 1) << said;
    EXPECT_NE(report.find("\r\nWindow : the connection to the display was lost\r\n"), std::string::npos)
        << report;
    // 「data」フォルダの作成に失敗…, in the report log in Shift-JIS.
    EXPECT_EQ(report.find("\x81"
                          "udata\x81"
                          "v"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("the start stopped at a request to close"), std::string::npos) << report;
    EXPECT_FALSE(fs::exists(dir.Path() / "data"));
}

// A notice the server sent just before it went away (a property of the screen's root
// changed, which SDL watches) is still read once the server is gone, and SDL's X11
// driver, handling it, asks the gone server for the property's name and goes on with the
// null it gets: the window thread faults there. That thread is held asleep in its message
// loop while the notice comes and the server goes, so the first thing it does with the
// display is to read the notice: the player ends with code 0 and the loss said, never by
// the fault.
TEST(DisplayLoss, ANoticeOfTheGoneServerReadAfterItWentEndsThePlayerWithZero) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "too slow a start under ThreadSanitizer";
#endif
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is missing: no X server to lose";
    TempDir dir;
    MakeGameWithFontCounts(dir);
    player_process::WriteText(dir.File("script.txt"), "dialog ok\n2000000000 -\n");
    cVirtualScreen server;
    ASSERT_TRUE(server.Start(800, 600)) << "Xvfb did not start";
    const std::string err = dir.File("stderr.txt");
    const pid_t pid =
        StartPlayer(server.Display(), {"--script", dir.File("script.txt"), dir.Path().string()}, err);
    ASSERT_TRUE(AwaitFirstFrame(pid, err));
    ASSERT_FALSE(ProcessEnded(pid)) << "the player ended before its first frame\n" << Slurp(err);
    if (!HoldWindowThread(pid)) {
        player_process::KillChild(pid);
        GTEST_SKIP() << "the player's thread cannot be held from here (no ptrace)";
    }
    {
        bare_x_client::cBareXClient client;
        EXPECT_TRUE(client.Connect(server.Display()));
        EXPECT_TRUE(client.SetRootProperty("PLAYER_TEST_NOTICE", "x"));
    }
    server.Stop();
    ASSERT_EQ(ptrace(PTRACE_DETACH, pid, nullptr, nullptr), 0);
    const int status = WaitForEnd(pid, "the player's end after the loss");
    const std::string said = Slurp(err);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
                                   << "\n"
                                   << said;
    EXPECT_EQ(WEXITSTATUS(status), 0) << said;
    EXPECT_TRUE(said.find("player: the display was lost") != std::string::npos ||
                said.find("player: the connection to the display was lost") != std::string::npos)
        << said;
}
