// tests/app/game_start_test.cpp
// The player started as a process on a fixture project with one piece missing or
// broken, and with a file to play named on the command line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/text_encoding.h"
#include "tests/content/stage_fixtures.h"
#include "tests/records/progress_fixtures.h"
#include "tests/records/replay_fixtures.h"
#include "tests/support/child_process.h"
#include "tests/support/project_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_limit.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace game_start_test {

namespace {

const char kIni[] = "Direct3D=1\nWindowMode=1\nShowFps=0\nExit\n";

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

struct cRun {
    int nExit = -1;
    std::string strReport;  // Report_Game.txt
    std::string strErr;     // standard error
};

// The player run on the game folder dir, from the folder where (the test's own when empty).
cRun RunPlayer(const TempDir& dir, const std::string& options, const std::string& file = "",
               const std::string& where = "") {
    const std::string player =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "player")
            .string();
    const std::string err = dir.File("stderr.txt");
    std::string command = where.empty() ? "" : "cd '" + where + "' && ";
    command += "'" + player + "' --frames 2 " + options + " '" + dir.Path().string() + "'";
    if (!file.empty()) command += " '" + file + "'";
    command += " >/dev/null 2>'" + err + "'";
    const int raw = wait_limit::RunCommand(command);
    cRun run;
    if (WIFEXITED(raw)) run.nExit = WEXITSTATUS(raw);
    run.strReport = Slurp(dir.Path() / "Report_Game.txt");
    run.strErr = Slurp(err);
    return run;
}

}  // namespace

TEST(GameStart, AMissingPieceStopsTheStartWithItsTextAndCodeZero) {
    const struct {
        const char* omit;
        const char* text;
    } kCases[] = {
        // 「data」フォルダの作成に失敗…: a file named data stands in the way of the copy
        // of default\ (a folder holding neither is no game, refused before the start).
        {"data", "\x81udata\x81v\x83t\x83H\x83\x8B\x83_\x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94s"},
        // データベースの読み込みに失敗…
        {"data\\database\\Sound.dat",
         "\x83"
         "f\x81[\x83^\x83x\x81[\x83X\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD"},
        // data\System.dat の読み込みに失敗…
        {"data\\System.dat",
         "data\\System.dat \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s"},
        // data\WorldMap.dat のロードに失敗！
        {"data\\WorldMap.dat", "data\\WorldMap.dat \x82\xCC\x83\x8D\x81[\x83h\x82\xC9\x8E\xB8\x94s\x81I"},
        {"data\\CommonPalette.cplt4",
         "data\\CommonPalette.cplt4 \x82\xCC\x83\x8D\x81[\x83h\x82\xC9\x8E\xB8\x94s\x81I"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.omit);
        TempDir dir;
        WriteFixtureProject(dir.Path(), kIni, c.omit);
        if (std::string(c.omit) == "data") {
            std::filesystem::create_directories(dir.Path() / "default");
            std::ofstream(dir.Path() / "data") << "not a folder";
        }
        const cRun run = RunPlayer(dir, "");
        EXPECT_EQ(run.nExit, 0);
        EXPECT_NE(run.strReport.find(c.text), std::string::npos) << run.strReport;
        EXPECT_EQ(run.strErr.find("first frame"), std::string::npos);
    }
}

