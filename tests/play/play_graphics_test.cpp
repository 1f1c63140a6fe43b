// tests/play/play_graphics_test.cpp
#include "play/play_graphics.h"

#include <gtest/gtest.h>

#include <string>

#include "content/database.h"
#include "graphics/blit.h"
#include "graphics/fill.h"
#include "objects/graphic_ref.h"
#include "objects/shot.h"
#include "play/surface_table.h"
#include "tests/graphics/graphics_session.h"
#include "tests/platform/bmp_fixture.h"
#include "tests/play/play_scene_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// The two modes differ only in their first field and their name; the parameterised tests read that
// field as bD3D to tell the back ends apart.
const cGraphicsMode kDD32 = {0, 32, 1, "DD32-window"};
const cGraphicsMode kD3D32 = {1, 32, 1, "D3D32-window"};

// Every palette entry a colour of its own, so that fills by number can be told apart.
void DistinctPalette() {
    // Red alone equals the index, so no two entries match: entry 0 is (0, 255, 0) and entry 16 is
    // (16, 239, 8). The pixel comparisons below rely on this.
    for (int i = 0; i < 256; ++i)
        g_Palette[i] =
            PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
}

// A 64 x 32 bitmap file of one colour.
std::string WriteBitmap(const TempDir& dir, const std::string& name) {
    cBmpSpec desc;
    desc.nWidth = 64;
    desc.nHeight = 32;
    desc.Pixels.assign(64 * 32, 0x00FF0000);
    const std::string path = dir.File(name);
    // A function that returns a value cannot use ASSERT_TRUE, so a failed write is recorded here
    // and the path is still returned.
    EXPECT_TRUE(BuildBmp(desc).WriteTo(path));
    return path;
}

// The databases' graphics lists, emptied again afterwards with their surfaces.
struct cGraphicsLists {
    // All nine lists are globals, so whatever stayed in them would reach the next test. The
    // surfaces are released first, while the elements that hold them still exist; clear would drop
    // those.
    ~cGraphicsLists() {
        DDReleaseSurfaceVector(g_CharaExcSurfaces);
        DDReleaseSurfaceVector(g_SwordSurfaces);
        DDReleaseSurfaceVector(g_EffectSurfaces);
        g_CharaExcSurfaces.clear();
        g_SwordSurfaces.clear();
        g_EffectSurfaces.clear();
        g_CharaExcLoads.clear();
        g_SwordLoads.clear();
        g_EffectLoads.clear();
        g_Database.m_vBmpCharaExc.clear();
        g_Database.m_vSwordType.clear();
        g_Database.m_vEffect.clear();
    }
};

// A started session of each back end, a bitmap file and the graphics lists, emptied
// again before the session ends.
class PlayGraphicsLoaders : public testing::TestWithParam<cGraphicsMode> {
protected:
    // The order of these members matters. They are destroyed in reverse, so m_Lists releases its
    // surfaces while the session is still running, and m_strBmp can use m_Dir because m_Dir is
    // built before it.
    cGraphicsSession m_Session{GetParam()};
    TempDir m_Dir;
    const std::string m_strBmp = WriteBitmap(m_Dir, "a.bmp");
    cGraphicsLists m_Lists;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(BackEnds, PlayGraphicsLoaders, testing::Values(kDD32, kD3D32),
                         [](const testing::TestParamInfo<cGraphicsMode>& info) {
                             // gtest accepts only letters, digits and underscores in this suffix,
                             // so the mode's own name with its hyphen cannot serve.
                             return std::string(info.param.bD3D ? "D3D32" : "DD32");
                         });

// Loads each kind of graphic in turn and checks the flat surface list it gives. Character records
// and effects start at record 1, sword types at record 0, so an index into a surface list is not
// always the record number times the group size.
TEST_P(PlayGraphicsLoaders, LoadersBuildFourTwoOrFourSurfacesPerRecordWithBaseLinks) {
    ASSERT_TRUE(m_Session.Started());
    const std::string& bmp = m_strBmp;
    const int bD3D = GetParam().bD3D;
    cTestPlayScene scene;

    // Record 0 gives no surfaces, so three records make 2 x 4 = 8: surfaces 0 to 3 for record 1
    // and 4 to 7 for record 2.
    g_Database.m_vBmpCharaExc.resize(3);
    g_Database.m_vBmpCharaExc[1].m_strFile = bmp;
    g_Database.m_vBmpCharaExc[2].m_strFile = bmp;
    g_Database.m_vBmpCharaExc[2].m_bLargeCell = 1;
    g_Database.m_vBmpCharaExc[2].m_nCellBlocks = 2;
    scene.LoadCharaExcGraphics();
    ASSERT_EQ(g_CharaExcSurfaces.size(), 8u);
    ASSERT_EQ(g_CharaExcLoads.size(), 8u);
    // Within a group of four, the odd surfaces have a mirror width and the last two are in system
    // memory. The width is 32 for record 1 and 64 for record 2, whose large cell is 2 blocks of
    // 32.
    const int kMirror[8] = {0, 32, 0, 32, 0, 64, 0, 64};
    const int kMemory[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_CharaExcLoads[i].nMirrorWidth, kMirror[i]);
        EXPECT_EQ(g_CharaExcLoads[i].bSystemMemory, kMemory[i]);
        // Sharing the base is asked for on the D3D back end only, and never by the first surface
        // of a group, which is the base itself.
        EXPECT_EQ(g_CharaExcLoads[i].bShareBase, bD3D && i % 4 != 0 ? 1 : 0);
        EXPECT_EQ(g_CharaExcSurfaces[i].nWidth, 64);
        if (i % 4 != 0) {
            // i - i % 4 is the first surface of the group: surface 6 links to 6 - 2 = 4. The link
            // is expected on both back ends.
            EXPECT_EQ(g_CharaExcSurfaces[i].lpBaseSD, &g_CharaExcSurfaces[i - i % 4]);
        }
    }

