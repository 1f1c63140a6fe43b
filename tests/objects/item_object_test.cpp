// tests/objects/item_object_test.cpp
#include "objects/item_object.h"

#include <gtest/gtest.h>

#include "content/command_def.h"
#include "graphics/library_core.h"
#include "objects/command_dispatch.h"
#include "objects/graphic_ref.h"
#include "tests/graphics/drawing_session.h"
#include "tests/objects/recording_play_scene.h"
#include "tests/objects/session_table.h"

namespace {

// The stage's item size for the test's lifetime.
struct ItemBox {
    // The initialisers run before the body, so the old sizes are kept before the two globals are
    // overwritten.
    ItemBox(int w, int h) : savedW(g_Stage.m_nItemBoxW), savedH(g_Stage.m_nItemBoxH) {
        g_Stage.m_nItemBoxW = w;
        g_Stage.m_nItemBoxH = h;
    }
    // Puts the stage back even when an ASSERT leaves the test early, so a later test does not
    // inherit these sizes.
    ~ItemBox() {
        g_Stage.m_nItemBoxW = savedW;
        g_Stage.m_nItemBoxH = savedH;
    }
    int32_t savedW, savedH;
};

// The type is set first because the parameter count is looked up by it. At least two slots are
// made, so writing p0 and p1 stays in range for kinds that take fewer.
cCommandDef Command(int nKind, int p0 = 0, int p1 = 0) {
    cCommandDef c;
    c.m_byType = static_cast<int8_t>(nKind);
    c.m_vParam.assign(std::max(CommandParamCount(0, c.m_byType), 2), 0);
    c.m_vParam[0] = p0;
    c.m_vParam[1] = p1;
    return c;
}

}  // namespace

TEST(ItemSetUp, SizeOffsetsScaleAndCommandsComeFromTheStageAndTheDefinition) {
    cRecordingPlayScene scene;
    ItemBox box(20, 12);
    cItemDef def;
    def.m_chScale = 0;
    def.m_nGraphic = 7;
    // The loop asks for 3 rounds of the 1 command after it, so these two entries become three
    // waits.
    def.m_vCommand = {Command(CMD_LOOP, 3, 1), Command(CMD_WAIT)};
    cItemObject item;
    item.InitFromPlacement(4, &def, 0);
    EXPECT_EQ(def.m_chScale, 1);  // mended in the definition itself
    EXPECT_EQ(item.m_Def.m_chScale, 1);
    EXPECT_EQ(item.m_nId, 4);
    EXPECT_EQ(item.m_nGraphic, 7);
    // The offsets centre the 20 x 12 box in its 32-dot cell: (32 - 20) / 2 = 6 and (32 - 12) / 2 =
    // 10.
    EXPECT_EQ(item.m_nCellOffX, 6);
    EXPECT_EQ(item.m_nCellOffY, 10);
    EXPECT_EQ(item.m_nHitWidth, 20);
    EXPECT_EQ(item.m_nHitHeight, 12);
    EXPECT_EQ(item.m_nWidth, 32);
    EXPECT_EQ(item.m_bFloat, 1);
    EXPECT_EQ(item.m_byGravityMode, 0);
    EXPECT_EQ(item.m_bActive, 0);
    EXPECT_EQ(item.m_bCarried, 0);
    ASSERT_EQ(item.m_Def.m_vCommand.size(), 3u);  // the loop unrolled
    for (const cCommandDef& c : item.m_Def.m_vCommand) EXPECT_EQ(c.m_byType, CMD_WAIT);

    // Placed on a block cell: x keeps half a dot, y does not.
    scene.m_ScrollX.m_nOrigin = 1;
    // Column 2 plus the scroll origin 1 is cell 3, so x = 96 + 6 + 0.5 = 102.5. No vertical origin
    // is set, so row 3 gives y = 96 + 10 = 106.
    EXPECT_EQ(item.PlaceAtBlock(2, 3), 0);
    EXPECT_EQ(item.m_dX, 3 * 32 + 6 + 0.5);
    EXPECT_EQ(item.m_dY, 3 * 32 + 10);
    // The right edge is the last dot inside the hit box, hence the width of 20 less 1.
    EXPECT_EQ(item.m_dRight, item.m_dX + 19);
}

