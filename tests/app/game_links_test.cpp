// tests/app/game_links_test.cpp
// A game whose folder ships symbolic links that lead outside it, under the names of the
// player's own files: the player writes nothing through them (its saves, the window's
// place, the lock file, the report log, the sweep of unfinished saves), and the user's
// files outside keep their bytes; a write that fails is said as any failed write is.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/player_process.h"
#include "tests/support/temp_dir.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace game_links_test {

using namespace player_process;

namespace {

// "%s のセーブに失敗！" for the slot, the text of a save's error box and report-log line.
const std::string kSlotNotSaved =
    "user_data\\story\\Story01.dat \x82\xCC\x83\x5A\x81\x5B\x83\x75\x82\xC9\x8E\xB8\x94\x73\x81\x49";

}  // namespace

TEST(GameLinks, NothingThePlayerNamesItselfLeavesTheGamesFolder) {
    TempDir dir;
    const fs::path game = dir.Path() / "game";
    ASSERT_TRUE(CopyBundledGame(game));
    WriteText(dir.Path() / "save.txt", kSaveIntoSlot1);
    fs::create_directories(game / "user_data");
    fs::create_directories(dir.Path() / "elsewhere");
    const std::string kStray = "notes.dat.tmp1_0";  // named as an unfinished save
    WriteText(dir.Path() / "elsewhere" / kStray, "mine");
    WriteText(dir.Path() / "victim.txt", "mine");
    fs::create_symlink("../../victim.txt", game / "user_data" / "Window.dat");
    fs::create_symlink("../../victim.txt", game / "user_data" / "Instance.lock");
    fs::create_symlink("../../elsewhere", game / "user_data" / "story");

    const cPlayerResult r =
        RunPlayer({"--script", (dir.Path() / "save.txt").string(), game.string()}, dir.Path());
    EXPECT_EQ(r.nCode, 0) << r.strErr;
    EXPECT_EQ(Slurp(dir.Path() / "victim.txt"), "mine");
    EXPECT_EQ(FileNames(dir.Path() / "elsewhere"), std::vector<std::string>{kStray});
    EXPECT_EQ(Slurp(dir.Path() / "elsewhere" / kStray), "mine");
    const std::string report = Slurp(game / "Report_Game.txt");
    EXPECT_NE(report.find(kSlotNotSaved), std::string::npos) << "the failed save is said\n" << report;
    EXPECT_TRUE(fs::is_symlink(game / "user_data" / "Window.dat")) << "the game's own link stays as it was";
}

// The report log is the first thing a start writes: through a link out of the game's
// folder it cannot be made, and the start ends there with 1, saying so, the user's file
// untouched.
TEST(GameLinks, AReportLogLinkedOutsideEndsTheStartWithOne) {
    TempDir dir;
    const fs::path game = dir.Path() / "game";
    ASSERT_TRUE(CopyBundledGame(game));
    WriteText(dir.Path() / "victim.txt", "mine");
    fs::create_symlink("../victim.txt", game / "Report_Game.txt");

    const cPlayerResult r = RunPlayer({"--frames", "5", game.string()}, dir.Path());
    EXPECT_EQ(r.nCode, 1);
    EXPECT_NE(r.strErr.find("Report_Game.txt cannot be written: a link leads outside the game's folder"),
              std::string::npos)
        << r.strErr;
    EXPECT_EQ(Slurp(dir.Path() / "victim.txt"), "mine");
}

}  // namespace game_links_test
