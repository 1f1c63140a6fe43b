// tests/app/window_run_test.cpp
// The player in a real window on a virtual X server of its own: a scripted dialog
// answer reaches the dialog that the frames above it open (as it does headless); full
// screen shows the whole frame, centred and scaled by a whole factor, on a screen whose
// size is not the game's, with or without a window manager that makes windows full
// screen; and a window that the server does not show is reported while the game goes on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/bare_x_client.h"
#include "tests/app/stage_run.h"
#include "tests/app/virtual_screen.h"
#include "tests/support/child_process.h"
#include "tests/support/stalled_reader.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_limit.h"

using namespace stage_run;
using virtual_screen::cVirtualScreen;
using wait_limit::cWhileRunning;

namespace {

// A copy of the bundled game with its data in place, so no first-start question comes.
void MakeGameWithData(const fs::path& game, const std::string& systemIni) {
    MakeGame(game, systemIni);
    std::error_code ec;
    fs::copy(game / "default", game / "data", fs::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
}

// The environment of a player in a window on the server: SDL's own software drawing,
// straight to the X window. (Through a GL texture, its default, it would load Mesa's
// software driver, which leaves a few blocks that only the driver's own globals hold:
// unloaded as SDL's video part closes, before the leak check, it is named by no report
// line that a suppression could match.)
std::vector<std::string> WindowLauncher(const cVirtualScreen& screen) {
    return {"env", "DISPLAY=" + screen.Display(), "SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software",
            "SDL_FRAMEBUFFER_ACCELERATION=0"};
}

// Runs the case headless, then in a window on a screen of its own (where Xvfb is there),
// each time in a folder of its own that holds "game", the bundled game with its data.
template <class Case>
void HeadlessAndInAWindow(Case&& run) {
    for (const bool bWindow : {false, true}) {
        SCOPED_TRACE(bWindow ? "in a window" : "headless");
        cVirtualScreen screen;
        TempDir dir;
        if (bWindow) {
            if (!virtual_screen::OnPath("Xvfb")) {
                std::fprintf(stderr, "Xvfb is missing: the window case is skipped\n");
                continue;
            }
            fs::create_directories(dir.Path() / "screen");
            ASSERT_TRUE(screen.Start(800, 600, dir.Path() / "screen")) << "Xvfb did not start";
        }
        MakeGameWithData(dir.Path() / "game", "Direct3D=0\nWindowMode=1\nExit\n");
        run(bWindow ? &screen : nullptr, dir, dir.Path() / "game");
    }
}

}  // namespace

// The README's example: F1 saves the replay through a file dialog, and the dialog line
// after it names the file. In a window the dialog waits for its user, so the answer must
// already be there; headless an unanswered dialog would end as its default button and
// save under the proposed name.
TEST(WindowRun, ADialogLineAnswersTheDialogThatTheFramesAboveItOpen) {
    HeadlessAndInAWindow([](const cVirtualScreen* lpScreen, const TempDir& dir, const fs::path& game) {
        WriteText(dir.Path() / "script.txt", "100 R\n1 F1\ndialog file mine\n30 -\n");
        const cPlayerResult r =
            RunPlayer({"--script", (dir.Path() / "script.txt").string(), game.string(), kStage}, dir.Path(),
                      lpScreen ? WindowLauncher(*lpScreen) : std::vector<std::string>{});
        EXPECT_EQ(r.nCode, 0) << r.strErr;
        EXPECT_TRUE(fs::exists(game / "user_data" / "rpl4" / "mine.rpl4_753")) << r.strErr;
        EXPECT_FALSE(fs::exists(game / "user_data" / "rpl4" / "s01_00.rpl4_753"));
    });
}

namespace {

struct cLitBox {
    int l = 0, t = 0, r = 0, b = 0;  // r and b past the last dot; empty when r <= l
    bool operator==(const cLitBox&) const = default;
};

// The smallest box round every dot that is not black.
cLitBox LitBox(const std::vector<uint32_t>& pixels, int width, int height) {
    cLitBox box{width, height, 0, 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] == 0)
                continue;
            box = cLitBox{std::min(box.l, x), std::min(box.t, y), std::max(box.r, x + 1),
                          std::max(box.b, y + 1)};
        }
    return box;
}

}  // namespace

