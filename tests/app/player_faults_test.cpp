// tests/app/player_faults_test.cpp
// The built player run as a process where the system fails it: no font to draw with or
// none with Japanese characters, close signals that keep coming while it ends or come
// while it waits for its input script, fault signals sent from outside, a file-size
// limit at a save, an address-space limit over sounds of the lowest rate.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/player_process.h"
#include "tests/support/child_process.h"
#include "tests/support/font_config.h"
#include "tests/support/project_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_limit.h"
#include "tests/support/wave_fixture.h"

namespace player_faults {

namespace fs = std::filesystem;
using player_process::Slurp;
using player_process::WriteText;

constexpr char kIni[] = "Direct3D=1\nWindowMode=1\nShowFps=0\nExit\n";

// What a child is started with beside the player's arguments.
struct cChildSetup {
    std::string strFontConfig;  // FONTCONFIG_FILE, when not empty
    rlim_t nFileSizeLimit = RLIM_INFINITY;
    rlim_t nAddressSpaceLimit = RLIM_INFINITY;
    rlim_t nCoreLimit = RLIM_INFINITY;
    std::string strAsanOptions;  // added to ASAN_OPTIONS, when not empty
};

// Starts the player headless, its output in the folder's "player.out" and "player.err".
pid_t StartPlayer(const std::vector<std::string>& args, const fs::path& outDir,
                  const cChildSetup& setup = {}) {
    const std::string player = (player_process::BuildDir() / "app" / "player").string();
    const std::string out = (outDir / "player.out").string(), err = (outDir / "player.err").string();
    std::vector<std::string> argv = {player};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = child_process::StartChild();
    if (pid != 0) return pid;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!setup.strFontConfig.empty()) setenv("FONTCONFIG_FILE", setup.strFontConfig.c_str(), 1);
    if (!setup.strAsanOptions.empty()) {
        const char* lpWas = getenv("ASAN_OPTIONS");
        const std::string options = (lpWas && *lpWas ? std::string(lpWas) + ":" : "") + setup.strAsanOptions;
        setenv("ASAN_OPTIONS", options.c_str(), 1);
    }
    const std::pair<int, rlim_t> limits[] = {{RLIMIT_FSIZE, setup.nFileSizeLimit},
                                             {RLIMIT_AS, setup.nAddressSpaceLimit},
                                             {RLIMIT_CORE, setup.nCoreLimit}};
    for (const auto& [resource, value] : limits) {
        const rlimit limit{value, value};
        if (value != RLIM_INFINITY && setrlimit(resource, &limit) != 0) _exit(125);
    }
    if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(126);
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    execv(player.c_str(), raw.data());
    _exit(127);
}

// How the child ended: its exit code, or -signal when a signal ended it; its peak
// resident memory in kilobytes goes to pnMaxRssKb when given.
int WaitFor(pid_t pid, long* pnMaxRssKb = nullptr) {
    rusage usage{};
    const int status = player_process::WaitForEnd(pid, "the player's end", &usage);
    if (status == -1) return -1000;
    if (pnMaxRssKb) *pnMaxRssKb = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1000;
}

// The state letter of the process in /proc ('S' asleep in a wait, 'Z' ended), or 0.
char ProcessState(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const size_t name = stat.rfind(')');
    return name != std::string::npos && name + 2 < stat.size() ? stat[name + 2] : 0;
}

}  // namespace player_faults

using namespace player_faults;

