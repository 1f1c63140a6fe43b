// tests/app/ranking_run_test.cpp
// The rankings in whole player runs: the bundled game's first stage played from the
// command line, cleared twice with different scores, each entry taken on leaving the
// clear under the options' name; the ranking file the dump tool prints, the board that
// marks the new row and the result panel with its marks, from the saved pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/stage_run.h"
#include "tests/support/temp_dir.h"

using namespace stage_run;

namespace {

// DirectDraw: no launcher, and its frames are not held to the display's rate.
constexpr const char* kSystemIni = "Direct3D=0\nWindowMode=1\nExit\n";
// The board's place, and the new row's mark at its left, one 16-dot row per entry
// below the title.
constexpr int kBoardX = 184, kBoardY = 64;
int MarkY(int row) {
    return kBoardY + 16 * (row + 1);
}
// The result panel's place; its first mark is at its top left.
constexpr int kPanelX = 336, kPanelY = 224;

}  // namespace

TEST(RankingRun, TwoClearsAreRankedBetterFirstAndTheBoardMarksTheNewRow) {
    TempDir dir;
    const fs::path game = dir.Path() / "game";
    MakeGame(game, kSystemIni);
    // Entry mode 3: the entry is taken on leaving the clear, under the options' name.
    // Each run's script ends while the board is up: the run still ends by itself.
    SetOptions(game, 3, "one");
    const cPlayerResult first = PlayStage(game, dir.Path() / "first", std::string(kJumpClear) + "20 -\n");
    ASSERT_EQ(first.nCode, 0) << first.strErr;
    ASSERT_EQ(ScoreRows(game / kRankingFile).at(0), (cRankRow{1, 60, "one"}));

    SetOptions(game, 3, "two");
    const cPlayerResult second = PlayStage(game, dir.Path() / "second", std::string(kWalkClear) + "20 -\n");
    ASSERT_EQ(second.nCode, 0) << second.strErr;
    const std::vector<cRankRow> rows = ScoreRows(game / kRankingFile);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], (cRankRow{1, 60, "one"}));
    EXPECT_EQ(rows[1], (cRankRow{1, 40, "two"}));
    EXPECT_EQ(rows[2].nUsed, 0);

    // The last frames: the first board marks row 1, the second board row 2 and not row 1.
    const cBitmapImage a = ReadPicture(dir.Path() / "first" / "last.bmp");
    const cBitmapImage b = ReadPicture(dir.Path() / "second" / "last.bmp");
    const std::vector<uint32_t> mark = Cell(a, kBoardX, MarkY(0));
    ASSERT_FALSE(mark.empty());
    EXPECT_NE(Cell(a, kBoardX, MarkY(1)), mark);
    EXPECT_EQ(Cell(b, kBoardX, MarkY(1)), mark);
    EXPECT_NE(Cell(b, kBoardX, MarkY(0)), mark);
    // Below the mark the first board has no row 2, the second has: the rows differ there.
    EXPECT_NE(Cell(a, kBoardX + 16, MarkY(1), 240), Cell(b, kBoardX + 16, MarkY(1), 240));

    // A third clear ends while its result shows: the panel marks the ranks the run would
    // take, and nothing is entered before leaving.
    SetOptions(game, 3, "three");
    const cPlayerResult third = PlayStage(game, dir.Path() / "third", "300 R\n200 -\n");
    ASSERT_EQ(third.nCode, 0) << third.strErr;
    EXPECT_EQ(ScoreRows(game / kRankingFile), rows);
    const cBitmapImage panel = ReadPicture(dir.Path() / "third" / "last.bmp");
    EXPECT_EQ(Cell(panel, kPanelX, kPanelY), mark);
}
