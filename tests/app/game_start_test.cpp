// tests/app/game_start_test.cpp
// The player started as a process on a fixture project with one piece missing or
// broken, and with a file to play named on the command line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/project_fixture.h"
#include "tests/support/temp_dir.h"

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

cRun RunPlayer(const TempDir& dir, const std::string& options, const std::string& file = "") {
    const std::string player =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "player")
            .string();
    const std::string err = dir.File("stderr.txt");
    std::string command = "'" + player + "' --frames 2 " + options + " '" + dir.Path().string() + "'";
    if (!file.empty()) command += " '" + file + "'";
    command += " >/dev/null 2>'" + err + "'";
    const int raw = std::system(command.c_str());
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
        // 「data」フォルダの作成に失敗…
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
        const cRun run = RunPlayer(dir, "");
        EXPECT_EQ(run.nExit, 0);
        EXPECT_NE(run.strReport.find(c.text), std::string::npos) << run.strReport;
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
    const struct {
        const char* name;
        std::string file;
    } kCases[] = {
        {"missing", dir.File("nothing.rep4")},
        {"260 bytes", dir.File(std::string(300, 'a') + ".rep4")},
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
    }
}
