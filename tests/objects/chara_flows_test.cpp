// tests/objects/chara_flows_test.cpp
#include <gtest/gtest.h>

#include "content/database.h"
#include "objects/chara.h"
#include "objects/command_dispatch.h"
#include "objects/database_tables.h"
#include "tests/objects/chara_fixtures.h"

using namespace charafix;

namespace {

struct ExpandCase {
    const char* name;
    std::vector<cCommandDef> commands;
    std::vector<int> expected;
};

}  // namespace

TEST(CharaFlows, ExpandRepeatsCopiesTheBlockBehindItself) {
    const cCommandDef P = Cmd(CMD_WAIT, 0, 1), Q = Cmd(CMD_WAIT, 0, 2), R = Cmd(CMD_WAIT, 0, 3);
    cCommandDef systemLoop = Loop(2, 1);
    systemLoop.m_bSystemCommand = 1;
    systemLoop.m_byType = SYSCMD_LOOP;
    const ExpandCase cases[] = {
        {"count 3 around two", {Loop(3, 2), P, Q, R}, {1, 2, 1, 2, 1, 2, 3}},
        {"count 1 is only taken out", {Loop(1, 2), P, Q}, {1, 2}},
        {"count 0 is only taken out", {P, Loop(0, 2), Q}, {1, 2}},
        {"a length past the end takes the rest", {P, Loop(2, 9), Q, R}, {1, 2, 3, 2, 3}},
        {"nested loops expand in later passes", {Loop(2, 2), Loop(2, 1), P, Q}, {1, 1, 1, 1, 2}},
        {"a system loop counts too", {systemLoop, P}, {1, 1}},
    };
    for (const ExpandCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<cCommandDef> commands = c.commands;
        EXPECT_TRUE(ExpandRepeats(commands));
        EXPECT_EQ(Tags(commands), c.expected);
    }
}

TEST(CharaFlows, ExpandRepeatsRefusesAnInsaneLength) {
    std::vector<cCommandDef> commands = {Loop(2000000000, 2), Cmd(CMD_WAIT, 0, 1), Cmd(CMD_WAIT, 0, 2)};
    EXPECT_FALSE(ExpandRepeats(commands));
    EXPECT_EQ(commands.size(), 3u);
}

TEST(CharaFlows, InsertAndAppendRelinkEveryFlowAndHoldTheKeys) {
    Stage s({Flow(0, {Cmd(CMD_WAIT, 0, 1)}, 0, 1), Flow(0, {Cmd(CMD_WAIT, 0, 2)}, 0, 2)});
    cChara& c = s.chara;
    EXPECT_EQ(c.m_vFlow[1].m_nSerial, 1);
    EXPECT_EQ(c.m_vFlow[1].m_bKeyHeld, 0);

    std::vector<cFlowDef> added = {Flow(0, {Loop(2, 1), Cmd(CMD_WAIT, 0, 3)}, 0, 3)};
    EXPECT_EQ(c.SetFlows(added, 1, 1), 1);
    ASSERT_EQ(c.m_vFlow.size(), 3u);
    EXPECT_EQ(c.m_Def.m_vFlow[1].m_byId, 3);
    EXPECT_EQ(c.m_vFlow[1].m_nSerial, 2);
    EXPECT_EQ(c.m_vFlow[1].m_bKeyHeld, 1);
    EXPECT_EQ(c.m_vFlow[1].m_vInstance.size(), 2u);
    for (size_t i = 0; i < c.m_vFlow.size(); ++i) {
        EXPECT_EQ(c.m_vFlow[i].m_nIndex, static_cast<int>(i));
        EXPECT_EQ(c.m_vFlow[i].m_lpDef, &c.m_Def.m_vFlow[i]);
        EXPECT_EQ(c.m_vFlow[i].m_vInstance[0].m_lpCmd, &c.m_Def.m_vFlow[i].m_vCommand[0]);
    }

    // An index past the list appends.
    c.SetFlows(added, 1, 7);
    EXPECT_EQ(c.m_Def.m_vFlow.back().m_byId, 3);
    EXPECT_EQ(c.m_vFlow.back().m_nIndex, 3);
}

TEST(CharaFlows, FlowsInsertedFromTheirOwnListSurviveTheGrowth) {
    // The nested flows of a command of flow 0 are installed on the same character.
    cCommandDef change = Cmd(CMD_WAIT, 0, 1);
    for (int i = 0; i < 4; ++i) change.m_vFlow.push_back(Flow(0, {Cmd(CMD_WAIT, 0, 10 + i)}, 0, 5));
    Stage s({Flow(0, {change})});
    cChara& c = s.chara;
    c.SetFlows(c.m_Def.m_vFlow[0].m_vCommand[0].m_vFlow, 1, -1);
    ASSERT_EQ(c.m_vFlow.size(), 5u);
    EXPECT_EQ(c.m_Def.m_vFlow[4].m_vCommand[0].m_nSound, 13);
}

