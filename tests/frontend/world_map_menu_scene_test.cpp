// tests/frontend/world_map_menu_scene_test.cpp
// The world-map menu: saving into a slot, the auto-save switch and its message before
// any save, the slot list's first row, and the way back to the map or the title.
#include "frontend/world_map_menu_scene.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "records/game_fonts.h"
#include "tests/frontend/front_scene_fixture.h"
#include "tests/support/save_failure_watch.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace world_map_menu_scene_test {

namespace {

// Drives the world-map menu by key presses and checks the state, cursor, sounds, progress and
// files that result. Open brings a new scene to its main state, Choose takes a row from there, and
// further presses answer the box or list that opened. Progress, save slots and menu cursor are
// globals, so a test that depends on a slot sets it before Open. The enum holds the m_nState
// values compared below.
enum : int { kMain = 1, kSave = 2, kAutoSave = 3, kFadeOut = 6 };

class WorldMapMenuScene : public cFrontSceneTest {
protected:
    cWorldMapMenuScene& Open() {
        auto& scene = Start<cWorldMapMenuScene>();
        EXPECT_TRUE(RunTo(kMain));
        // Empties the list of sounds gathered on the way here, so a later check sees just those of
        // its own presses.
        Sounds();
        return scene;
    }
    // Chooses the menu row (the four default items are all shown).
    void Choose(int row) {
        // Steps down from where the cursor stands, so row is the true row number just when the
        // cursor is on row 0.
        for (int i = 0; i < row; ++i) Press(kDirDown);
        Press(0, kButtonDecide);
        Frame();
    }
};

TEST_F(WorldMapMenuScene, AutoSaveBeforeAnySaveShowsTheMessage) {
    // 150 is past the last slot and counts as no slot, the same as -1, so both must lead to the
    // message.
    for (int slot : {-1, 150}) {
        SCOPED_TRACE(slot);
        g_Progress.m_nSlot = slot;
        g_Progress.m_bAutoSave = 0;
        auto& scene = Open();
        Choose(1);
        EXPECT_EQ(scene.m_nState, kAutoSave);
        EXPECT_EQ(scene.m_nSubState, 2) << "the message, not the switch";
        Press(0, kButtonDecide);
        EXPECT_EQ(scene.m_nState, kMain);
        EXPECT_EQ(g_Progress.m_bAutoSave, 0);
        EXPECT_EQ(g_MenuCursor.m_vStack.size(), 1u);
    }
    // A usable slot brings the switch instead. Slot numbers start at 0 and file numbers at 1, so
    // slot 2 is written to Story03.dat.
    g_Progress.m_nSlot = 2;
    auto& scene = Open();
    Choose(1);
    ASSERT_EQ(scene.m_nSubState, 1);
    EXPECT_EQ(g_MenuCursor.m_pCur->nY, 1) << "on OFF while it is off";
    Press(kDirUp);
    Sounds();
    Press(0, kButtonDecide);
    EXPECT_EQ(Sounds(), std::vector<int>{1});
    EXPECT_EQ(g_Progress.m_bAutoSave, 1);
    EXPECT_TRUE(std::filesystem::exists("user_data/story/Story03.dat"));
    EXPECT_EQ(scene.m_nState, kMain);
}

TEST_F(WorldMapMenuScene, SavingIntoSlotFiveDatesRowFiveAtOnce) {
    g_Progress.m_nSlot = -1;
    auto& scene = Open();
    Choose(0);
    ASSERT_EQ(scene.m_nState, kSave);
    EXPECT_EQ(g_MenuCursor.m_pCur->nY, 0);
    // Four steps from row 0 reach row 4, which is slot index 4 and file Story05.dat.
    for (int i = 0; i < 4; ++i) Press(kDirDown);
    Press(0, kButtonDecide);
    EXPECT_EQ(scene.m_nSubState, 2);
    EXPECT_EQ(g_MenuCursor.m_pCur->nY, 1) << "the confirmation starts on its no";
    Press(kDirUp);
    Sounds();
    Press(0, kButtonDecide);
    EXPECT_EQ(Sounds(), std::vector<int>{5});
    EXPECT_EQ(g_Progress.m_nSlot, 4);
    EXPECT_TRUE(g_SaveSlots[4].m_bPresent);
    EXPECT_TRUE(std::filesystem::exists("user_data/story/Story05.dat"));
    EXPECT_EQ(scene.m_nSubState, 1);
    EXPECT_EQ(g_MenuCursor.m_pCur->nY, 4);
    Press(0, kButtonCancel);
    EXPECT_EQ(scene.m_nState, kMain);
    EXPECT_EQ(g_MenuCursor.m_vStack.size(), 1u);
}

TEST_F(WorldMapMenuScene, ASaveThatFailsIsToldAndLeavesTheSlotListAsItWas) {
    // A folder where the slot file goes: the save menu's slot 5 and the auto-save's slot 3.
    std::filesystem::create_directories("user_data/story/Story05.dat");
    // A file can't be opened for writing where a folder has its name, so this makes the save fail.
    std::filesystem::create_directories("user_data/story/Story03.dat");
    g_Progress.m_nSlot = -1;
    auto& scene = Open();
    Choose(0);
    for (int i = 0; i < 4; ++i) Press(kDirDown);
    Press(0, kButtonDecide);
    Press(kDirUp);
    Sounds();
    Press(0, kButtonDecide);
    const std::string told5 = cSaveFailureWatch::Told("user_data\\story\\Story05.dat");
    EXPECT_EQ(frontfix::g_Boxes, std::vector<std::string>{told5});
    EXPECT_EQ(cSaveFailureWatch::LogLines(told5), 1);
    EXPECT_EQ(Sounds(), std::vector<int>{5});
    EXPECT_FALSE(g_SaveSlots[4].m_bPresent);
    EXPECT_EQ(scene.m_nSubState, 1) << "back on the slot list as after a save";
    EXPECT_EQ(g_MenuCursor.m_pCur->nY, 4);
    // One more frame gives a late change the chance to show: no slot may turn up as present
    // afterwards.
    Frame();
    for (int i = 0; i < kSaveSlotCount; ++i) EXPECT_FALSE(g_SaveSlots[i].m_bPresent) << i;

    frontfix::g_Boxes.clear();
    g_Progress.m_nSlot = 2;
    g_Progress.m_bAutoSave = 0;
    Open();
    Choose(1);
    Press(kDirUp);
    Press(0, kButtonDecide);
    const std::string told3 = cSaveFailureWatch::Told("user_data\\story\\Story03.dat");
    EXPECT_EQ(frontfix::g_Boxes, std::vector<std::string>{told3});
    EXPECT_EQ(cSaveFailureWatch::LogLines(told3), 1);
    // The switch stays on although the save it set off has failed.
    EXPECT_EQ(g_Progress.m_bAutoSave, 1);
    EXPECT_EQ(m_lpScene->m_nState, kMain);
    EXPECT_EQ(m_nCloses, 0);
}

TEST_F(WorldMapMenuScene, SlotListOpensOnTheLastSlotUsed) {
    struct Case {
        int slot, row, top;
    };
    // The list opens with the last used slot at the top, but the top stops at 89: slot 98 then
    // stands in the tenth row, 89 to 98. Slots -1 and 150 both open at row 0.
    for (const Case c : {Case{40, 40, 40}, Case{98, 98, 89}, Case{-1, 0, 0}, Case{150, 0, 0}}) {
        SCOPED_TRACE(c.slot);
        g_Progress.m_nSlot = c.slot;
        auto& scene = Open();
        Choose(0);
        EXPECT_EQ(g_MenuCursor.m_pCur->nY, c.row);
        EXPECT_EQ(scene.m_nTop, c.top);
        EXPECT_EQ(m_nCloses, 0);
    }
}

TEST_F(WorldMapMenuScene, LeavesForTheMapOrAfterConfirmingForTheTitle) {
    auto& scene = Open();
    Choose(3);
    EXPECT_EQ(g_MenuCursor.m_pCur->nY, 1) << "the confirmation starts on its no";
    Press(0, kButtonDecide);
    EXPECT_EQ(scene.m_nState, kMain);
    EXPECT_EQ(g_MenuCursor.m_pCur->nY, 3) << "back on the item";
    // The cursor is already on row 3, so no steps down are needed to choose the same item again.
    Choose(0);
    Press(kDirUp);
    Frame(0, kButtonDecide);
    EXPECT_EQ(scene.m_nState, kFadeOut);
    EXPECT_EQ(g_SceneManager.m_nNextScene, SCENE_TITLE);
    for (int i = 0; i < 4 && g_SceneManager.m_nScene != SCENE_TITLE; ++i) Frame();
    // Puts the current scene back to the menu by hand, since the second half expects it as the
    // previous scene after the change to the map.
    g_SceneManager.m_nScene = SCENE_MAPMENU;

    auto& again = Open();
    Press(0, kButtonCancel);
    EXPECT_EQ(Sounds(), std::vector<int>{2});
    EXPECT_EQ(again.m_nState, kFadeOut);
    EXPECT_EQ(g_SceneManager.m_nNextScene, SCENE_WORLDMAP);
    for (int i = 0; i < 4 && g_SceneManager.m_nScene != SCENE_WORLDMAP; ++i) Frame();
    EXPECT_EQ(g_SceneManager.m_nScene, SCENE_WORLDMAP);
    EXPECT_EQ(g_SceneManager.m_nPrevScene, SCENE_MAPMENU);
}

TEST_F(WorldMapMenuScene, TotalLineIsCentredAndAbsentAtZero) {
    const char* const kGothic = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック
    constexpr int kFrame = 240;
    g_Palette[kFrame] = PALETTEENTRY{255, 128, 0, 0};
    g_ScreenPalette[kFrame] = g_Palette[kFrame];
    ASSERT_EQ(g_Font[1].Create(kGothic, 0, 16, 16, 16, kWhite, nullptr, 1, kFrame, nullptr, 0), 1);
    // Seven characters of label and four digits: 176 dots centred on 320.
    for (int total : {0, 1234}) {
        SCOPED_TRACE(total);
        g_Progress.m_nBestTotal = total;
        Open();
        Frame();
        const std::vector<uint32_t> p = Picture();
        const uint32_t expected = total ? 0xFF8000 : 0;
        // Eleven characters of 16 dots start at 320 - 88 = 232 and end at 407, so the frame colour
        // stands at 231 and 408 while 230 and 409 stay empty.
        EXPECT_EQ(Pixel(p, 231, 266), expected);
        EXPECT_EQ(Pixel(p, 232 + 176, 266), expected);
        EXPECT_EQ(Pixel(p, 230, 266), 0u);
        EXPECT_EQ(Pixel(p, 232 + 177, 266), 0u);
    }
}

}  // namespace

}  // namespace world_map_menu_scene_test
