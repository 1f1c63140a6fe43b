// tests/objects/chara_flows_test.cpp
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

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

// A loop gives way to count copies of the block behind it, and a count of 0 or 1 still leaves one
// copy. The block may itself hold a loop: in {Loop(2, 2), Loop(2, 1), P, Q} the outer one doubles
// the pair Loop(2, 1), P, and each inner copy then doubles its own P, giving 1 1 1 1 2.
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

// Two billion copies of two commands would need four billion entries. The call reports false and
// leaves all three entries, the loop itself included.
TEST(CharaFlows, ExpandRepeatsRefusesAnInsaneLength) {
    std::vector<cCommandDef> commands = {Loop(2000000000, 2), Cmd(CMD_WAIT, 0, 1), Cmd(CMD_WAIT, 0, 2)};
    EXPECT_FALSE(ExpandRepeats(commands));
    EXPECT_EQ(commands.size(), 3u);
}

// Each flow points at its definition, and its instances at the commands inside. An insertion into
// the definition list moves its elements, so links and indexes must be renewed for all flows, not
// just for the new one.
TEST(CharaFlows, InsertAndAppendRelinkEveryFlowAndHoldTheKeys) {
    Stage s({Flow(0, {Cmd(CMD_WAIT, 0, 1)}, 0, 1), Flow(0, {Cmd(CMD_WAIT, 0, 2)}, 0, 2)});
    cChara& c = s.chara;
    EXPECT_EQ(c.m_vFlow[1].m_nSerial, 1);
    EXPECT_EQ(c.m_vFlow[1].m_bKeyHeld, 0);

    std::vector<cFlowDef> added = {Flow(0, {Loop(2, 1), Cmd(CMD_WAIT, 0, 3)}, 0, 3)};
    EXPECT_EQ(c.SetFlows(added, 1, 1), 1);
    ASSERT_EQ(c.m_vFlow.size(), 3u);
    EXPECT_EQ(c.m_Def.m_vFlow[1].m_byId, 3);
    // The two starting flows took the serials 0 and 1, so the inserted one gets 2 although it
    // stands at index 1. Serials don't follow the position, indexes do.
    EXPECT_EQ(c.m_vFlow[1].m_nSerial, 2);
    EXPECT_EQ(c.m_vFlow[1].m_bKeyHeld, 1);
    // Loop(2, 1) with one command behind it: the instances are made from the expanded list.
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

// The list handed to SetFlows lives inside the definition list which that call enlarges. If the
// growth destroyed flow 0 before the last nested flow was read, the rest would come from dead
// storage.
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

// Flows are picked by id and leave both the running list and the definition list, which have to
// stay parallel. Attached effects belong to a flow by its serial and go with it. The ids here are
// 1, 2, 2 and the serials 0, 1, 2.
TEST(CharaFlows, RemovingFlowGroups) {
    Stage s({Flow(0, {Cmd(CMD_WAIT)}, 0, 1), Flow(0, {Cmd(CMD_WAIT)}, 0, 2), Flow(0, {Cmd(CMD_WAIT)}, 0, 2)});
    cChara& c = s.chara;
    c.m_lstEffect.push_back({});
    c.m_lstEffect.back().nSerial = 1;
    c.m_lstEffect.push_back({});
    c.m_lstEffect.back().nSerial = 0;
    EXPECT_EQ(c.RemoveFlowGroup(5), -1);
    EXPECT_EQ(c.m_vFlow.size(), 3u);
    // Both flows of id 2 go, so the 1 is not a count; it matches the index the first of them had.
    EXPECT_EQ(c.RemoveFlowGroup(2), 1);
    ASSERT_EQ(c.m_vFlow.size(), 1u);
    EXPECT_EQ(c.m_Def.m_vFlow.size(), 1u);
    ASSERT_EQ(c.m_lstEffect.size(), 1u);
    EXPECT_EQ(c.m_lstEffect.front().nSerial, 0);
    // The flow still there has id 1, yet 0 removes it: 0 is not compared as an id.
    EXPECT_EQ(c.RemoveFlowGroup(0), 0);
    EXPECT_TRUE(c.m_vFlow.empty());
    EXPECT_TRUE(c.m_Def.m_vFlow.empty());
    EXPECT_TRUE(c.m_lstEffect.empty());
}

// The frames before an animation's first locked one are its lead, placed so that the lead ends
// just as the command starts. If too little time lies before the command, the front of the lead is
// skipped instead.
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
    // The plans were made while the flows were installed, so the shared database can be restored
    // before the checks, ahead of any early return by an ASSERT.
    anime.m_vFrame = saved;

    // L = 60 steps at two steps a frame; the 120 steps of a cover it.
    ASSERT_EQ(s.chara.m_vFlow[0].m_vTimedAnim.size(), 1u);
    // The shot begins at step 120, as b adds nothing. A lead of 60 steps puts the start at 60,
    // with no frames skipped, all 30 played and a hold of 6 x 2 = 12 frames.
    EXPECT_EQ(s.chara.m_vFlow[0].m_vTimedAnim[0], (TIMEDANIM{120 - 60, 1, 0, 30, 12, 1}));
    // Nothing before the jump: it starts with the flow with its first 30 frames cut; its
    // hold is the time its preparation gave it.
    ASSERT_EQ(s.chara.m_vFlow[1].m_vTimedAnim.size(), 1u);
    const auto nHold = static_cast<int16_t>(6 * s.chara.JumpTimeTenths(0));
    EXPECT_EQ(s.chara.m_vFlow[1].m_vTimedAnim[0], (TIMEDANIM{0, 1, 30, 0, nHold, 0}));
}

