// tests/objects/chara_status_test.cpp
#include <gtest/gtest.h>

#include <cmath>

#include "objects/chara.h"
#include "objects/shot.h"
#include "records/project_switches.h"
#include "tests/objects/chara_fixtures.h"

using namespace charafix;

namespace {

// The HP is written after InitFromDef, so the value asked for stands whatever the set-up put
// there.
cChara Chara(int32_t nHp, int32_t nMaxHp) {
    cCharaDef def;
    def.m_nMaxHp = nMaxHp;
    cChara c;
    c.InitFromDef(&def, 0, 0, 0);
    c.m_nHp = nHp;
    c.m_nSide = 1;
    return c;
}

}  // namespace

// The gauge is 50 units long and shows the change that took effect, not the one asked for: 95 + 20
// of 100 gains only 5 HP, so the delta is 5 x 50 / 100 = 2.5 and the length 50. A loss from 60 to
// 50 gives -5 and 25. Only the loss that empties the HP returns 1.
TEST(CharaHp, ChangesAreCappedReportedAndShownOnTheGauge) {
    struct Case {
        const char* name;
        int32_t hp, delta;
        int bForce, bInvincible;
        int32_t hpAfter;
        int result;
        double gaugeDelta;  // 0: no gauge started
        int32_t gaugeLength;
    };
    const Case kCases[] = {
        {"a gain is capped at the missing HP", 95, 20, 0, 0, 100, 0, 2.5, 50},
        {"a loss shows as a shrinking part", 60, -10, 0, 0, 50, 0, -5.0, 25},
        {"an emptying loss reports and shows nothing", 10, -30, 0, 0, 0, 1, 0, 0},
        {"the invincible lose nothing", 60, -10, 0, 1, 60, 0, 0, 0},
        {"a forced loss reaches the invincible", 60, -10, 1, 1, 50, 0, -5.0, 25},
        {"the invincible still gain", 60, 10, 0, 1, 70, 0, 5.0, 35},
        {"no change starts no gauge", 60, 0, 0, 0, 60, 0, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        cRecordingPlayScene scene;
        cChara ch = Chara(c.hp, 100);
        ch.m_Def.m_byInvincible = static_cast<uint8_t>(c.bInvincible);
        EXPECT_EQ(ch.AddHp(c.delta, c.bForce, 1), c.result);
        EXPECT_EQ(ch.m_nHp, c.hpAfter);
        EXPECT_EQ(ch.m_HpGauge.nTimer, c.gaugeDelta != 0 ? 120 : 0);
        EXPECT_EQ(ch.m_HpGauge.dDelta, c.gaugeDelta);
        // Written as a product with 1.0 / 60 because EXPECT_EQ compares doubles exactly, and a
        // division by 60 may round differently.
        EXPECT_EQ(ch.m_HpGauge.dDeltaStep, c.gaugeDelta * (1.0 / 60));
        EXPECT_EQ(ch.m_HpGauge.nLength, c.gaugeLength);
    }
}

TEST(CharaSp, WithoutAMaximumTheChangeReportsAndNoGaugeRuns) {
    cRecordingPlayScene scene;
    cChara c = Chara(10, 10);
    c.m_Def.m_nMaxSp = 0;
    EXPECT_EQ(c.AddSp(5, 1), 1);
    EXPECT_EQ(c.m_nSp, 0);
    EXPECT_EQ(c.m_SpGauge.nTimer, 0);

    c.m_Def.m_nMaxSp = 30;
    c.m_nSp = 3;
    EXPECT_EQ(c.AddSp(-10, 1), 0);  // SP reaching 0 is not reported
    EXPECT_EQ(c.m_nSp, 0);
    EXPECT_EQ(c.m_SpGauge.nTimer, 120);
    // Unlike a capped HP gain, this delta is scaled from the requested -10, although only 3 SP
    // were there to lose.
    EXPECT_EQ(c.m_SpGauge.dDelta, -10 * 50 / 30.0);
    EXPECT_EQ(c.AddSp(40, 0), 0);
    EXPECT_EQ(c.m_nSp, 30);
    EXPECT_EQ(c.m_SpGauge.dDelta, -10 * 50 / 30.0);  // without the gauge switch
}

// Settings are in frames and timers in steps, two a frame here: the hero's guard of 3 becomes 6
// and the interval of 5 becomes 10. The guard blocks every attacker, while an interval blocks only
// the one it was recorded for.
TEST(CharaHitGuard, GuardTimesAndPerAttackerIntervalsCountDownInSteps) {
    cRecordingPlayScene scene(2);
    g_Stage.m_nHeroSideHitGuard = 3;
    g_Stage.m_nOtherSideHitGuard = 0;
    g_Stage.m_nHeroSideHitInterval = 5;
    g_Stage.m_nOtherSideHitInterval = 2;
    cChara a, b, hero, other;
    a.m_nId = 11;
    b.m_nId = 12;
    hero.m_nSide = 0;
    other.m_nSide = 1;

    hero.AddHitCooldown(a.m_nId);
    EXPECT_EQ(hero.m_nHitCooldown, 6);
    ASSERT_EQ(hero.m_lstHitBy.size(), 1u);
    EXPECT_EQ(hero.m_lstHitBy.front().nTimer, 10);

    // A guard time of 0 never blocks, but the attacker's interval still does.
    other.AddHitCooldown(a.m_nId);
    EXPECT_FALSE(other.IsHitCooldown());
    EXPECT_TRUE(other.IsHitBlockedBy(a.m_nId));
    EXPECT_FALSE(other.IsHitBlockedBy(b.m_nId));
    for (int i = 0; i < 3; ++i) other.TickHitCooldown();
    EXPECT_TRUE(other.IsHitBlockedBy(a.m_nId));  // 2 frames of 2 steps
    other.TickHitCooldown();
    EXPECT_FALSE(other.IsHitBlockedBy(a.m_nId));
    EXPECT_TRUE(other.m_lstHitBy.empty());
    EXPECT_EQ(other.m_nHitCooldown, 0);

    // Five steps leave 1 of the guard's 6, so even b, which has not hit, is blocked. The sixth
    // ends the guard, while a still has 10 - 6 = 4 steps of its interval.
    for (int i = 0; i < 5; ++i) hero.TickHitCooldown();
    EXPECT_TRUE(hero.IsHitBlockedBy(b.m_nId));  // the guard blocks everyone
    hero.TickHitCooldown();
    EXPECT_FALSE(hero.IsHitBlockedBy(b.m_nId));
    EXPECT_TRUE(hero.IsHitBlockedBy(a.m_nId));
    g_Stage.m_nHeroSideHitGuard = g_Stage.m_nOtherSideHitGuard = 0;
    g_Stage.m_nHeroSideHitInterval = g_Stage.m_nOtherSideHitInterval = 30;
}

// Damage is power less defence and doesn't drop below 0, so 30 against 50 changes nothing and 30
// against 10 costs 20. A negative power skips the defence: -30 lifts 50 to 80. Trigger 1 follows a
// power other than 0, even without damage, and trigger 2 an impact other than 0.
TEST(CharaDamage, PowerLessDefenceHealsWhenNegativeAndFiresTheHitTriggers) {
    struct Case {
        int32_t power, defence;
        int8_t impact;
        int32_t hpAfter;
        std::vector<int> triggers;
    };
    const Case kCases[] = {
        {30, 50, 0, 50, {1}},   // no damage, but a damage trigger
        {-30, 50, 0, 80, {1}},  // a negative power heals, the defence aside
        {30, 10, 4, 30, {1, 2}},
        {0, 0, 4, 50, {2}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.power);
        Stage s({Flow(1, {}), Flow(2, {})});
        s.chara.m_Def.m_nMaxHp = 100;
        s.chara.m_nHp = 50;
        s.chara.m_Def.m_nDefence = c.defence;
        cChara attacker = Chara(10, 10);
        attacker.m_Def.m_nPower = c.power;
        attacker.m_Def.m_chImpact = c.impact;
        attacker.m_dSpeedX = 1;
        EXPECT_EQ(s.chara.TakeDamageFromChara(&attacker), 0);
        EXPECT_EQ(s.chara.m_nHp, c.hpAfter);
        EXPECT_EQ(s.scene.m_vTriggersChecked, c.triggers);
        EXPECT_EQ(s.chara.m_bImpacted, c.impact != 0 ? 1 : 0);
        EXPECT_TRUE(s.scene.m_vCalls.empty());  // no hit effect
    }
}

// The left edges only mark which boxes are passed on. Contact between characters uses both hit
// boxes, 11 and 33, while a shot is met by the target's attack box, 22, and its own hit box, 44.
TEST(CharaDamage, HitEffectsMeetAtTheRightBoxes) {
    cRecordingPlayScene scene;
    cChara target = Chara(50, 100);
    target.m_HitBox.rc.left = 11;
    target.m_AttackBox.rc.left = 22;
    cChara attacker = Chara(10, 10);
    attacker.m_Def.m_nPower = 5;
    attacker.m_Def.m_nHitEffect = 7;
    attacker.m_Def.m_chScale = 3;
    attacker.m_HitBox.rc.left = 33;
    EXPECT_EQ(target.TakeDamageFromChara(&attacker), 0);
    EXPECT_EQ(target.m_nHp, 45);

    cShot shot;
    shot.m_bIsShot = 1;
    shot.m_Shot.m_nPower = 50;
    shot.m_Shot.m_nEffect = 9;
    shot.m_Shot.m_bySize = 2;
    shot.m_HitBox.rc.left = 44;
    EXPECT_EQ(target.TakeDamageFromShot(&shot), 1);  // emptied
    EXPECT_EQ(target.m_nHp, 0);
    const std::vector<std::string> expected = {"AddHitEffect 7 11 33 3", "AddHitEffect 9 22 44 2"};
    EXPECT_EQ(scene.m_vCalls, expected);
}

namespace {

// A character whose death flows clear the stage when asked to.
class cClearingChara : public cChara {
public:
    // Stands in for a death flow that ends the stage. It writes to the running scene, so one must
    // exist before Defeat is called.
    int RunFlows(int bDeathOnly) override {
        if (bDeathOnly && m_bClears) g_lpPlayScene->m_nEndRequest = 1;
        return 0;
    }
    int m_bClears = 0;
};

}  // namespace

// Each link is set up by hand at both ends, and Defeat has to clear both, or a hunter or shot
// would go on aiming at a dying character. The score is capped: 999500 + 700 ends at 999999.
TEST(CharaDefeat, ScoresCutsTheLinksAndStartsDying) {
    cRecordingPlayScene scene;
    cClearingChara victim;
    victim.InitFromDef(nullptr, 0, 0, 0);
    victim.m_Def.m_nScore = 700;
    ProgressScore() = 999500;
    cChara hunter, prey;
    hunter.m_lpTarget = &victim;
    victim.m_vTargetedBy = {&hunter};
    victim.m_lpTarget = &prey;
    prey.m_vTargetedBy = {&victim};
    cShot shot;
    shot.m_lpTarget = &victim;
    victim.m_vShots = {&shot};

    EXPECT_EQ(victim.Defeat(), 0);
    EXPECT_EQ(ProgressScore(), 999999);
    EXPECT_EQ(hunter.m_lpTarget, nullptr);
    EXPECT_TRUE(victim.m_vTargetedBy.empty());
    EXPECT_EQ(victim.m_lpTarget, nullptr);
    EXPECT_TRUE(prey.m_vTargetedBy.empty());
    EXPECT_EQ(shot.m_lpTarget, nullptr);
    EXPECT_TRUE(victim.m_vShots.empty());
    EXPECT_EQ(victim.m_bDying, 1);

    // The lower bound: 999999 - 2000000 is raised to 0. The score changes although the victim is
    // already dying.
    victim.m_Def.m_nScore = -2000000;
    victim.Defeat();
    EXPECT_EQ(ProgressScore(), 0);
    ProgressScore() = 0;
}

// When the death flows end the stage, Defeat returns 1 before it cuts any link or sets the dying
// flag.
TEST(CharaDefeat, AClearingDeathLeavesTheCharacterAsItWas) {
    cRecordingPlayScene scene;
    cClearingChara victim;
    victim.InitFromDef(nullptr, 0, 0, 0);
    victim.m_bClears = 1;
    cChara hunter;
    hunter.m_lpTarget = &victim;
    victim.m_vTargetedBy = {&hunter};
    EXPECT_EQ(victim.Defeat(), 1);
    EXPECT_EQ(victim.m_bDying, 0);
    EXPECT_EQ(hunter.m_lpTarget, &victim);
    // The hunter is declared later and so destroyed first; without this the victim's list would
    // briefly hold a dangling pointer.
    victim.m_vTargetedBy.clear();
    ProgressScore() = 0;
}

// An entry of the paused flow is kept while its remaining time plus hold minus 1 is at least 0.
// The second one gives -1 + 1 - 1 = -1 and is dropped.
TEST(CharaAttachedEffects, PauseDropsSpentEntriesAndResumeWakesTheRest) {
    cRecordingPlayScene scene;
    cChara c;
    auto add = [&](int32_t nSerial, int32_t nRemain, int32_t nHold) {
        cAttachedEffect& e = c.m_lstEffect.emplace_back();
        e.nSerial = nSerial, e.nRemain = nRemain, e.nHold = nHold;
    };
    add(1, 0, 1);   // 0 + 1 - 1 = 0: paused
    add(1, -1, 1);  // spent: removed
    add(2, -5, 0);  // another flow's entry stays as it is
    c.PauseAttachedEffects(1);
    ASSERT_EQ(c.m_lstEffect.size(), 2u);
    EXPECT_EQ(c.m_lstEffect.front().bPaused, 1);
    EXPECT_EQ(c.m_lstEffect.back().bPaused, 0);
    c.ResumeAttachedEffects(1);
    EXPECT_EQ(c.m_lstEffect.front().bPaused, 0);
}

// Among unpaused timed entries the least remaining time wins, so 3 beats 4 and 9. In the last row
// all times are negative: the first two entries are passed over, and of the other two -5 beats -9,
// which shows frame 3.
TEST(CharaAttachedEffects, TheShownEntryIsTheTimedOneWithLeastTimeAndLateOnesAfterTwoRanOut) {
    struct Entry {
        int32_t timed, remain, paused, frame;
    };
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        int32_t frame;
    };
    const Case kCases[] = {
        {"none: the character's own frame", {}, 99},
        {"another kind only when first", {{0, 5, 0, 1}, {1, 9, 0, 2}}, 2},
        {"the least time left", {{1, 9, 0, 1}, {1, 3, 0, 2}, {1, 4, 0, 3}}, 2},
        {"paused entries are skipped", {{1, 9, 0, 1}, {1, 3, 1, 2}}, 1},
        {"after two ran out the latest of the rest",
         {{1, -4, 0, 1}, {1, -6, 0, 2}, {1, -5, 0, 3}, {1, -9, 0, 4}},
         3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        cChara ch;
        ch.m_Anim.m_vSequence = {{{99, 1, 0}, {ANIM_LOOP, 0, 0}}};
        for (const Entry& e : c.entries) {
            cAttachedEffect& a = ch.m_lstEffect.emplace_back();
            a.bTimedAnim = e.timed, a.nRemain = e.remain, a.bPaused = e.paused;
            a.seq.m_vSequence = {{{e.frame, 1, 0}, {ANIM_LOOP, 0, 0}}};
        }
        EXPECT_EQ(ch.UpdateAttachedEffects(1), c.frame);
    }
}

// The first entry's only step lasts one tick before ANIM_END, so a single update ends it, yet its
// frame 7 is still returned by that call.
TEST(CharaAttachedEffects, AStepCountsDownAndDropsEndedSequences) {
    cChara c;
    c.m_Anim.m_vSequence = {{{5, 1, 0}, {6, 1, 0}, {ANIM_LOOP, 0, 0}}};
    for (int k = 0; k < 3; ++k) {
        cAttachedEffect& a = c.m_lstEffect.emplace_back();
        a.bTimedAnim = 1;
        a.nRemain = 10;
        a.bPaused = k == 2;
        a.seq.m_vSequence = {{{7, k == 0 ? 1 : 5, 0}, {k == 0 ? ANIM_END : ANIM_LOOP, 0, 0}}};
    }
    EXPECT_EQ(c.UpdateAttachedEffects(0), 7);
    ASSERT_EQ(c.m_lstEffect.size(), 2u);  // the first one ended
    EXPECT_EQ(c.m_lstEffect.front().nRemain, 9);
    EXPECT_EQ(c.m_lstEffect.back().nRemain, 10);  // paused: not stepped
    c.m_lstEffect.clear();
    // Each own step lasts one tick, so frame 6 means one advance over the two calls; a second
    // would have looped back to 5.
    EXPECT_EQ(c.UpdateAttachedEffects(1), 6);  // the own sequencer advanced once
}

TEST(CharaSearch, FindCharaByIdAsksTheRunningSceneAndNothingWithoutOne) {
    // Has to come before the scene is built, while no scene is running.
    EXPECT_EQ(FindCharaById(3), nullptr);
    cRecordingPlayScene scene;
    cChara c;
    c.m_nId = 3;
    scene.m_vCharas = {&c};
    EXPECT_EQ(FindCharaById(3), &c);
    EXPECT_EQ(FindCharaById(4), nullptr);
}