    g_Database.m_vSwordType.resize(1);
    g_Database.m_vSwordType[0].m_strImageLeft = bmp;
    // Nothing writes this file, so the right image fails to load while the left one succeeds.
    g_Database.m_vSwordType[0].m_strImageRight = m_Dir.File("missing.bmp");
    scene.LoadSwordGraphics();
    ASSERT_EQ(g_SwordSurfaces.size(), 4u);
    EXPECT_EQ(g_SwordSurfaces[0].nWidth, 64);
    EXPECT_EQ(g_SwordSurfaces[1].nWidth, 0) << "a missing bitmap stays empty";
    // The second pair links back to the first by side, 2 to 0 and 3 to 1. The empty surface 1
    // keeps its place in the list, otherwise these links would shift.
    EXPECT_EQ(g_SwordSurfaces[2].lpBaseSD, &g_SwordSurfaces[0]);
    EXPECT_EQ(g_SwordSurfaces[3].lpBaseSD, &g_SwordSurfaces[1]);

    g_Database.m_vEffect.resize(2);
    g_Database.m_vEffect[1].m_strFile = bmp;
    scene.LoadEffectGraphics();
    ASSERT_EQ(g_EffectSurfaces.size(), 2u);
    EXPECT_EQ(g_EffectLoads[1].bSystemMemory, 1);
    EXPECT_EQ(g_EffectSurfaces[1].lpBaseSD, &g_EffectSurfaces[0]);

    // Loading again replaces the earlier result: the eight surfaces from above must be gone, not
    // just left without additions.
    g_Database.m_vBmpCharaExc.resize(1);
    scene.LoadCharaExcGraphics();
    EXPECT_TRUE(g_CharaExcSurfaces.empty()) << "record 0 alone gives nothing";
}