namespace {

// Animations of known lead frames F (six a tenth of the frames before the first
// locked one): 1: 30, 2: 0 (the first frame locked), 3: -12, 4: 6, 5: 6 x 357913942,
// which wraps to -2147483644, 6: 600000.
class LeadAnimations {
public:
    // Each animation gets one frame more than it has waits, to serve as the locked frame that ends
    // the lead. Entry 0 only fills the place, since the number 0 means no animation.
    LeadAnimations() : m_vSaved(g_Database.m_vAnime) {
        const std::vector<std::vector<int32_t>> waits = {{}, {2, 3}, {}, {-2}, {1}, {357913942}, {100000}};
        g_Database.m_vAnime.assign(waits.size(), cAnimeRecord{});
        for (size_t a = 0; a < waits.size(); ++a) {
            std::vector<cAnimeFrame>& frames = g_Database.m_vAnime[a].m_vFrame;
            frames.assign(waits[a].size() + 1, cAnimeFrame{});
            for (size_t k = 0; k < waits[a].size(); ++k) frames[k].m_nWait = waits[a][k];
            frames.back().m_bLock = 1;
            frames.back().m_nWait = 7;  // after the lock: never part of the lead
        }
    }
    ~LeadAnimations() { g_Database.m_vAnime = m_vSaved; }
    LeadAnimations(const LeadAnimations&) = delete;
    LeadAnimations& operator=(const LeadAnimations&) = delete;
    // Must equal the number of wait lists in the constructor: the random test draws animation
    // numbers below it and uses them as indexes into the table.
    static constexpr int kCount = 7;

private:
    std::vector<cAnimeRecord> m_vSaved;
};

// The plan as each animated command's lead was first taken: walked back one command at
// a time, in int32, until covered.
std::vector<TIMEDANIM> WalkedPlan(const cFlow& flow, int32_t n) {
    std::vector<TIMEDANIM> plan;
    const std::vector<cCommandDef>& commands = flow.m_lpDef->m_vCommand;
    int32_t t = 0;
    for (size_t i = 0; i < commands.size(); ++i) {
        const cCommandDef& cmd = commands[i];
        if (cmd.m_nAnime > 0) {
            int32_t nFrames = 0;
            for (const cAnimeFrame& frame : g_Database.m_vAnime[static_cast<size_t>(cmd.m_nAnime)].m_vFrame) {
                if (frame.m_bLock != 0) break;
                nFrames += frame.m_nWait;
            }
            const int32_t F = 6 * nFrames;
            const int32_t L = F * n;
            int32_t r = L;
            // Durations come off the lead from the nearest command backwards, until nothing is
            // left. At two steps a frame a lead of 60 steps behind a command of 10 tenths, 120
            // steps, is at -60 after one command. A negative duration lifts r again, so where the
            // walk stops matters.
            for (size_t j = i; j-- > 0 && r > 0;)
                if (commands[j].m_bNoWait != 1) r -= flow.m_vInstance[j].m_nDuration;
            TIMEDANIM rec;
            rec.nAnime = cmd.m_nAnime;
            rec.nHold = static_cast<int16_t>(6 * cmd.m_nDuration);
            rec.bHold = cmd.CharaKind() == CMD_JUMP || cmd.CharaKind() == CMD_SWORD ? 0 : 1;
            if (r <= 0) {
                rec.nStart = t - L;
                rec.nLength = static_cast<int16_t>(F);
            } else {
                // The uncovered steps become frames to skip: a lead of 30 frames at two steps a
                // frame with 24 steps before it leaves r = 36, so 18 frames are skipped and 12
                // play. The cap at F is needed because negative durations can lift r above L. For
                // an n that is not positive the division is avoided and all of F is skipped.
                const int32_t nSkip = n > 0 ? std::min(r / n, F) : F;
                rec.nSkip = static_cast<int16_t>(nSkip);
                rec.nLength = static_cast<int16_t>(F - nSkip);
            }
            plan.push_back(rec);
        }
        // Only the value 1 takes a command out of the timing; a flag of 2 still counts.
        if (cmd.m_bNoWait != 1) t += flow.m_vInstance[i].m_nDuration;
    }
    return plan;
}

// A character of the given clone value whose flows are installed at n steps a frame,
// any value a stored speed level can give (the scene puts the level back as it ends).
struct PlannedChara {
    // The member scene is already built when this runs. The step count has to be in place before
    // the flows are installed, because their durations are turned into steps then.
    PlannedChara(std::vector<cFlowDef> flows, int32_t n, int16_t nClone = 0) {
        g_Stage.m_nStepsPerFrame = n;
        cCharaDef def;
        def.m_vFlow = std::move(flows);
        chara.InitFromDef(&def, 0, 0, nClone);
        chara.SetFlows(chara.m_Def.m_vFlow, 0, -1);
    }
    // Whether every flow's plan is the walked one.
    bool PlansAreWalked(int32_t n) const {
        for (const cFlow& flow : chara.m_vFlow)
            if (flow.m_vTimedAnim != WalkedPlan(flow, n)) return false;
        return true;
    }
    cRecordingPlayScene scene;
    cChara chara;
};

// A command of the kind lasting the given tenths, with the animation (0: none).
cCommandDef Timed(int16_t nTenths, int16_t nAnime = 0, int bNoWait = 0, int nKind = CMD_WAIT) {
    cCommandDef c = Cmd(nKind, bNoWait);
    c.m_nDuration = nTenths;
    c.m_nAnime = nAnime;
    return c;
}

// A command lasting nTenths + nStep x the clone value tenths.
cCommandDef Cloned(int16_t nTenths, int16_t nStep) {
    cCommandDef c = Timed(nTenths);
    c.m_nDurationStep = nStep;
    return c;
}

struct PlanCase {
    const char* name;
    int32_t n;
    std::vector<cCommandDef> commands;
    int16_t nClone = 0;
};

}  // namespace

