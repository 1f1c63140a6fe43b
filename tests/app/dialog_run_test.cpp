// tests/app/dialog_run_test.cpp
// The dialogs in whole player runs on the bundled game: the launcher a "Direct3D=2"
// settings file shows before the start, answered by the script or by its default
// button, and the name entry of a ranking, drawn over the frozen clear and answered by
// the script, whose name the ranking file keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "tests/app/stage_run.h"
#include "tests/support/temp_dir.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace dialog_run_test {

using namespace stage_run;

namespace {

// Only the textured-quad device reports its driver interface.
constexpr const char* kDirect3DLine = "\r\nDDI : 9\r\n";

}  // namespace

TEST(DialogRun, TheLauncherStartsTheChosenRenderer) {
    struct Case {
        const char* answers;
        bool bDirect3D;
    };
    // No answer: headless, the launcher ends as its default button, which starts the
    // renderer the settings name first (Direct3D). Clicking DirectDraw, then start.
    const Case cases[] = {{"", true}, {"dialog click 1003\ndialog click 1000\n", false}};
    std::vector<cBitmapImage> launchers;
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path game = dir.Path() / "game", pictures = dir.Path() / "pictures";
        MakeGame(game, "Direct3D=2\nWindowMode=1\nExit\n");
        WriteText(dir.Path() / "script.txt", std::string(c.answers) + "10 -\n");
        const cPlayerResult r = RunPlayer(
            {"--script", (dir.Path() / "script.txt").string(), "--bmp", pictures.string(), game.string()},
            dir.Path());
        ASSERT_EQ(r.nCode, 0) << r.strErr;
        const std::string report = Slurp(game / "Report_Game.txt");
        EXPECT_EQ(report.find(kDirect3DLine) != std::string::npos, c.bDirect3D) << c.answers;
        // The launcher's picture is the first, taken as it ended, over black: nothing
        // was drawn before it.
        ASSERT_EQ(FileNames(pictures).at(0), "000_dialog.bmp");
        launchers.push_back(ReadPicture(pictures / "000_dialog.bmp"));
        const cBitmapImage& launcher = launchers.back();
        ASSERT_EQ(launcher.nWidth, 640);
        EXPECT_EQ(launcher.PixelArgb(0, 0), 0xFF000000u);
        EXPECT_EQ(launcher.PixelArgb(639, 479), 0xFF000000u);
        EXPECT_NE(launcher.PixelArgb(320, 240), 0xFF000000u);
    }
    // The choice shows in the pictures: the radio buttons differ.
    EXPECT_NE(Cell(launchers[0], 0, 0, 640, 480), Cell(launchers[1], 0, 0, 640, 480));
}

// Entry mode 2: the entry is taken on leaving the clear, its name from the name-entry
// dialog, which takes the scripted text in place of the old name it shows selected.
TEST(DialogRun, TheNameEntryTakesTheScriptedNameOverTheFrozenClear) {
    TempDir dir;
    const fs::path game = dir.Path() / "game", pictures = dir.Path() / "pictures";
    MakeGame(game, "Direct3D=0\nWindowMode=1\nExit\n");
    SetOptions(game, 2, "zzz");
    // The answers are queued before the decide button that opens the dialog: the game
    // polls no input while the dialog runs.
    const cPlayerResult r =
        PlayStage(game, pictures, "300 R\n200 -\ndialog text abc\ndialog ok\n5 A\n20 -\n");
    ASSERT_EQ(r.nCode, 0) << r.strErr;
    EXPECT_EQ(ScoreRows(game / kRankingFile).at(0), (cRankRow{1, 40, "abc"}));
    // The stage's first frame and its end of the fade-in, the dialog as it ended, the
    // board at the end.
    ASSERT_EQ(FileNames(pictures), (std::vector<std::string>{"000_scene_play.bmp", "001_scene_play_shown.bmp",
                                                             "002_dialog.bmp", "last.bmp"}));
    const cBitmapImage dialog = ReadPicture(pictures / "002_dialog.bmp");
    const cBitmapImage board = ReadPicture(pictures / "last.bmp");
    // Left of the board the frozen clear shows in both pictures, and it is a stage, not
    // a cleared screen; the dialog stands in the middle where the board stands later.
    const std::vector<uint32_t> left = Cell(dialog, 0, 0, 180, 480);
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left, Cell(board, 0, 0, 180, 480));
    EXPECT_NE(std::count(left.begin(), left.end(), left.front()), static_cast<std::ptrdiff_t>(left.size()));
    EXPECT_NE(Cell(dialog, 300, 220, 40, 40), Cell(board, 300, 220, 40, 40));
}

}  // namespace dialog_run_test