TEST(CharaFlows, RemovingFlowGroups) {
    Stage s({Flow(0, {Cmd(CMD_WAIT)}, 0, 1), Flow(0, {Cmd(CMD_WAIT)}, 0, 2), Flow(0, {Cmd(CMD_WAIT)}, 0, 2)});
    cChara& c = s.chara;
    c.m_lstEffect.push_back({});
    c.m_lstEffect.back().nSerial = 1;
    c.m_lstEffect.push_back({});
    c.m_lstEffect.back().nSerial = 0;
    EXPECT_EQ(c.RemoveFlowGroup(5), -1);
    EXPECT_EQ(c.m_vFlow.size(), 3u);
    EXPECT_EQ(c.RemoveFlowGroup(2), 1);
    ASSERT_EQ(c.m_vFlow.size(), 1u);
    EXPECT_EQ(c.m_Def.m_vFlow.size(), 1u);
    ASSERT_EQ(c.m_lstEffect.size(), 1u);
    EXPECT_EQ(c.m_lstEffect.front().nSerial, 0);
    EXPECT_EQ(c.RemoveFlowGroup(0), 0);
    EXPECT_TRUE(c.m_vFlow.empty());
    EXPECT_TRUE(c.m_Def.m_vFlow.empty());
    EXPECT_TRUE(c.m_lstEffect.empty());
}

TEST(CharaFlows, TimedAnimationsEndAsTheirCommandStartsOrStartWithTheFlowCut) {
    // Animation 1 of the default database: its frames before the first lock.
    cAnimeRecord& anime = g_Database.m_vAnime[1];
    const std::vector<cAnimeFrame> saved = anime.m_vFrame;
    anime.m_vFrame.assign(3, cAnimeFrame{});
    anime.m_vFrame[0].m_nWait = 2;
    anime.m_vFrame[1].m_nWait = 3;
    anime.m_vFrame[2].m_bLock = 1;  // F = 6 x (2 + 3) = 30 frames

    cCommandDef a = Cmd(CMD_WAIT), b = Cmd(CMD_WAIT, 1), shot = Cmd(CMD_SHOT), jump = Cmd(CMD_JUMP);
    a.m_nDuration = 10;  // 60 frames
    b.m_nDuration = 50;  // no-wait: covers nothing
    shot.m_nAnime = 1;
    shot.m_nDuration = 2;
    jump.m_nAnime = 1;
    Stage s({Flow(19, {a, b, shot}), Flow(19, {jump})}, 2);
    anime.m_vFrame = saved;

    // L = 60 steps at two steps a frame; the 120 steps of a cover it.
    ASSERT_EQ(s.chara.m_vFlow[0].m_vTimedAnim.size(), 1u);
    EXPECT_EQ(s.chara.m_vFlow[0].m_vTimedAnim[0], (TIMEDANIM{120 - 60, 1, 0, 30, 12, 1}));
    // Nothing before the jump: it starts with the flow with its first 30 frames cut; its
    // hold is the time its preparation gave it.
    ASSERT_EQ(s.chara.m_vFlow[1].m_vTimedAnim.size(), 1u);
    const auto nHold = static_cast<int16_t>(6 * s.chara.JumpTimeTenths(0));
    EXPECT_EQ(s.chara.m_vFlow[1].m_vTimedAnim[0], (TIMEDANIM{0, 1, 30, 0, nHold, 0}));
}

TEST(CharaFlows, StartFlowAnimationsAttachesTheSequenceHeldAndSkipped) {
    Stage s({Flow(19, {Cmd(CMD_WAIT)})});
    g_AnimeFrameTables.assign(2, AnimSequence{});
    g_AnimeFrameTables[1] = {{4, 6, 0}, {5, 6, 1}, {6, 6, 1}, {ANIM_END, 0, 0}};
    cFlow& flow = s.chara.m_vFlow[0];
    flow.m_vTimedAnim = {{3, 1, 2, 12, 5, 1}, {4, 1, 0, 1, 0, 1}};
    flow.Start();
    flow.m_nFrame = 3;
    s.chara.StartFlowAnimations();
    ASSERT_EQ(s.chara.m_lstEffect.size(), 1u);
    const cAttachedEffect& e = s.chara.m_lstEffect.front();
    EXPECT_EQ(e.bTimedAnim, 1);
    EXPECT_EQ(e.nRemain, 12);
    EXPECT_EQ(e.nHold, 5);
    EXPECT_EQ(e.nSerial, flow.m_nSerial);
    EXPECT_EQ(e.seq.m_nTick, 2);
    EXPECT_EQ(e.seq.m_vSequence[0][1].nDuration, 6 + 4);  // the first locked step holds
    EXPECT_EQ(e.seq.m_vSequence[0][2].nDuration, 6);
    g_AnimeFrameTables.clear();
}

TEST(CharaFlows, AnimationSetBuildsLockedLoopingMotions) {
    Stage s;
    cChara& c = s.chara;
    g_Database.m_vAnimeSet.resize(2);
    cAnimeSetRecord& set = g_Database.m_vAnimeSet[1];
    set.m_vMotion.resize(1);
    set.m_vMotion[0].m_vFrame.assign(2, cAnimeFrame{});
    set.m_vMotion[0].m_vFrame[1].m_nPattern = 9;
    set.m_vMotion[0].m_vFrame[1].m_nWait = 2;
    c.m_Anim.m_nSequence = 0;
    c.SetAnimeSet(1, 0);
    const AnimSequence expected = {{0, 6, 1}, {9, 12, 1}, {ANIM_LOOP, 0, 1}};
    ASSERT_EQ(c.m_Anim.m_vSequence.size(), 1u);
    EXPECT_EQ(c.m_Anim.m_vSequence[0], expected);
    c.m_Anim.m_vSequence.clear();
    c.SetAnimeSet(1, 0);  // the current set, not forced
    EXPECT_TRUE(c.m_Anim.m_vSequence.empty());
    g_Database.m_vAnimeSet.resize(1);
}