// Some rows would come out differently if only totals were compared. In "the walk stops at the
// first command covering it" the durations add up to -540 steps, but the nearest command's 60
// steps already cover the lead of 30. In "covered only far back" the lead goes 30, 36, 30, 36 and
// is covered by the 180 steps of the first command.
TEST(CharaFlows, TimedAnimationsArePlannedAsTheLeadWalkedBack) {
    const LeadAnimations animations;
    // 2^26 steps a frame: a tenth is 402653184 steps, the lead of animation 1 five of
    // them, and the int32 lead wraps past five and a third.
    const int32_t kWrapping = 67108864;
    // At the clone value 32767, one step a frame: (0 - 32768 x 32767) x 6 steps wraps to
    // -2147287040; (-32767 - 32768 x 32767) x 6 to -2147483642, which takes the lead of
    // animation 4, 6, to 2^31 exactly, and with -32766 to 2^31 - 6.
    const cCommandDef longStep = Cloned(0, -32768), toTheEdge = Cloned(-32767, -32768),
                      nearTheEdge = Cloned(-32766, -32768);
    // In the first kWrapping row the lead is 2013265920 steps; taking off -402653184 gives
    // 2415919104, which wraps to -1879048192 and so counts as covered.
    const PlanCase cases[] = {
        {"an empty flow", 1, {}},
        {"nothing before the first command", 1, {Timed(0, 1), Timed(3, 4)}},
        {"covered by the command just before", 2, {Timed(1), Timed(10), Timed(2, 1, 0, CMD_SHOT)}},
        {"a lead longer than everything before", 1, {Timed(1), Timed(2), Timed(0, 6)}},
        {"durations of zero never cover", 3, {Timed(0), Timed(0), Timed(0), Timed(0, 1)}},
        {"no-wait commands cover nothing, other flags do",
         1,
         {Timed(10), Timed(10, 0, 1), Timed(0, 4), Timed(10, 0, 2), Timed(0, 1)}},
        {"negative durations lift the lead again", 1, {Timed(10), Timed(-20), Timed(0, 1)}},
        {"the walk stops at the first command covering it", 1, {Timed(-100), Timed(10), Timed(0, 1)}},
        {"covered only far back", 1, {Timed(30), Timed(-1), Timed(1), Timed(-1), Timed(0), Timed(0, 1)}},
        {"no walk for a lead of zero", 1, {Timed(-10), Timed(0, 2)}},
        {"no walk for a negative lead", 1, {Timed(-10), Timed(0, 3)}},
        {"no steps a frame", 0, {Timed(10), Timed(0, 1), Timed(-3), Timed(0, 4)}},
        {"negative steps a frame",
         -1,
         {Timed(10), Timed(0, 3), Timed(-1), Timed(0, 1), Timed(-9), Timed(0, 5)}},
        {"jumps and swords hold no frames", 1, {Timed(4, 1, 0, CMD_SWORD), Timed(4, 1, 0, CMD_SHOT)}},
        {"each animated command its own walk",
         2,
         {Timed(3, 1), Timed(2, 4), Timed(-5), Timed(1, 1, 1), Timed(6, 6), Timed(0, 1)}},
        {"a loop's copies", 1, {Loop(300, 3), Timed(0), Timed(1, 1), Timed(-1, 4), Timed(0, 1)}},
        {"the lead wrapping up past int32 stops the walk", kWrapping, {Timed(-1), Timed(0, 1)}},
        {"wrapping after a part of the walk", kWrapping, {Timed(-1), Timed(-1), Timed(1), Timed(0, 1)}},
        {"a wrap stops the walk where the whole sum would not cover",
         kWrapping,
         {Timed(3), Timed(-1), Timed(0, 1)}},
        {"the largest steps a frame", INT32_MAX, {Timed(1), Timed(0, 3), Timed(-2), Timed(0, 3)}},
        {"durations wrapped from the clone value",
         1,
         {longStep, Timed(0, 1), longStep, longStep, Timed(0, 1)},
         32767},
        {"a lead of 2^31 wraps", 1, {toTheEdge, Timed(0, 4)}, 32767},
        {"a lead just below 2^31 does not", 1, {nearTheEdge, Timed(0, 4)}, 32767},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PlannedChara p({Flow(0, c.commands)}, c.n, c.nClone);
        EXPECT_TRUE(p.PlansAreWalked(c.n));
    }
}