TEST_P(PlayGraphicsLoaders, TheSceneReleasesWhatItLoadedWhenItGoes) {
    ASSERT_TRUE(m_Session.Started());
    const std::string& bmp = m_strBmp;
    // A whole surface table: slots 1 and 48 belong to the other scenes.
    struct cTable {
        DDSURFACEDATA a[kSurfaceTableCount]{};
        // These initialisers run before the constructor body, so they save the previous table
        // before it is replaced.
        DDSURFACEDATA* lpPrev = g_lpSurfaceTable;
        int nPrevCount = g_nSurfaceTableCount;
        cTable() {
            g_lpSurfaceTable = a;
            g_nSurfaceTableCount = kSurfaceTableCount;
        }
        ~cTable() {
            // Frees what the scene left alone, slots 1 and 48, before the array goes out of scope
            // and the earlier table returns.
            for (DDSURFACEDATA& sd : a) DDReleaseSurface(&sd);
            g_lpSurfaceTable = lpPrev;
            g_nSurfaceTableCount = nPrevCount;
        }
    } table;
    const int kPlaySlots[] = {2, 47, 49, 51, 55, 70};
    for (int i : kPlaySlots) ASSERT_TRUE(DDCreateSurface(&table.a[i], 8, 8, TRUE)) << i;
    for (int i : {1, 48}) ASSERT_TRUE(DDCreateSurface(&table.a[i], 8, 8, TRUE)) << i;

    // Made with new so that the destructor runs at the delete below, while the table, the lists
    // and the session still exist to be checked.
    auto* lpScene = new cTestPlayScene;
    g_Database.m_vBmpCharaExc.resize(2);
    g_Database.m_vBmpCharaExc[1].m_strFile = bmp;
    g_Database.m_vSwordType.resize(1);
    g_Database.m_vSwordType[0].m_strImageLeft = g_Database.m_vSwordType[0].m_strImageRight = bmp;
    g_Database.m_vEffect.resize(2);
    g_Database.m_vEffect[1].m_strFile = bmp;
    lpScene->LoadCharaExcGraphics();
    lpScene->LoadSwordGraphics();
    lpScene->LoadEffectGraphics();
    // No loader called here fills the scene's own surface list, so one entry is added by hand to
    // give the destructor something to release there.
    ASSERT_TRUE(DDAddSurface(g_SceneSurfaces, g_SceneLoads, 8, 8, TRUE, TRUE, DTMEMORYTYPE_SYSTEM, FALSE));
    // Shows that a surface really was loaded; without it the empty lists after the delete could
    // pass for the wrong reason.
    ASSERT_TRUE(DDSurfaceUsable(&g_SwordSurfaces[0]));
    delete lpScene;

    for (const auto* v : {&g_CharaExcSurfaces, &g_SwordSurfaces, &g_EffectSurfaces, &g_SceneSurfaces})
        EXPECT_TRUE(v->empty());
    // No load record is left for a restore to make a surface from again.
    for (const auto* v : {&g_CharaExcLoads, &g_SwordLoads, &g_EffectLoads, &g_SceneLoads})
        EXPECT_TRUE(v->empty());
    for (int i : kPlaySlots) EXPECT_FALSE(DDSurfaceUsable(&table.a[i])) << i;
    for (int i : {1, 48}) EXPECT_TRUE(DDSurfaceUsable(&table.a[i])) << i << " is not the play scene's";
}

TEST(PlayGraphics, APathTooLongForItsRecordCountsAsMissing) {
    // With its terminator a path of 259 characters takes 260 bytes and is kept whole. One
    // character more gives an empty name, not a shortened one that might match another file.
    const DDLOADDATA fits = BitmapLoadRecord(std::string(259, 'a'), 0, 0, 0);
    EXPECT_EQ(std::string(fits.szFileName).size(), 259u);
    const DDLOADDATA tooLong = BitmapLoadRecord(std::string(260, 'a'), 0, 0, 0);
    EXPECT_EQ(tooLong.szFileName[0], '\0');
}

