// tests/objects/graphic_ref_test.cpp
#include "objects/graphic_ref.h"

#include <gtest/gtest.h>

#include "content/database.h"
#include "graphics/library_core.h"
#include "objects/game_object.h"
#include "records/project_switches.h"
#include "tests/graphics/drawing_session.h"
#include "tests/objects/session_table.h"

namespace {

// A system surface table of 71 empty surfaces of 480 x 480 dots, installed for the
// test's lifetime.
class SurfaceTable {
public:
    // Keeps the global table pointer and count before replacing them. The surfaces hold sizes but
    // no picture, which is enough because these tests compare addresses and source positions and
    // draw nothing.
    SurfaceTable() {
        for (auto& s : m_Table) {
            s = DDSURFACEDATA{};
            s.nWidth = s.nHeight = 480;
        }
        m_lpSaved = g_lpSurfaceTable;
        m_nSaved = g_nSurfaceTableCount;
        g_lpSurfaceTable = m_Table;
        g_nSurfaceTableCount = 71;
        g_CharaExcSurfaces.assign(8, DDSURFACEDATA{});
    }
    // Puts the former table back before m_Table disappears, so the global pointer does not outlive
    // it. The exclusive surfaces are emptied rather than restored.
    ~SurfaceTable() {
        g_lpSurfaceTable = m_lpSaved;
        g_nSurfaceTableCount = m_nSaved;
        g_CharaExcSurfaces.clear();
    }
    DDSURFACEDATA* Slot(int n) { return &m_Table[n]; }

private:
    DDSURFACEDATA m_Table[71];
    DDSURFACEDATA* m_lpSaved;
    int m_nSaved;
};

}  // namespace

TEST(GraphicRef, CharactersFaceByTheirPairAndFallBackOutsideTheSheets) {
    SurfaceTable t;
    cGameObject left, right;
    right.m_nDir = 1;
    cDrawParams p;
    // Column and row come from the frame 3 plus the offset 2, and from the graphic's row. Facing
    // right takes the second sheet of the pair and makes the first its mirror. The B copies lie 18
    // slots higher: 7 + 18 = 25 and 6 + 18 = 24.
    ResolveGraphicRef(&p, 1, 1, 17, 3, &right, 2);  // sheet pair 6/7, row 2, facing right
    EXPECT_EQ(p.lpSurfA, t.Slot(7));
    EXPECT_EQ(p.lpSurfB, t.Slot(25));
    EXPECT_EQ(p.lpMirrorA, t.Slot(6));
    EXPECT_EQ(p.lpMirrorB, t.Slot(24));
    EXPECT_EQ(p.nSrcX, (3 + 2) * 32);
    EXPECT_EQ(p.nSrcY, 2 * 32);
    EXPECT_EQ(p.lpChosen, t.Slot(25));  // no stretched video: the plain copies

    ResolveGraphicRef(&p, 0, 1, 17, 22, &left, 0);  // frames from 20 on: the second sheet
    EXPECT_EQ(p.lpSurfA, t.Slot(7));
    // Frames start again on the second sheet: 22 - 20 = 2, and 2 * 32 = 64.
    EXPECT_EQ(p.nSrcX, 64);

    // One number too high and one negative: both end at the first cell of slot 4, whichever way
    // the object faces, so a bad number still yields a valid source.
    for (int32_t g : {999, -1}) {
        SCOPED_TRACE(g);
        ResolveGraphicRef(&p, 1, 1, g, 0, &right, 0);
        EXPECT_EQ(p.lpSurfA, t.Slot(4));
        EXPECT_EQ(p.lpSurfB, t.Slot(22));
        EXPECT_EQ(p.nSrcX, 0);
        EXPECT_EQ(p.nSrcY, 0);
    }
    // 15 * 32 = 480 is the first dot past the sheet's width, so frame 14 is the last that fits in
    // this row.
    ResolveGraphicRef(&p, 1, 1, 0, 15, &left, 0);  // x = 480 lies outside the sheet
    EXPECT_EQ(p.lpSurfA, t.Slot(4));
    EXPECT_EQ(p.nSrcX, 0);
}