namespace {

// The player started with the environment's settings ("NAME=VALUE"; other words are
// passed over), its standard error kept in a file; its process id.
pid_t StartPlayerWith(const std::vector<std::string>& settings, std::vector<std::string> args,
                      const std::string& err) {
    const fs::path player = BuildDir() / "app" / "player";
    args.insert(args.begin(), "player");
    const pid_t pid = child_process::StartChild();
    if (pid == 0) {
        for (const std::string& setting : settings)
            if (const size_t at = setting.find('='); at != std::string::npos)
                setenv(setting.substr(0, at).c_str(), setting.substr(at + 1).c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::freopen("/dev/null", "w", stdout);
        std::freopen(err.c_str(), "w", stderr);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(player.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

// The player started on the screen (as WindowLauncher starts it).
pid_t StartWindowedPlayer(const cVirtualScreen& screen, std::vector<std::string> args,
                          const std::string& err) {
    return StartPlayerWith(WindowLauncher(screen), std::move(args), err);
}

// Ends a player that runs with a close signal: its exit code, or -1 when it had ended
// by itself or did not end with a code.
int CloseRunningPlayer(pid_t pid) {
    int status = 0;
    if (wait_limit::ReapIfEnded(pid, status) != 0) return -1;
    kill(pid, SIGTERM);
    status = WaitForEnd(pid, "the player's end at a close");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits for the lit part of the screen to stay the same for a second (the title's stars
// twinkle along its top: its top edge is left out of that), however long the player
// takes to get there; false when the player ended first.
bool WaitForSettledPicture(const cVirtualScreen& screen, pid_t pid, cLitBox& lit) {
    cLitBox last;
    int nSame = 0;
    const auto settled = [&] {
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
        if (!screen.Read(pixels, width, height)) return false;
        lit = LitBox(pixels, width, height);
        const bool bSame = lit.r > lit.l && lit.l == last.l && lit.r == last.r && lit.b == last.b;
        nSame = bSame ? nSame + 1 : 0;
        last = lit;
        return nSame == 10;
    };
    return AwaitWhileRunning(pid, settled, "a picture on the screen that stays the same for a second",
                             std::chrono::milliseconds(100)) &&
           nSame == 10;
}

// twm in its usual set-up (windows that name the root as their owner, as SDL's do,
// decorated too), with the server's built-in font, and a window made without asking
// where to put it.
void StartTwm(cVirtualScreen& screen, const fs::path& dir) {
    const fs::path rc = dir / "twmrc";
    WriteText(rc,
              "NoGrabServer\nDecorateTransients\nRandomPlacement\nTitleFont \"fixed\"\n"
              "ResizeFont \"fixed\"\nMenuFont \"fixed\"\nIconFont \"fixed\"\nIconManagerFont \"fixed\"\n");
    ASSERT_TRUE(screen.StartWindowManager({"twm", "-f", rc.string()})) << "twm did not start";
}

}  // namespace

// F1's replay saved into a FIFO, named in the file dialog, whose reader takes ten bytes
// and then stops reading: SIGTERM while the save waits for room ends the player as any
// close does, with 0, and the replay that was not saved is told on standard error and in
// the report log. In a window the save's failure box, shown while the close is under
// way, does not hold the end up.
TEST(WindowRun, ACloseSignalEndsAReplaySaveThatItsReaderHolds) {
    HeadlessAndInAWindow([](const cVirtualScreen* lpScreen, const TempDir& dir, const fs::path& game) {
        const std::string fifo = (dir.Path() / "held.rpl4_753").string();
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // The reader's end, open before the save: one page of room.
        cStalledReader reader(fifo);
        ASSERT_GT(reader.Room(), 0);
        // The file dialog takes the FIFO's name; the question whether to replace what is
        // there is answered yes (headless it answers so by itself, leaving the line).
        WriteText(dir.Path() / "script.txt", "100 R\n1 F1\ndialog file " + fifo + "\ndialog ok\n30 -\n");
        const std::string err = (dir.Path() / "player.err").string();
        const std::vector<std::string> args = {"--script", (dir.Path() / "script.txt").string(),
                                               game.string(), kStage};
        const pid_t pid = lpScreen ? StartWindowedPlayer(*lpScreen, args, err)
                                   : StartPlayerWith({"SDL_VIDEODRIVER=dummy"}, args, err);
        ASSERT_GT(pid, 0);
        // The reader takes ten bytes, then nothing more: the save waits for room.
        if (!AwaitWhileRunning(
                pid, [&] { return reader.TakeThenFull(10); }, "the replay's save filling the FIFO"))
            return;
        kill(pid, SIGTERM);
        const int status = WaitForEnd(pid, "the player's end after SIGTERM");
        const std::string said = Slurp(err);
        ASSERT_TRUE(WIFEXITED(status)) << said;
        EXPECT_EQ(WEXITSTATUS(status), 0) << said;
        // The line names the file as the game does, with "\\" separators.
        std::string named = fifo;
        std::replace(named.begin(), named.end(), '/', '\\');
        EXPECT_NE(said.find(" " + named + " "), std::string::npos) << "the lost replay is said\n" << said;
        EXPECT_EQ(said.find("a file write did not end in time"), std::string::npos) << said;
        EXPECT_NE(Slurp(game / "Report_Game.txt").find(" " + named + " "), std::string::npos);
    });
}

TEST(WindowRun, FullScreenShowsTheWholeFrameCentredOnAScreenOfAnotherSize) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "too slow a start under ThreadSanitizer";
#endif
    if (!virtual_screen::OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is missing: no screen to look at";
    const struct {
        int nWidth, nHeight;
        const char* systemIni;
        std::vector<std::string> args;
        bool bTwm;  // under a window manager without the standard full-screen request
    } kCases[] = {
        // Full screen asked for on the command line; the frame fits once.
        {1024, 768, "Direct3D=1\nWindowMode=1\nExit\n", {"--renderer", "d3d32"}, false},
        // A game set to full screen; the frame fits twice.
        {1400, 1000, "Direct3D=0\nWindowMode=0\nExit\n", {}, false},
        // No title bar over the frame, nothing pushed down.
        {800, 600, "Direct3D=0\nWindowMode=0\nExit\n", {}, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.nWidth) + "x" + std::to_string(c.nHeight) +
                     (c.bTwm ? " under twm" : ""));
        if (c.bTwm && !virtual_screen::OnPath("twm")) {
            std::fprintf(stderr, "twm is missing: the case under it is skipped\n");
            continue;
        }
        TempDir dir;
        fs::create_directories(dir.Path() / "screen");
        cVirtualScreen screen;
        ASSERT_TRUE(screen.Start(c.nWidth, c.nHeight, dir.Path() / "screen")) << "Xvfb did not start";
        if (c.bTwm) {
            ASSERT_NO_FATAL_FAILURE(StartTwm(screen, dir.Path()));
        }
        const fs::path game = dir.Path() / "game";
        MakeGameWithData(game, c.systemIni);
        const std::string err = (dir.Path() / "stderr.txt").string();
        std::vector<std::string> args = c.args;
        args.push_back(game.string());
        const pid_t pid = StartWindowedPlayer(screen, args, err);
        cLitBox lit;
        const bool bSettled = WaitForSettledPicture(screen, pid, lit);
        const int code = CloseRunningPlayer(pid);
        ASSERT_TRUE(bSettled) << "the player ended before its picture settled\n" << Slurp(err);
        EXPECT_EQ(code, 0) << Slurp(err);
        // The frame's place: the largest whole factor that fits, centred. All that is lit
        // lies inside it and reaches its sides and bottom (the title's top rows are dark).
        const int factor = std::min(c.nWidth / 640, c.nHeight / 480);
        const cLitBox frame{(c.nWidth - 640 * factor) / 2, (c.nHeight - 480 * factor) / 2,
                            (c.nWidth + 640 * factor) / 2, (c.nHeight + 480 * factor) / 2};
        EXPECT_GE(lit.l, frame.l);
        EXPECT_GE(lit.t, frame.t);
        EXPECT_LE(lit.r, frame.r);
        EXPECT_LE(lit.b, frame.b);
        EXPECT_LE(lit.l, frame.l + 4 * factor) << "the frame's left side is missing";
        EXPECT_GE(lit.r, frame.r - 4 * factor) << "the frame's right side is missing";
        EXPECT_GE(lit.b, frame.b - 4 * factor) << "the frame's bottom is missing";
        EXPECT_LE(lit.t, frame.t + 60 * factor) << "the frame's top is missing";
    }
}

// A window manager that takes the map requests and drops them (as one that is itself
// starting may): the start does not wait for ever, says so on standard error and in the
// report log, and the game goes on, asking again; once a request is answered its
// picture shows, and a close ends the game as usual.
TEST(WindowRun, AWindowTheServerDoesNotShowIsReportedAndTheGameGoesOn) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "too slow a start under ThreadSanitizer";
#endif
    if (!virtual_screen::OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is missing: no screen to look at";
    TempDir dir;
    fs::create_directories(dir.Path() / "screen");
    cVirtualScreen screen;
    ASSERT_TRUE(screen.Start(800, 600, dir.Path() / "screen")) << "Xvfb did not start";
    bare_x_client::cBareXClient manager;
    ASSERT_TRUE(manager.Connect(screen.Display()));
    ASSERT_TRUE(manager.TakeMapRequests());
    const fs::path game = dir.Path() / "game";
    MakeGameWithData(game, "Direct3D=0\nWindowMode=1\nExit\n");
    const std::string err = (dir.Path() / "stderr.txt").string();
    const pid_t pid = StartWindowedPlayer(screen, {game.string()}, err);
    const uint32_t window =
        manager.WaitForMapRequest(cWhileRunning(pid, "the player's request to show its window"));
    ASSERT_NE(window, 0u) << "the player asked for no window\n" << Slurp(err);
    // Reported, and the game's first frame made all the same.
    const std::string text = "did not show the game window";
    ASSERT_TRUE(AwaitFirstFrame(pid, err));
    const std::string said = Slurp(err);
    EXPECT_NE(said.find("player: the display server " + text), std::string::npos) << said;
    EXPECT_NE(Slurp(game / "Report_Game.txt").find("\r\nWindow : the display server " + text),
              std::string::npos);
    manager.DropEvents();
    ASSERT_EQ(manager.WaitForMapRequest(cWhileRunning(pid, "the player's request to show its window again")),
              window)
        << "the window was not asked for again";
    ASSERT_TRUE(manager.MapWindow(window));
    cLitBox lit;
    const bool bSettled = WaitForSettledPicture(screen, pid, lit);
    const int code = CloseRunningPlayer(pid);
    ASSERT_TRUE(bSettled) << "the player ended before its picture settled\n" << Slurp(err);
    EXPECT_EQ(code, 0) << Slurp(err);
    // The window, centred on the screen, shows the frame.
    EXPECT_EQ(lit.l, 80);
    EXPECT_EQ(lit.r, 720);
    EXPECT_EQ(lit.b, 540);
}

namespace {

// From a server's audit lines (each client connected, then disconnected, in order): the
// times its last client left while a later one came, each a reset of the server under
// the program that came back.
int ResetsBetweenClients(const std::string& audit) {
    int open = 0, resets = 0;
    bool bEmptied = false;
    std::istringstream lines(audit);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" connected from ") != std::string::npos) {
            if (bEmptied) ++resets;
            bEmptied = false;
            ++open;
        } else if (line.find(" disconnected") != std::string::npos && --open == 0) {
            bEmptied = true;
        }
    }
    return resets;
}

}  // namespace

// A first start on a display server with no window manager, which resets when its last
// client leaves (as servers do by default): the question that makes data\, the
// launcher, then the game. The player keeps its connection from the question to its
// end, so the server never resets under the window it opens next, and each of a few
// starts in a row reaches its first frame.
TEST(WindowRun, FirstStartsKeepTheirDisplayBetweenTheBoxes) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "too slow a start under ThreadSanitizer";
#endif
    if (!virtual_screen::OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is missing: no server to start on";
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        TempDir dir;
        const fs::path audit = dir.Path() / "audit.txt";
        cVirtualScreen screen;
        ASSERT_TRUE(screen.Start(800, 600, {}, audit)) << "Xvfb did not start";
        const fs::path game = dir.Path() / "game";
        MakeGame(game, "Direct3D=0\nWindowMode=1\nExit\n");
        WriteText(dir.Path() / "script.txt", "dialog ok\ndialog ok\n30 -\n");
        const cPlayerResult r = RunPlayer({"--script", (dir.Path() / "script.txt").string(), game.string()},
                                          dir.Path(), WindowLauncher(screen));
        screen.Stop();
        EXPECT_EQ(r.nCode, 0) << r.strErr;
        EXPECT_NE(r.strErr.find("first frame after"), std::string::npos) << r.strErr;
        EXPECT_TRUE(fs::is_directory(game / "data"));
        const std::string lines = Slurp(audit);
        ASSERT_NE(lines.find(" connected from "), std::string::npos) << "no client was told of\n" << lines;
        EXPECT_EQ(ResetsBetweenClients(lines), 0) << lines;
    }
}

// A script plays without frame pacing and full screen asks for no VSync, so the game
// hands frames over far faster than a display shows them; Esc, pressed as a real key
// through the server after half a minute of play, while the script still has frames to
// run, closes the player all the same.
TEST(WindowRun, EscClosesAScriptedFullScreenPlayAfterHalfAMinute) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "too slow a start under ThreadSanitizer";
#endif
    if (!virtual_screen::OnPath("Xvfb") || !virtual_screen::OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is missing: no key to press on a screen";
    TempDir dir;
    cVirtualScreen screen;
    ASSERT_TRUE(screen.Start(1024, 768)) << "Xvfb did not start";
    const fs::path game = dir.Path() / "game";
    MakeGameWithData(game, "Direct3D=1\nWindowMode=1\nExit\n");
    // The launcher, then more frames than any machine plays in half a minute.
    WriteText(dir.Path() / "script.txt", "dialog ok\n2000000000 -\n");
    const std::string err = (dir.Path() / "stderr.txt").string();
    const pid_t pid = StartWindowedPlayer(
        screen, {"--script", (dir.Path() / "script.txt").string(), "--renderer", "d3d32", game.string()},
        err);
    const auto running = [&] {
        int status = 0;
        return wait_limit::ReapIfEnded(pid, status) == 0;
    };
    ASSERT_TRUE(AwaitFirstFrame(pid, err));
    std::this_thread::sleep_for(std::chrono::seconds(30));
    ASSERT_TRUE(running()) << "the player ended before half a minute of play\n" << Slurp(err);
    const std::string key = "DISPLAY=" + screen.Display() + " xdotool key Escape";
    if (RunCommand(key) != 0) {
        KillChild(pid);
        FAIL() << "xdotool could not press Esc";
    }
    const int status = WaitForEnd(pid, "the player's end after Esc");
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << Slurp(err);
    EXPECT_EQ(WEXITSTATUS(status), 0) << Slurp(err);
}