TEST(PlayGraphics, TheSightMaskHasAHoleOfTheHerosSightRadius) {
    struct Case {
        const char* name;
        int8_t nSight;  // the radius is 16 dots per unit
        uint8_t byShape;
        bool bCentreOpen, bCornerOpen;
    };
    const Case kCases[] = {
        {"no sight limit", 0, 1, false, false},
        {"a square", 1, 0, true, true},
        {"a circle", 1, 1, true, false},
        {"a negative radius counts as 0", -2, 0, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        cGraphicsSession session(kDD32);
        ASSERT_TRUE(session.Started());
        DistinctPalette();
        cTestPlayScene scene;
        cTestChara hero(0, 0, 0, 32, 32, 33, 0);
        // The mask's radius comes from m_nZoom, in dots: a sight of 1 gives 16, and -2 gives -32,
        // which must act like 0.
        hero.c.m_nZoom = c.nSight * 16;
        hero.c.m_Def.m_bySightShape = c.byShape;
        scene.m_lpHero = &hero.c;
        cTestSurface mask, work;
        scene.CreateSightMask(&mask, &work);
        // The mask is the 1280 x 960 area widened by the radius on every side: radius 16 gives
        // 1312 x 992, radius 0 leaves it as it is.
        const int r = c.nSight > 0 ? c.nSight * 16 : 0;
        EXPECT_EQ(mask.sd.nWidth, 1280 + 2 * r);
        EXPECT_EQ(mask.sd.nHeight, 960 + 2 * r);
        // Reference colours, then the mask's centre and the corner of its hole.
        DDFillRect(&BackBuffer, 0, 0, 32, 24, 0);
        // Open and closed are read back from fills with colours 0 and 16, so the comparison does
        // not depend on the pixel format. It needs the distinct palette, or both could look alike.
        const uint32_t open = cGraphicsSession::BackBufferPixel(0, 0);
        DDFillRect(&BackBuffer, 0, 0, 32, 24, 16);
        const uint32_t closed = cGraphicsSession::BackBufferPixel(0, 0);
        ASSERT_NE(open, closed);
        const int cx = mask.sd.nWidth / 2, cy = mask.sd.nHeight / 2;
        DDBltFast(&BackBuffer, 0, 0, 1, 1, &mask, cx, cy, 0);
        // This point lies one dot inside the corner of the hole's square. For radius 16 it is 15
        // dots from the centre each way, about 21 in a straight line, so a square hole covers it
        // and a circle does not.
        DDBltFast(&BackBuffer, 1, 0, 1, 1, &mask, cx - r + 1, cy - r + 1, 0);
        EXPECT_EQ(cGraphicsSession::BackBufferPixel(0, 0), c.bCentreOpen ? open : closed);
        EXPECT_EQ(cGraphicsSession::BackBufferPixel(1, 0), c.bCornerOpen ? open : closed);
    }
}

TEST(PlayGraphics, ShotCellsAreCentredInThirtyTwoDotCells) {
    cGraphicsSession session(kDD32);
    ASSERT_TRUE(session.Started());
    DistinctPalette();
    cTestPlayScene scene;
    DDSURFACEDATA table[65]{};
    DDSURFACEDATA* lpPrevTable = g_lpSurfaceTable;
    const int nPrevCount = g_nSurfaceTableCount;
    // The global table is pointed at a local array for this test and must be set back before the
    // array goes out of scope.
    g_lpSurfaceTable = table;
    g_nSurfaceTableCount = 65;
    ASSERT_TRUE(DDCreateSurface(&table[kShotSheetSlot], 128, 480, TRUE));
    ASSERT_TRUE(DDCreateSurface(&table[kShotSheet2Slot], 128, 480, TRUE));
    ASSERT_TRUE(DDCreateSurface(&table[kComposedSheetSlot], 256, 960, TRUE));
    ASSERT_TRUE(DDCreateSurface(&table[kComposedSheet2Slot], 256, 960, TRUE));
    // Colour 5 stands for old contents: the margin check below passes only if composing overwrites
    // it with colour 0.
    DDFillRect(&table[kComposedSheetSlot], 0, 0, 256, 960, 5);
    // Cell (k 2, row 3) of the first sheet marked with colour 7, of the second with 9.
    DDFillRect(&table[kShotSheetSlot], 0, 0, 128, 480, 3);
    // Source cells are 16 dots wide and high, so column 2, row 3 starts at (2 x 16, 3 x 16) = (32,
    // 48).
    DDFillRect(&table[kShotSheetSlot], 32, 48, 16, 16, 7);
    DDFillRect(&table[kShotSheet2Slot], 0, 0, 128, 480, 3);
    DDFillRect(&table[kShotSheet2Slot], 32, 48, 16, 16, 9);
    scene.ComposeCellSheets();
    // BackBufferPixel reads the back buffer only, so the dot is first copied there. Both lambdas
    // overwrite pixel (0, 0) but return its value, so their order inside one EXPECT_EQ does not
    // matter.
    auto colourAt = [](DDSURFACEDATA* s, int x, int y) {
        DDBltFast(&BackBuffer, 0, 0, 1, 1, s, x, y, 0);
        return cGraphicsSession::BackBufferPixel(0, 0);
    };
    auto colourOf = [](int n) {
        DDFillRect(&BackBuffer, 0, 0, 1, 1, n);
        return cGraphicsSession::BackBufferPixel(0, 0);
    };
    // The composed cell starts at (64, 96), and the 16-dot picture sits (32 - 16) / 2 = 8 dots in,
    // at (72, 104). Its last dot is (87, 119), and x 71 already belongs to the margin.
    EXPECT_EQ(colourAt(&table[kComposedSheetSlot], 8 + 64, 8 + 96), colourOf(7));
    EXPECT_EQ(colourAt(&table[kComposedSheetSlot], 8 + 64 + 15, 8 + 96 + 15), colourOf(7));
    EXPECT_EQ(colourAt(&table[kComposedSheetSlot], 7 + 64, 8 + 96), colourOf(0)) << "the margin is cleared";
    EXPECT_EQ(colourAt(&table[kComposedSheet2Slot], 8 + 64, 8 + 96), colourOf(9));
    EXPECT_EQ(colourAt(&table[kComposedSheetSlot], 8, 8), colourOf(3));
    for (int i : {kShotSheetSlot, kShotSheet2Slot, kComposedSheetSlot, kComposedSheet2Slot})
        DDReleaseSurface(&table[i]);
    g_lpSurfaceTable = lpPrevTable;
    g_nSurfaceTableCount = nPrevCount;
}