// A start-up step that fails where the game only traces (here the palette read from
// the first picture) writes its line to the report log and shows one box that names
// the step and its file; the start ends as before, with code 0 and no frame.
TEST(GameStart, APaletteThatCannotBeReadIsToldInOneBoxAndOneLine) {
    // bmp\plt\Palette.bmp のパレットの読み込みに失敗しました！
    const std::string kText =
        "bmp\\plt\\Palette.bmp "
        "\x82\xCC\x83\x70\x83\x8C\x83\x62\x83\x67\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82"
        "\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x49";
    const std::string kDirectDraw = "Direct3D=0\nWindowMode=1\nShowFps=0\nExit\n";
    const struct {
        const char* name;
        std::string ini;
        std::string bytes;  // the file's bytes; "/" makes it a folder
    } kCases[] = {
        {"missing", kIni, ""},
        {"missing, DirectDraw", kDirectDraw, ""},
        {"empty", kIni, std::string()},
        {"truncated", kIni, std::string("BM\x36\x04\x00\x00\x00\x00\x00\x00\x36\x04", 12)},
        {"a folder", kIni, "/"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const bool bMissing = std::string(c.name).rfind("missing", 0) == 0;
        WriteFixtureProject(dir.Path(), c.ini, "bmp\\plt\\Palette.bmp");
        const std::filesystem::path palette = dir.Path() / "bmp" / "plt" / "Palette.bmp";
        if (c.bytes == "/") {
            std::filesystem::create_directories(palette);
        } else if (!bMissing) {
            std::filesystem::create_directories(palette.parent_path());
            std::ofstream(palette, std::ios::binary) << c.bytes;
        }
        const cRun run = RunPlayer(dir, "");
        EXPECT_EQ(run.nExit, 0);
        const size_t at = run.strReport.find(kText + "\r\n");
        ASSERT_NE(at, std::string::npos) << run.strReport;
        EXPECT_EQ(run.strReport.find(kText, at + 1), std::string::npos) << "one line";
        const std::string shown = Cp932ToUtf8(kText);
        const size_t box = run.strErr.find(shown);
        ASSERT_NE(box, std::string::npos) << run.strErr;
        EXPECT_EQ(run.strErr.find(shown, box + 1), std::string::npos) << "one box";
        EXPECT_EQ(run.strErr.find("first frame"), std::string::npos);
    }
}

TEST(GameStart, Direct3DFailingStartsDirectDraw) {
    TempDir dir;
    WriteFixtureProject(dir.Path(), kIni);
    const cRun run = RunPlayer(dir, "--fail-direct3d");
    EXPECT_EQ(run.nExit, 0);
    EXPECT_NE(run.strErr.find("first frame after"), std::string::npos) << run.strErr;
    // ビデオカードがDirectX9をサポートしていません！, then no Direct3D device format.
    EXPECT_NE(run.strReport.find("DirectX9"), std::string::npos) << run.strReport;
    EXPECT_EQ(run.strReport.find("X8R8G8B8"), std::string::npos) << run.strReport;
}

TEST(GameStart, AFileToPlayThatIsMissingOrTooLongIsLoggedAndTheTitleStarts) {
    const std::string kFailed =
        "\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s";  // の読み込みに失敗
    TempDir dir;
    WriteFixtureProject(dir.Path(), kIni);
    const std::string missing = dir.File("nothing.rep4"), tooLong = dir.File(std::string(300, 'a') + ".rep4");
    // A mistyped name is told where the user looks too, in its native form.
    const struct {
        const char* name;
        std::string file;
        std::string told;
    } kCases[] = {
        {"missing", missing, "player: no stage or replay " + missing + ": the game starts at its title\n"},
        {"260 bytes", tooLong,
         "player: the name of the stage or replay " + tooLong +
             " is too long (259 bytes at most): the game starts at its title\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const cRun run = RunPlayer(dir, "", c.file);
        EXPECT_EQ(run.nExit, 0);
        // The name reaches the game in the program's form, with "\" separators.
        std::string programName = c.file.substr(0, 20);
        for (char& ch : programName)
            if (ch == '/') ch = '\\';
        const size_t at = run.strReport.find("\x81u" + programName);
        ASSERT_NE(at, std::string::npos) << run.strReport;
        EXPECT_NE(run.strReport.find(kFailed, at), std::string::npos);
        EXPECT_NE(run.strErr.find("first frame after"), std::string::npos);
        EXPECT_NE(run.strErr.find(c.told), std::string::npos) << run.strErr;
    }
}

namespace {

// A playable stage and a damaged one (its closing word wrong) under data\stg4\.
void WriteStages(const TempDir& dir) {
    std::filesystem::create_directories(dir.Path() / "data" / "stg4");
    ASSERT_TRUE(stagefix::SimpleStageFile(40).WriteTo(dir.File("data/stg4/good.stg4_001")));
    stagefix::Tail tail;
    tail.charas.push_back(stagefix::HeroImage());
    tail.trailer = 5;
    ASSERT_TRUE(stagefix::StageFile(753, stagefix::SettingsImage(753), tail)
                    .WriteTo(dir.File("data/stg4/bad.stg4_001")));
}

// The play scene began: it asked for its block sheet, which the fixture project lacks.
bool Played(const cRun& run) {
    return run.strReport.find("bmp\\Block.bmp") != std::string::npos;
}

// ステージファイル ... が破損しています！ names the damaged stage.
bool Damaged(const cRun& run) {
    return run.strReport.find("\x82\xAA\x94\x6A\x91\xB9\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7") !=
           std::string::npos;
}

}  // namespace

// Where the file to play comes from: the command line (a native path, relative to the
// current folder or else to the game folder) wins over "FreeStage".
TEST(GameStart, TheFileToPlayIsFoundAndPlayedAtOnce) {
    TempDir dir;
    WriteStages(dir);
    TempDir elsewhere;
    std::filesystem::create_directories(elsewhere.Path() / "mine");
    ASSERT_TRUE(stagefix::SimpleStageFile(40).WriteTo(elsewhere.File("mine/own.stg4_001")));
    // A folder and file of Japanese names (ステージ / 面).
    const std::string kFolder = "\xE3\x82\xB9\xE3\x83\x86\xE3\x83\xBC\xE3\x82\xB8";
    std::filesystem::create_directories(dir.Path() / kFolder);
    ASSERT_TRUE(stagefix::SimpleStageFile(40).WriteTo(dir.File(kFolder + "/\xE9\x9D\xA2.stg4_001")));
    const std::string kFreeBad = "FreeStage=data\\stg4\\bad.stg4_001\n";
    const std::string kFreeGood = "FreeStage=data\\stg4\\good.stg4_001\n";
    const struct {
        const char* name;
        std::string ini;  // lines before "Exit"
        std::string file;
        std::string where;
        bool bPlayed, bDamaged;
    } kCases[] = {
        {"native path", "", dir.File(kFolder + "/\xE9\x9D\xA2.stg4_001"), "", true, false},
        {"relative to the current folder", "", "mine/own.stg4_001", elsewhere.Path().string(), true, false},
        {"relative to the game folder", "", "data/stg4/good.stg4_001", elsewhere.Path().string(), true,
         false},
        {"FreeStage", kFreeGood, "", "", true, false},
        {"FreeStage damaged", kFreeBad, "", "", false, true},
        {"the command line wins", kFreeBad, "data/stg4/good.stg4_001", elsewhere.Path().string(), true,
         false},
        {"no file", "", "", "", false, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteFixtureProject(dir.Path(), "Direct3D=1\nWindowMode=1\nShowFps=0\n" + c.ini + "Exit\n");
        std::filesystem::remove(dir.Path() / "Report_Game.txt");
        const cRun run = RunPlayer(dir, "", c.file, c.where);
        EXPECT_EQ(run.nExit, 0);
        EXPECT_EQ(Played(run), c.bPlayed) << run.strReport;
        EXPECT_EQ(Damaged(run), c.bDamaged) << run.strReport;
    }
}

// A missing native name is logged in the program's form: Shift-JIS with "\".
TEST(GameStart, AMissingNativeNameIsLoggedInTheProgramsForm) {
    TempDir dir;
    WriteFixtureProject(dir.Path(), kIni);
    const std::string native = dir.File("\xE7\x84\xA1/\xE9\x9D\xA2.stg4");  // 無/面.stg4
    std::string program = Utf8ToCp932(native);
    for (char& ch : program)
        if (ch == '/') ch = '\\';
    const cRun run = RunPlayer(dir, "", native);
    EXPECT_EQ(run.nExit, 0);
    EXPECT_NE(run.strReport.find("\x81u" + program + "\x81v"), std::string::npos) << run.strReport;
    EXPECT_FALSE(Played(run));
}

// A replay with a numbered stage of its name beside it plays that stage; a replay
// alone is played back.
TEST(GameStart, AReplayAtStartPlaysTheStageBesideItOrItself) {
    TempDir dir;
    WriteFixtureProject(dir.Path(), kIni);
    WriteStages(dir);
    ASSERT_TRUE(ByteWriter().U32(753).WriteTo(dir.File("data/stg4/good.rpl4_753")));
    ASSERT_TRUE(stagefix::SimpleStageFile(40)
                    .Append(ReplayImage({}))
                    .Append(progfix::ProgressImage(753))
                    .WriteTo(dir.File("data/stg4/alone.rpl4_753")));
    for (const char* name : {"good", "alone"}) {
        SCOPED_TRACE(name);
        std::filesystem::remove(dir.Path() / "Report_Game.txt");
        const cRun run = RunPlayer(dir, "", dir.File(std::string("data/stg4/") + name + ".rpl4_753"));
        EXPECT_EQ(run.nExit, 0);
        EXPECT_TRUE(Played(run)) << run.strReport;
        EXPECT_NE(run.strErr.find("first frame"), std::string::npos) << run.strErr;
    }
}

namespace {

// Whether the program has a handler for the signal (its caught-signals mask), once the
// process runs it: before its exec the child is a copy of the test process, whose own
// handler (a platform start of an earlier test left one) is not the program's.
bool Catches(pid_t pid, const std::string& program, int sig) {
    std::error_code ec;
    if (std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string() != program)
        return false;
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
    return false;
}

}  // namespace

// A close signal in the first instant the player can take one ends the start at its
// next step, in the usual order, with code 0; no frame is shown.
TEST(GameStart, ACloseSignalAtTheFirstInstantStopsTheStart) {
    const std::string player =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "player")
            .string();
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        TempDir dir;
        WriteFixtureProject(dir.Path(), kIni);
        const std::string err = dir.File("stderr.txt");
        const pid_t pid = child_process::StartChild();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (!freopen("/dev/null", "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(126);
            execl(player.c_str(), "player", dir.Path().c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_TRUE(wait_limit::AwaitWhileRunning(
            pid, [&] { return Catches(pid, player, sig); }, "the player's handler of the signal",
            std::chrono::microseconds(100)));
        kill(pid, sig);
        const int status = wait_limit::WaitForEnd(pid, "the player's end after the signal");
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_NE(
            Slurp(dir.Path() / "Report_Game.txt").find("InitGame : the start stopped at a request to close"),
            std::string::npos);
        EXPECT_EQ(Slurp(err).find("first frame"), std::string::npos);
    }
}

}  // namespace game_start_test