TEST(GraphicRef, ExclusiveBitmapsUseTheirCellSizeAndDirectDrawStretchChoosesA) {
    SurfaceTable t;
    cGameObject left, right;
    right.m_nDir = 1;
    cBmpCharaExcRecord& rec = g_Database.m_vBmpCharaExc[1];
    rec.m_bLargeCell = 1;
    rec.m_nCellBlocks = 4;  // four cells a row of 128 dots
    cDrawParams p;
    // Frame 5 plus offset 1 is cell 6. With four cells a row that is column 2 of row 1, so the
    // source is (256, 128). The multiplier 4 is the cell size in 32-dot blocks.
    ResolveGraphicRef(&p, 1, 4, 1, 5, &left, 1);
    EXPECT_EQ(p.lpSurfA, &g_CharaExcSurfaces[0]);
    EXPECT_EQ(p.lpSurfB, &g_CharaExcSurfaces[2]);
    EXPECT_EQ(p.lpMirrorA, &g_CharaExcSurfaces[1]);
    EXPECT_EQ(p.nSrcX, (6 % 4) * 128);
    EXPECT_EQ(p.nSrcY, (6 / 4) * 128);
    EXPECT_EQ(p.bSubSize, 1);
    EXPECT_EQ(p.nMultiplier, 4);
    // The record belongs to the global database, so the test does not leave its large cells behind
    // for others.
    rec.m_bLargeCell = 0;
    rec.m_nCellBlocks = 2;

    DTCONDATA* const saved = lpDTCon;
    lpDTCon = nullptr;  // DirectDraw
    VideoStretchSetting() = 1;
    // With video stretch on under DirectDraw, the chosen pointers name the A copies, where the
    // first test, without stretch, got the B copy.
    ResolveGraphicRef(&p, 1, 3, 31, 0, &right, 0);  // shots: the composite sheets
    EXPECT_EQ(p.lpChosen, t.Slot(64));
    EXPECT_EQ(p.lpChosenMirror, t.Slot(63));
    EXPECT_EQ(p.nSrcX, 64);
    EXPECT_EQ(p.nSrcY, 32);
    SelectSpriteSurfaces();
    EXPECT_EQ(g_lpMarkSheet, t.Slot(43));
    EXPECT_EQ(g_lpEffectWork2, t.Slot(68));
    VideoStretchSetting() = 0;
    lpDTCon = saved;
}

TEST(GraphicRef, SpriteSlotsFallToThePlainCopyUnderDirectDraw) {
    SurfaceTable t;
    DTCONDATA* const saved = lpDTCon;
    lpDTCon = nullptr;  // DirectDraw
    // Under DirectDraw the choice depends on whether slot 4 has a surface, and the second argument
    // turns it round. Slot 22 is its plain copy, 18 higher.
    EXPECT_EQ(SelectSpriteSlot(4, 0), 22);  // no DirectDraw surface in slot 4
    EXPECT_EQ(SelectSpriteSlot(4, 1), 4);
    // Both slots need no more than a non-null surface pointer here, so one aligned dummy serves
    // for the two.
    alignas(8) static unsigned char s_Dummy[8];
    t.Slot(4)->lpDDS = reinterpret_cast<DDSDATA*>(s_Dummy);
    t.Slot(22)->lpDDS = reinterpret_cast<DDSDATA*>(s_Dummy);
    EXPECT_EQ(SelectSpriteSlot(4, 0), 4);
    EXPECT_EQ(SelectSpriteSlot(4, 1), 22);
    DTCONDATA direct3D;  // Direct3D: its record exists
    lpDTCon = &direct3D;
    // The same call gave 22 under DirectDraw. Once the Direct3D record exists, slot 4 is kept.
    EXPECT_EQ(SelectSpriteSlot(4, 1), 4);
    lpDTCon = saved;
}

TEST(GraphicRef, IconsAreSixteenDotCellsOfTheirSheets) {
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        ASSERT_TRUE(session.Started());
        SessionTable table;
        // Block 1 lies below block 0 in the sheet: its upper half red, its lower blue.
        std::vector<uint32_t> blocks = Sheet(32, 64, 0, 32, 32, 48, kRed, kGreen);
        // Rows 48 to 63 are the lower half of block 1, whose 32 rows shrink to 16 on the screen:
        // eight red ones at 4..11 and eight blue ones at 12..19.
        for (int i = 48 * 32; i < 64 * 32; ++i) blocks[i] = kBlue;
        ASSERT_TRUE(session.LoadSheet(table.Slot(3), 32, 64, blocks));
        // Item 16 of the half-size sheet: column 1, row 1 of 32 x 16 cells, drawn as is.
        ASSERT_TRUE(session.LoadSheet(table.Slot(42), 64, 32, Sheet(64, 32, 32, 16, 64, 32, kBlack, kRed)));

        DrawGraphicIcon(&BackBuffer, 4, 4, 0, 1, 0);
        std::vector<uint32_t> red(16, kColours[kRed]), blue(16, kColours[kBlue]);
        // The rows are read from x = 3, one dot left of the icon, so a leading white dot proves
        // where it begins.
        red.insert(red.begin(), kColours[kWhite]);
        blue.insert(blue.begin(), kColours[kWhite]);
        EXPECT_EQ(session.Row(3, 4, 17), red);
        EXPECT_EQ(session.Row(3, 11, 17), red);
        EXPECT_EQ(session.Row(3, 12, 17), blue);
        EXPECT_EQ(session.Row(3, 19, 17), blue);
        EXPECT_EQ(session.Row(4, 20, 1), session.Colours({kWhite}));

        // Item 16 sits in column 1 of row 1, since 16 = 15 + 1.
        DrawGraphicIcon(&BackBuffer, 0, 0, 2, 16, 0);
        EXPECT_EQ(session.Row(0, 0, 1), session.Colours({kBlack}));
        // Row 3 is read because the first icon is still on the buffer and covers dot 16 from row 4
        // on. Here, dot 15 is the new icon's last and dot 16 is background.
        EXPECT_EQ(session.Row(15, 3, 2), session.Colours({kBlack, kWhite}));
    }
}