TEST(CharaFlows, TimedAnimationsOfRandomFlowsArePlannedAsTheLeadWalkedBack) {
    const LeadAnimations animations;
    // With 357913942 steps a frame a single tenth is already 6 x 357913942 = 2147483652 steps,
    // past the int32 limit, so ordinary, zero, negative and wrapping step counts all get drawn.
    const int32_t kSteps[] = {1, 2, 3, 0, -1, -3, 268435456, 357913942, INT32_MAX, INT32_MIN};
    const int16_t kClones[] = {0, 1, -1, 32767, -32768};
    const int kKinds[] = {CMD_WAIT, CMD_SHOT, CMD_SWORD};
    std::mt19937 rng(20240611);
    auto pick = [&rng](uint32_t nCount) { return static_cast<int>(rng() % nCount); };
    for (int round = 0; round < 3000; ++round) {
        const int32_t n = kSteps[pick(std::size(kSteps))];
        std::vector<cFlowDef> flows(static_cast<size_t>(1 + pick(3)));
        for (cFlowDef& flow : flows) {
            flow.m_vCommand.resize(static_cast<size_t>(pick(13)));
            for (cCommandDef& cmd : flow.m_vCommand) {
                // The values 0 to 2 give flag 0, 3 gives flag 1 and 4 gives flag 2, so flows mix
                // commands that are left out of the timing with flagged ones that still count.
                const int nNoWait = pick(5);
                cmd = Timed(static_cast<int16_t>(pick(9) - 4),
                            static_cast<int16_t>(pick(2) ? pick(LeadAnimations::kCount) : 0),
                            nNoWait < 3 ? 0 : nNoWait - 2, kKinds[pick(std::size(kKinds))]);
                if (pick(8) == 0) cmd.m_nDurationStep = static_cast<int16_t>(rng());
            }
        }
        const PlannedChara p(std::move(flows), n, kClones[pick(std::size(kClones))]);
        if (!p.PlansAreWalked(n)) {
            ADD_FAILURE() << "round " << round << " differs";
            break;
        }
    }
}

// A planned animation is attached when the flow's frame reaches its start: at frame 3 the record
// starting at 3 is taken and the one starting at 4 is not.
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
    // A hold of 5 adds one less than its value, 6 + 5 - 1 = 10, and only to the first locked step.
    EXPECT_EQ(e.seq.m_vSequence[0][1].nDuration, 6 + 4);  // the first locked step holds
    EXPECT_EQ(e.seq.m_vSequence[0][2].nDuration, 6);
    g_AnimeFrameTables.clear();
}

// Each motion becomes one sequence. A wait of 2 turns into 2 x 6 = 12 ticks, the steps are locked,
// and a closing ANIM_LOOP repeats them.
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
    // Emptied so that a rebuild would show: asking again for the set in use must leave the
    // sequences alone.
    c.m_Anim.m_vSequence.clear();
    c.SetAnimeSet(1, 0);  // the current set, not forced
    EXPECT_TRUE(c.m_Anim.m_vSequence.empty());
    g_Database.m_vAnimeSet.resize(1);
}
