// tests/play/play_state_hash_test.cpp
// The logic state's text and hash: every item of play it covers changes it, what only
// drawing touches does not, and the same play gives the same text.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "objects/shot.h"
#include "objects/stage_chara.h"
#include "platform/random.h"
#include "play/block_map.h"
#include "play/play_state_hash.h"
#include "records/progress_state.h"
#include "tests/play/play_scene_fixture.h"

namespace {

// Sets up a stage in play with enough in its lists to be hashed, and each test then alters the
// live scene or the globals and compares PlayStateText or PlayStateHash before and after. The
// members are built in declaration order, so the progress is saved and the stage defaults are in
// place before SetStage runs in the constructor body. The lists, block map and progress are
// globals, which is why the destructor empties them or puts them back before the next case builds
// its own stage. Character 7 stays plain, while character 8 carries what the animation cases
// change.
struct cHashedStage {
    cHashedStage() {
        scene.SetStage(0, 1);
        scene.m_nState = 2;
        g_CharaList.emplace_back().m_nId = 7;
        g_ItemList.emplace_back().m_nId = 3;
        // A second character whose flow plans an animation and which carries one.
        cStageChara& acrobat = g_CharaList.emplace_back();
        acrobat.m_nId = 8;
        acrobat.m_vFlow.emplace_back().m_vTimedAnim.push_back(TIMEDANIM{120, 1, 0, 18, 30, 1});
        cAttachedEffect& effect = acrobat.m_lstEffect.emplace_back();
        effect.bTimedAnim = 1;
        effect.nRemain = 18;
        effect.seq.m_vSequence.assign(1, AnimSequence{{1, 18, 0}, {0, 6, 1}, {ANIM_END, 0, 0}});
    }
    ~cHashedStage() {
        g_CharaList.clear();
        g_ItemList.clear();
        g_BlockMap.clear();
        g_Progress = m_SavedProgress;
    }
    cProgressState m_SavedProgress = g_Progress;
    cPlayableStage stage;
    cTestPlayScene scene;
};

// Relies on character 8 being last in the list. After a pop_back it would give the plain character
// 7 instead.
cStageChara& Acrobat() {
    return g_CharaList.back();
}

}  // namespace

TEST(PlayStateHash, EveryItemOfTheLogicChangesIt) {
    struct Case {
        const char* name;
        std::function<void(cTestPlayScene&)> change;
    };
    // Every change must leave a trace in the text, however small: 1.0 / 1024 is about 0.00098,
    // which a position written with two decimals would lose. The at() calls also need a block map
    // of at least 6 cells and at least 256 stage variables, and throw otherwise.
    const Case cases[] = {
        {"the hero moves a fraction of a dot", [](cTestPlayScene& s) { s.m_vPlayer[0].m_dX += 1.0 / 1024; }},
        {"the hero's HP", [](cTestPlayScene& s) { s.m_vPlayer[0].m_nHp -= 1; }},
        {"a character's speed", [](cTestPlayScene&) { g_CharaList.front().m_dSpeedY = 0.5; }},
        {"an item leaves", [](cTestPlayScene&) { g_ItemList.clear(); }},
        {"a shot is fired",
         [](cTestPlayScene& s) {
             cShot shot;
             AppendShot(s.m_lShot, shot);
         }},
        {"a random number is drawn", [](cTestPlayScene&) { Rand(); }},
        {"a block's latch", [](cTestPlayScene&) { g_BlockMap.at(5).m_byLatch = 1; }},
        {"a stage variable", [](cTestPlayScene& s) { s.m_vStageVar.at(255) = 1; }},
        {"the camera", [](cTestPlayScene& s) { s.m_ScrollX.m_dPos += 1; }},
        {"the play time", [](cTestPlayScene& s) { s.TickPlayTime(); }},
        {"the state", [](cTestPlayScene& s) { s.m_nState = 3; }},
        {"the score", [](cTestPlayScene&) { g_Progress.m_nScore += 10; }},
        {"a planned animation's start",
         [](cTestPlayScene&) { ++Acrobat().m_vFlow[0].m_vTimedAnim[0].nStart; }},
        {"a planned animation's cut", [](cTestPlayScene&) { ++Acrobat().m_vFlow[0].m_vTimedAnim[0].nSkip; }},
        {"a carried effect steps", [](cTestPlayScene&) { Acrobat().m_lstEffect.front().seq.Step(); }},
        {"a carried effect's held pose",
         [](cTestPlayScene&) { Acrobat().m_lstEffect.front().seq.m_vSequence[0][1].nDuration += 29; }},
        {"a carried effect ends", [](cTestPlayScene&) { Acrobat().m_lstEffect.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so one change can't hide or cause the difference seen in the
        // next.
        cHashedStage play;
        const std::string before = PlayStateText(play.scene);
        // A second reading must match the first, or the hash comparison below could differ without
        // the change having any part in it.
        EXPECT_EQ(PlayStateText(play.scene), before) << "reading changes nothing";
        const uint64_t hash = PlayStateHash(play.scene);
        c.change(play.scene);
        EXPECT_NE(PlayStateHash(play.scene), hash);
    }
}

TEST(PlayStateHash, WhatOnlyDrawingTouchesLeavesItAlone) {
    cHashedStage play;
    const uint64_t hash = PlayStateHash(play.scene);
    // The hero's own animation position stays out of the text, unlike the step of a carried
    // effect, which the test above expects to count.
    play.scene.m_vPlayer[0].m_Anim.m_nTick += 3;
    play.scene.m_vPlayer[0].m_Anim.m_nStep += 1;
    play.scene.SetFpsShown(59);
    play.scene.m_Wait.nTimer = 4;
    EXPECT_EQ(PlayStateHash(play.scene), hash);
}

TEST(PlayStateHash, TheHashIsFnv1aOfTheText) {
    // With no bytes to mix in, the result is the FNV-1a starting value itself.
    EXPECT_EQ(HashBytes("", 0), 0xcbf29ce484222325ull);
    EXPECT_EQ(HashBytes("a", 1), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(HashBytes("foobar", 6), 0x85944171f73967e8ull);
    cHashedStage play;
    const std::string text = PlayStateText(play.scene);
    EXPECT_EQ(PlayStateHash(play.scene), HashBytes(text.data(), text.size()));
    // Searching backwards from position 0 can only match at the very start, so this checks the
    // prefix. The 2 is the state cHashedStage sets.
    EXPECT_EQ(text.rfind("scene state 2 ", 0), 0u);
}

// A character with neither planned animations nor carried effects is written as it was
// before they were: the kept hashes of plays without them stay.
TEST(PlayStateHash, NoPlanAndNoEffectWriteNothing) {
    cHashedStage play;
    // Removes the only character with a planned animation and an effect, leaving character 7 to
    // receive a bare flow.
    g_CharaList.pop_back();
    g_CharaList.front().m_vFlow.emplace_back().m_nSerial = 4;
    const std::string text = PlayStateText(play.scene);
    // The closing bracket straight after the fifth value shows that nothing was appended for the
    // empty animation plan. The leading 4 is the serial given above.
    EXPECT_NE(text.find(" flows [ 4:0:0:0:0 ] inrange "), std::string::npos) << text;
    EXPECT_EQ(text.find("effects"), std::string::npos) << text;
}