TEST(ItemSetUp, ACarriedItemIsActiveAtOnceAndKeepsScaleOne) {
    cRecordingPlayScene scene;
    ItemBox box(32, 32);
    cItemDef def;
    def.m_chScale = 2;
    cItemObject carried;
    carried.InitFromPlacement(1, &def, 1);
    EXPECT_EQ(carried.m_bActive, 1);
    EXPECT_EQ(carried.m_bCarried, 1);
    // Being carried leaves the scale out of the size, while the item's definition still holds 2,
    // as the copy below shows. The placed item made from the same definition gets 32 x 2 = 64.
    EXPECT_EQ(carried.m_nWidth, 32);

    cItemObject placed;
    placed.InitFromPlacement(2, &def, 0);
    EXPECT_EQ(placed.m_nWidth, 64);
    EXPECT_EQ(placed.m_nHitHeight, 64);
    // A copy is a whole item of its own.
    cItemObject copy;
    copy = carried;
    EXPECT_EQ(copy.m_bCarried, 1);
    EXPECT_EQ(copy.m_Def.m_chScale, 2);
}

TEST(ItemDraw, TheCellAndItsMarkAreDrawnInEveryGraphicsMode) {
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode, 96, 80);
        ASSERT_TRUE(session.Started());
        SessionTable table;
        SelectSpriteSurfaces();
        // Item 0: frame 0 red, frame 1 blue, each 32 x 32.
        const std::vector<uint32_t> items = Sheet(64, 32, 32, 0, 64, 32, kBlue, kRed);
        ASSERT_TRUE(session.LoadSheet(table.Slot(40), 64, 32, items));
        ASSERT_TRUE(session.LoadSheet(table.Slot(41), 64, 32, items));
        // Mark 17 lies at (32, 64): a green square in the middle of its cell.
        const std::vector<uint32_t> marks = Sheet(64, 96, 40, 72, 56, 88, kGreen, kKey);
        // Mark 17 at column 1, row 2 means eight marks to a row: 17 = 2 x 8 + 1. The sheet is just
        // wide enough for the two columns needed here.
        ASSERT_TRUE(session.LoadSheet(table.Slot(43), 64, 96, marks));
        ASSERT_TRUE(session.LoadSheet(table.Slot(44), 64, 96, marks));

        cItemObject item;
        item.m_Def.m_byMarkMode = 1;
        item.m_Def.m_nMark = 17;
        item.m_nWidth = item.m_nBaseWidth = 32;
        item.m_nHeight = item.m_nBaseHeight = 32;
        item.m_rcScreen[0] = 4;
        item.m_rcScreen[1] = 2;
        item.Draw(&BackBuffer, 1);
        // Row takes x, y and a count. The item starts at x 4, so 34 dots from x 3 show one white
        // dot, 32 red ones and one white.
        EXPECT_EQ(session.Row(3, 5, 34),
                  session.Colours({kWhite, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed,  kRed, kRed,
                                   kRed,   kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed,  kRed, kRed,
                                   kRed,   kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kWhite}));
        // The green square starts 8 dots into the mark's cell (40 - 32), so on screen it covers x
        // 12 to 27, and y 10 is its first row.
        EXPECT_EQ(session.Row(11, 10, 18),
                  session.Colours({kRed, kGreen, kGreen, kGreen, kGreen, kGreen, kGreen, kGreen, kGreen,
                                   kGreen, kGreen, kGreen, kGreen, kGreen, kGreen, kGreen, kGreen, kRed}));

        // Twice the size: the cell and the mark stretched over 64 x 64.
        DDFillRect(&BackBuffer, 0, 0, 96, 80, kWhite);
        // The base size stays at 32. Doubled, the mark's square begins at 4 + 2 x 8 = 20 and ends
        // before 4 + 2 x 24 = 52, which the two inner rows below check.
        item.m_Def.m_chScale = 2;
        item.m_nWidth = item.m_nHeight = 64;
        item.Draw(&BackBuffer, 1);
        EXPECT_EQ(session.Row(67, 3, 2), session.Colours({kRed, kWhite}));
        EXPECT_EQ(session.Row(19, 20, 2), session.Colours({kRed, kGreen}));
        EXPECT_EQ(session.Row(51, 20, 2), session.Colours({kGreen, kRed}));

        // A transparent item draws nothing, mark included.
        DDFillRect(&BackBuffer, 0, 0, 96, 80, kWhite);
        item.m_Def.m_bTransparent = 1;
        item.Draw(&BackBuffer, 0);
        EXPECT_EQ(session.Row(20, 20, 2), session.Colours({kWhite, kWhite}));
    }
}