// With no font that fontconfig can open, no box could say anything: the player says so
// on standard error and in the report log, naming what it looked for and what to do,
// and ends by itself with a code that is not 0.
TEST(PlayerFaults, NoFontToDrawWithEndsTheStartWithItsReason) {
    const struct {
        const char* name;
        bool bDamagedFont;  // which the message names
    } kCases[] = {{"an empty configuration", false}, {"only a damaged font file", true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path game = dir.Path() / "game", fonts = dir.Path() / "fonts";
        fs::create_directories(game);
        fs::create_directories(fonts);
        WriteFixtureProject(game, kIni);
        // A font file cut off after its header's first bytes.
        if (c.bDamagedFont) WriteText(fonts / "Broken.ttf", std::string("\0\1\0\0\0\x0c\0\x80", 8));
        const std::string dirs = c.bDamagedFont ? "<dir>" + fonts.string() + "</dir>" : "";
        const fs::path conf = dir.Path() / "fonts.conf";
        WriteText(conf, "<?xml version=\"1.0\"?>\n<fontconfig>" + dirs + "<cachedir>" +
                            (dir.Path() / "cache").string() + "</cachedir></fontconfig>\n");
        cChildSetup setup;
        setup.strFontConfig = conf.string();
        const int code = WaitFor(StartPlayer({game.string()}, dir.Path(), setup));
        EXPECT_EQ(code, 1);
        const std::string err = Slurp(dir.Path() / "player.err");
        const std::string report = Slurp(game / "Report_Game.txt");
        for (const std::string& text :
             {std::string("no font could be opened"), std::string("\"IPAGothic\""), conf.string(),
              std::string("apt-get install fonts-ipafont-gothic"), std::string("FONTCONFIG_FILE")}) {
            EXPECT_NE(err.find(text), std::string::npos) << text << "\n" << err;
            EXPECT_NE(report.find(text), std::string::npos) << text << "\n" << report;
        }
        EXPECT_NE(report.find("\r\nFont : no font could be opened"), std::string::npos) << report;
        EXPECT_EQ(err.find("first frame"), std::string::npos) << err;
        const std::string named = "font file \"" + (fonts / "Broken.ttf").string() + "\" does not open";
        EXPECT_EQ(err.find(named) != std::string::npos, c.bDamagedFont) << err;
        EXPECT_EQ(report.find(named) != std::string::npos, c.bDamagedFont) << report;
    }
}

// A font that opens but lacks the Japanese characters of every question and box: the
// player says so once, on standard error and in the report log, naming the font taken
// and what to do, and the game plays. A Japanese font installed beside it is taken even
// where the configuration prefers the Latin one, and then nothing is said.
TEST(PlayerFaults, AFontWithoutJapaneseCharactersIsToldOnceAndTheGamePlays) {
    for (const char* file : {kLatinFontFile, kJapaneseFontFile})
        ASSERT_TRUE(fs::exists(file)) << file << ": run scripts/install-deps.sh";
    const struct {
        const char* name;
        std::vector<std::string> fonts;
        const char* rules;
        bool bTold;
    } kCases[] = {
        {"only a Latin font", {kLatinFontFile}, "", true},
        {"a Latin font preferred to a Japanese one",
         {kLatinFontFile, kJapaneseFontFile},
         kPreferLatinFont,
         false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path game = dir.Path() / "game";
        fs::create_directories(game);
        WriteFixtureProject(game, kIni);
        cChildSetup setup;
        setup.strFontConfig = WriteFontConfig(dir.Path(), c.fonts, c.rules).string();
        const int code = WaitFor(StartPlayer({"--frames", "1", game.string()}, dir.Path(), setup));
        const std::string err = Slurp(dir.Path() / "player.err");
        const std::string report = Slurp(game / "Report_Game.txt");
        EXPECT_EQ(code, 0) << err;
        EXPECT_NE(err.find("first frame"), std::string::npos) << err;
        const std::string lacks = "lacks the Japanese characters the game needs";
        const auto count = [&](const std::string& text) {
            size_t n = 0;
            for (size_t at = text.find(lacks); at != std::string::npos; at = text.find(lacks, at + 1)) ++n;
            return n;
        };
        EXPECT_EQ(count(err), c.bTold ? 1u : 0u) << err;
        EXPECT_EQ(count(report), c.bTold ? 1u : 0u) << report;
        if (!c.bTold) continue;
        for (const std::string& text :
             {std::string("\"DejaVu Sans\""), (dir.Path() / "fonts" / "DejaVuSans.ttf").string(),
              setup.strFontConfig, std::string("apt-get install fonts-ipafont-gothic"),
              std::string("FONTCONFIG_FILE")}) {
            EXPECT_NE(err.find(text), std::string::npos) << text << "\n" << err;
            EXPECT_NE(report.find(text), std::string::npos) << text << "\n" << report;
        }
        EXPECT_NE(report.find("\r\nFont : the font \"DejaVu Sans\""), std::string::npos) << report;
    }
}

// SIGTERM or SIGINT that keeps coming while the player ends, through its last steps,
// finds the player still taking it as a close: it exits with 0, never by the signal.
TEST(PlayerFaults, CloseSignalsAllThroughTheEndLeaveCodeZero) {
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        TempDir dir;
        WriteFixtureProject(dir.Path(), kIni);
        const pid_t pid = StartPlayer({dir.Path().string()}, dir.Path());
        ASSERT_GT(pid, 0);
        // Running once the graphics library has reported its device.
        const fs::path report = dir.Path() / "Report_Game.txt";
        ASSERT_TRUE(player_process::AwaitWhileRunning(
            pid, [&] { return Slurp(report).find("X8R8G8B8") != std::string::npos; },
            "the graphics library's report of its device"));
        // The first signal starts the close; the others land all through it, until the
        // process is gone.
        int status = 0;
        pid_t ended = 0;
        const bool bEnded = wait_limit::WaitUntil(
            [&] {
                if ((ended = wait_limit::ReapIfEnded(pid, status)) != 0) return true;
                kill(pid, sig);
                return false;
            },
            std::chrono::microseconds(200));
        if (!bEnded) {
            player_process::KillChild(pid);
            FAIL() << "the player did not end under the close signals " << wait_limit::WithinTheLimit();
        }
        ASSERT_EQ(ended, pid);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

// An input script named as a FIFO is awaited before the start, as long as its writer
// takes: SIGTERM or SIGINT meanwhile ends the player with code 0 before anything is
// started or written, and a script that comes through the FIFO, in parts, plays.
TEST(PlayerFaults, AScriptFifoIsAwaitedAndACloseSignalEndsTheWait) {
    for (const int sig : {SIGTERM, SIGINT, 0}) {
        SCOPED_TRACE(sig ? strsignal(sig) : "written");
        TempDir dir;
        const fs::path game = dir.Path() / "game", fifo = dir.Path() / "script.fifo";
        fs::create_directories(game);
        WriteFixtureProject(game, kIni);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const pid_t pid = StartPlayer({"--script", fifo.string(), game.string()}, dir.Path());
        ASSERT_GT(pid, 0);
        // Before its start the player sleeps only where it waits for the script.
        char state = 0;
        ASSERT_TRUE(player_process::AwaitWhileRunning(
            pid, [&] { return (state = ProcessState(pid)) == 'S'; }, "the player's wait for its script"));
        ASSERT_EQ(state, 'S') << Slurp(dir.Path() / "player.err");
        if (sig != 0) {
            kill(pid, sig);
        } else {
            // Opened without a wait of its own: the player, asleep, already reads the FIFO.
            const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) {
                player_process::KillChild(pid);
                FAIL() << "the player does not read its script FIFO";
            }
            const auto put = [&](const std::string& text) {
                return write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            };
            EXPECT_TRUE(put("3 -\n"));
            usleep(50 * 1000);
            EXPECT_TRUE(put("2 -\n"));
            close(fd);
        }
        const int code = WaitFor(pid);
        const std::string err = Slurp(dir.Path() / "player.err");
        EXPECT_EQ(code, 0) << err;
        EXPECT_EQ(err.find("first frame") != std::string::npos, sig == 0) << err;
        EXPECT_EQ(fs::exists(game / "Report_Game.txt"), sig == 0);
    }
}

// SIGSEGV or SIGBUS sent to a playing player from outside ends it by that signal, as it
// ends a program with no handler for it: the player's own takes only a display driver's
// faults after a loss.
TEST(PlayerFaults, AFaultSignalSentFromOutsideEndsThePlayerByThatSignal) {
    for (const int sig : {SIGSEGV, SIGBUS}) {
        SCOPED_TRACE(strsignal(sig));
        TempDir dir;
        // The bundled game, whose title plays on until the frames run out.
        const fs::path game = dir.Path() / "game";
        ASSERT_TRUE(player_process::CopyBundledGame(game));
        cChildSetup setup;
        setup.nCoreLimit = 0;
        // A sanitizer's handler before the player's would report the signal and end with
        // a code of its own.
        setup.strAsanOptions = "handle_segv=0:handle_sigbus=0";
        // Still playing when the signal comes: a player that let it pass plays its frames
        // to the end and exits with 0.
        const pid_t pid = StartPlayer({"--frames", "3600", game.string()}, dir.Path(), setup);
        ASSERT_GT(pid, 0);
        const fs::path err = dir.Path() / "player.err";
        ASSERT_TRUE(player_process::AwaitFirstFrame(pid, err));
        kill(pid, sig);
        EXPECT_EQ(WaitFor(pid), -sig) << Slurp(err);
    }
}

// A save that the file-size limit cuts off fails as any failed write does: the box
// names the file, the report log keeps its text, no part of the file is left and the
// player goes on and ends normally.
TEST(PlayerFaults, ASaveBeyondTheFileSizeLimitShowsTheFailedSaveBox) {
    TempDir dir;
    const fs::path game = dir.Path() / "game";
    ASSERT_TRUE(player_process::CopyBundledGame(game));
    // A first start makes data\ (its files are larger than the limit below).
    const int first = WaitFor(StartPlayer({"--frames", "1", game.string()}, dir.Path()));
    ASSERT_EQ(first, 0) << Slurp(dir.Path() / "player.err");
    ASSERT_TRUE(fs::exists(game / "data"));
    const fs::path script = dir.Path() / "save.txt";
    WriteText(script, player_process::kSaveIntoSlot1);
    // The story save of the bundled game is over 5,000 bytes; the report log and the
    // small files the start writes stay below the limit.
    cChildSetup setup;
    setup.nFileSizeLimit = 4096;
    const int code = WaitFor(StartPlayer({"--script", script.string(), game.string()}, dir.Path(), setup));
    EXPECT_EQ(code, 0) << Slurp(dir.Path() / "player.err");
    // "user_data\story\Story01.dat のセーブに失敗！"
    const std::string failed =
        "user_data\\story\\Story01.dat \x82\xCC\x83\x5A\x81\x5B\x83\x75\x82\xC9\x8E\xB8\x94\x73\x81\x49";
    const std::string report = Slurp(game / "Report_Game.txt");
    EXPECT_NE(report.find(failed + "\r\n"), std::string::npos) << report;
    EXPECT_EQ(player_process::FileNames(game / "user_data" / "story"), std::vector<std::string>{});
}

// Sounds cost memory as their files do, whatever their rate: the bundled game with
// each of its waves made 8-bit mono at 100 Hz, 48,554 bytes, peaks within a few hundred
// megabytes of the unchanged game (at the device's rate they were some 2 GB), and it
// plays within an address space of 2 GB with every sound.
TEST(PlayerFaults, SoundsOfTheLowestRateCostMemoryAsTheirFilesDo) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory takes more address space than the limit";
#endif
    TempDir dir;
    const fs::path plain = dir.Path() / "plain", slow = dir.Path() / "slow";
    ASSERT_TRUE(player_process::CopyBundledGame(plain));
    ASSERT_TRUE(player_process::CopyBundledGame(slow));
    const ByteWriter wave = PcmWave(1, 100, 8, ByteWriter().Fill(48554 - 44, 160));
    ASSERT_EQ(wave.Size(), 48554u);
    int replaced = 0;
    for (const auto& e : fs::directory_iterator(slow / "wave")) {
        ASSERT_TRUE(wave.WriteTo(e.path().string()));
        ++replaced;
    }
    ASSERT_GT(replaced, 20);
    // The first start of each makes data\; the runs measured are the second.
    long peakKb[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const fs::path game = i == 0 ? plain : slow;
        SCOPED_TRACE(game.string());
        ASSERT_EQ(WaitFor(StartPlayer({"--frames", "1", game.string()}, dir.Path())), 0)
            << Slurp(dir.Path() / "player.err");
        EXPECT_EQ(WaitFor(StartPlayer({"--frames", "30", game.string()}, dir.Path()), &peakKb[i]), 0)
            << Slurp(dir.Path() / "player.err");
        EXPECT_EQ(Slurp(game / "Report_Game.txt").find("the game plays without it"), std::string::npos);
    }
    EXPECT_LT(peakKb[1], peakKb[0] + 256 * 1024) << "unchanged game " << peakKb[0] << " KB";

    cChildSetup setup;
    setup.nAddressSpaceLimit = rlim_t{2} << 30;
    EXPECT_EQ(WaitFor(StartPlayer({"--frames", "30", slow.string()}, dir.Path(), setup)), 0)
        << Slurp(dir.Path() / "player.err");
    EXPECT_EQ(Slurp(slow / "Report_Game.txt").find("the game plays without it"), std::string::npos);
}
