// tests/play/object_hits_test.cpp
// Object hits: shots against characters in the steps the stage selects, characters
// against characters, clashing shots by strength, objects freed in the middle of a
// pass, and the check that ends the hero's life or removes emptied characters.
#include <gtest/gtest.h>

#include "content/item_def.h"
#include "content/palette.h"
#include "content/palette_refs.h"
#include "records/system_data.h"
#include "shell/input_state.h"
#include "tests/play/object_rig.h"

// The rig runs three logic steps a frame. With hit level 2 the shot is tested in steps 1 and 2 but
// not 3, and with level 0 in all three, while the two characters meet in every step whatever the
// level.
TEST(ObjectHits, ShotsHitInTheSelectedStepsAndCharactersInEveryStep) {
    struct Case {
        int32_t nHitLevel;
        std::vector<int> vShotSteps;
    };
    for (const Case& k : {Case{2, {1, 1, 0}}, Case{0, {1, 1, 1}}}) {
        SCOPED_TRACE(k.nHitLevel);
        cObjectRig rig(3);
        g_Stage.m_nHitLevel = k.nHitLevel;
        // The rig's constructor built the step table for level 0, so it has to be built again
        // after the level changes.
        rig.scene.BuildHitSteps();
        cStageChara& target = rig.Chara(10, 2, 100, 100);
        rig.Shot(50, 1, 104, 104, 0);  // harmless: seen, never used up
        cStageChara& bumper = rig.Chara(11, 3, 108, 100);
        for (int s = 1; s <= 3; ++s) {
            // Without this reset a trigger already offered in the previous step would not be
            // offered again, and the counts below would stay at 0.
            rig.NextStep();
            rig.scene.m_nStep = s;
            EXPECT_EQ(rig.scene.ResolveHits(), 0);
            EXPECT_EQ(rig.scene.Fired(10, 7), k.vShotSteps[s - 1]) << "step " << s;
            EXPECT_EQ(rig.scene.Fired(11, 4), 1) << "characters meet in step " << s;
            EXPECT_TRUE(rig.HasShot(50));
            // The log is emptied so that each count covers one step; otherwise step 2 would also
            // count the firing of step 1.
            rig.scene.m_vFired.clear();
        }
        EXPECT_EQ(target.m_nHp, 10);
        EXPECT_EQ(bumper.m_nHp, 10);
    }
}

// Each row gives one shot and one character of 10 HP, then the expected firings of trigger 7, the
// HP left, whether the shot survives and whether it remembers the character. HP stops at 0: a
// power of 12 leaves 0, not -2.
TEST(ObjectHits, AShotAgainstOneCharacter) {
    struct Case {
        const char* lpName;
        int32_t nPower;
        uint8_t byInvincible;
        int bBlock, bSword, bPierce, bPierceBlock, bGuard;
        int nTrigger7, nHp, bShotStays, bRemembered;
    };
    const Case cases[] = {
        {"plain shot", 3, 0, 0, 0, 0, 0, 0, 1, 7, 0, 0},
        {"invincible, shots still hit", 3, 1, 0, 0, 0, 0, 0, 1, 10, 0, 0},
        {"invincible, shots pass", 3, 2, 0, 0, 0, 0, 0, 0, 10, 1, 0},
        {"passes through characters", 3, 0, 0, 0, 1, 0, 0, 1, 7, 1, 1},
        {"passes through block characters only", 3, 0, 0, 0, 0, 1, 0, 1, 7, 0, 0},
        {"block character, passes through them", 3, 0, 1, 0, 0, 1, 0, 1, 7, 1, 1},
        {"block character, passes through characters only", 3, 0, 1, 0, 1, 0, 0, 1, 7, 0, 0},
        {"sword", 3, 0, 0, 1, 0, 0, 0, 1, 7, 1, 1},
        {"character in its post-hit guard", 3, 0, 0, 0, 0, 0, 1, 1, 10, 1, 0},
        {"killed", 12, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.lpName);
        cObjectRig rig;
        cStageChara& c = rig.Chara(10, 2, 100, 100);
        c.m_Def.m_byInvincible = k.byInvincible;
        c.m_Def.m_bBlockChara = static_cast<uint8_t>(k.bBlock);
        // A running cooldown still lets trigger 7 fire, but the hit costs no HP, does not use up
        // the shot and is not remembered.
        if (k.bGuard) c.m_nHitCooldown = 5;
        cShot& s = rig.Shot(50, 1, 104, 104, k.nPower);
        // An object with m_bIsShot at 0 stays after a hit even with both pass-through switches
        // off, and it remembers whom it hit.
        s.m_bIsShot = !k.bSword;
        // Going by the table, a nonzero value keeps the shot alive after the hit: this switch
        // counts for ordinary characters and the next one for block characters. Neither stands in
        // for the other.
        s.m_Shot.m_bVanishOnHit = static_cast<int8_t>(k.bPierce);
        s.m_Shot.m_bVanishOnHit2 = static_cast<int8_t>(k.bPierceBlock);
        EXPECT_EQ(rig.scene.ResolveHits(), 0);
        EXPECT_EQ(rig.scene.Fired(10, 7), k.nTrigger7);
        EXPECT_EQ(c.m_nHp, k.nHp);
        // This must be an ASSERT: s refers to an element of the scene's shot list, so HasHit may
        // be called only once the shot is known to be still there.
        ASSERT_EQ(rig.HasShot(50), k.bShotStays == 1);
        if (k.bShotStays) {
            EXPECT_EQ(s.HasHit(c), k.bRemembered == 1);
        }
        // Hurt here means that the hit was taken, not that HP was lost. The invincible character
        // that shots still hit keeps its 10 HP and yet makes sound 7.
        const bool bHurt = k.nTrigger7 && !k.bGuard;
        const bool bKilled = k.nHp == 0;
        // Sound 7 belongs to a hit that is survived and sound 9 to a kill, so a killing shot makes
        // only the latter.
        EXPECT_EQ(rig.scene.Count("RequestSound 7"), bHurt && !bKilled ? 1 : 0);
        EXPECT_EQ(rig.scene.Count("RequestSound 9"), bKilled ? 1 : 0);
        EXPECT_EQ(c.m_bDying, bKilled ? 1 : 0);
        EXPECT_EQ(c.m_nHitCooldown > 0, bool(k.bGuard)) << "the guard of 0 steps starts nothing";
        // The group lists hold bare pointers into the shot list, so a shot that goes must leave
        // its group as well.
        if (!k.bShotStays) {
            EXPECT_TRUE(rig.scene.m_vShotGroup[1].empty());
        }
        // A remembered character is not hit again by the same shot.
        if (k.bRemembered) {
            // The triggers are opened again first, so a count that stays at 1 is due to the shot's
            // memory and not to the per-step trigger flag.
            rig.NextStep();
            rig.scene.ResolveHits();
            EXPECT_EQ(c.m_nHp, k.nHp);
            EXPECT_EQ(rig.scene.Fired(10, 7), 1);
        }
    }
}

// Removal waits until the whole target group has been tested: both characters of group 2 drop from
// 10 to 6, while the one in group 3, though it overlaps the shot too, keeps 10.
TEST(ObjectHits, ANonPiercingShotHurtsEveryCharacterItMeetsThenGoes) {
    cObjectRig rig;
    cStageChara& a = rig.Chara(10, 2, 100, 100);
    cStageChara& b = rig.Chara(11, 2, 106, 106);
    cStageChara& other = rig.Chara(12, 3, 100, 100);
    rig.Shot(50, 1, 104, 104, 4);
    EXPECT_EQ(rig.scene.ResolveHits(), 0);
    EXPECT_EQ(a.m_nHp, 6);
    EXPECT_EQ(b.m_nHp, 6);
    EXPECT_EQ(other.m_nHp, 10) << "removed after its group, before the next one";
    EXPECT_FALSE(rig.HasShot(50));
}

// A result of 2 reports that the hero's HP ran out. ResolveHits only empties the HP; it neither
// marks the hero as dying nor plays the defeat sound.
TEST(ObjectHits, AHitOnTheHeroEndsTheStepWithItsDeath) {
    cObjectRig rig;
    cHero& hero = rig.Hero();
    rig.Shot(50, 1, hero.m_dX, hero.m_dY, 10);
    EXPECT_EQ(rig.scene.ResolveHits(), 2);
    EXPECT_EQ(hero.m_nHp, 0);
    EXPECT_EQ(hero.m_bDying, 0) << "the frame's death path defeats the hero";
    EXPECT_EQ(rig.scene.Count("RequestSound 9"), 0);
}

// Damage goes both ways before any defeat is handled, so both sides reach 0. If one of them is the
// hero, the pass ends with 2 before the other character is marked as dying.
TEST(ObjectHits, TwoCharactersAreBothHurtBeforeEitherDefeat) {
    struct Case {
        bool bHeroFirst;
        int nResult;
        int bOtherDying;
    };
    for (const Case& k : {Case{false, 0, 1}, Case{true, 2, 0}}) {
        SCOPED_TRACE(k.bHeroFirst);
        cObjectRig rig;
        cChara* lpA = &rig.Hero();
        // The hero normally stands at (900, 400), away from everything, so it is moved to overlap
        // b only in the case that needs it.
        if (k.bHeroFirst)
            PlaceRect(*lpA, 100, 100, 16, 16);
        else
            lpA = &rig.Chara(10, 1, 100, 100);
        cStageChara& b = rig.Chara(11, 2, 110, 100);
        lpA->m_Def.m_nPower = b.m_Def.m_nPower = 10;
        EXPECT_EQ(rig.scene.ResolveHits(), k.nResult);
        EXPECT_EQ(lpA->m_nHp, 0);
        EXPECT_EQ(b.m_nHp, 0);
        EXPECT_EQ(b.m_bDying, k.bOtherDying);
        // One contact makes one sound 7, although two characters are hurt by it.
        EXPECT_EQ(rig.scene.Count("RequestSound 7"), 1);
        EXPECT_EQ(rig.scene.Fired(lpA->m_nId, 4), 1);
        EXPECT_EQ(rig.scene.Fired(11, 4), 1);
    }
}

// The wait is kept by the character that was hurt, so a hurts b and c in the same pass. With an
// interval of 2, b goes from 10 to 9, stays at 9 after one tick and falls to 8 after the second.
TEST(ObjectHits, CharactersHurtEachOtherAgainOnlyAfterTheAttackersInterval) {
    cObjectRig rig;
    // This has to follow the rig's construction, which sets the interval to 0; its destructor puts
    // 30 back.
    g_Stage.m_nOtherSideHitInterval = 2;  // frames
    cStageChara& a = rig.Chara(10, 1, 100, 100);
    cStageChara& b = rig.Chara(11, 2, 110, 100);
    cStageChara& c = rig.Chara(12, 3, 100, 110);
    a.m_Def.m_nPower = 1;
    rig.scene.ResolveHits();
    EXPECT_EQ(b.m_nHp, 9);
    EXPECT_EQ(c.m_nHp, 9);
    b.TickHitCooldown();
    rig.scene.ResolveHits();
    EXPECT_EQ(b.m_nHp, 9);
    b.TickHitCooldown();
    rig.scene.ResolveHits();
    EXPECT_EQ(b.m_nHp, 8);
}

TEST(ObjectHits, BlockCharactersMeetNoCharacterButAreHitByShots) {
    cObjectRig rig;
    cStageChara& block = rig.Chara(10, 1, 100, 100);
    block.m_Def.m_bBlockChara = 1;
    block.m_Def.m_nPower = 5;
    cStageChara& walker = rig.Chara(11, 2, 104, 104);
    cShot& s = rig.Shot(50, 3, 100, 100, 2);
    // Both switches are needed because the shot meets a block character and an ordinary one, and
    // must outlast the first to reach the second.
    s.m_Shot.m_bVanishOnHit = s.m_Shot.m_bVanishOnHit2 = 1;
    rig.scene.ResolveHits();
    EXPECT_EQ(rig.scene.Fired(10, 4), 0);
    // Contact with the block character would have cost another 5 and left 3 instead of 8.
    EXPECT_EQ(walker.m_nHp, 8) << "hurt by the shot alone";
    EXPECT_EQ(block.m_nHp, 8);
}

// If only one shot has its clash switch on, that shot goes and the other stays. If both have it
// on, the lower strength goes, and equal strengths, negative ones included, remove both.
TEST(ObjectHits, ClashingShotsGoByTheirSwitchesAndStrengths) {
    struct Case {
        int bClashA, bClashB;
        int8_t nStrengthA, nStrengthB;
        bool bAStays, bBStays;
    };
    const Case cases[] = {
        {0, 0, 0, 0, true, true},  {1, 0, 0, 0, false, true}, {0, 1, 0, 0, true, false},
        {1, 1, 3, 2, true, false}, {1, 1, 2, 3, false, true}, {1, 1, -2, -2, false, false},
    };
    for (const Case& k : cases) {
        // The strengths are cast to int because a stream would print an int8_t as a character.
        SCOPED_TRACE(testing::Message()
                     << k.bClashA << k.bClashB << " " << int(k.nStrengthA) << " " << int(k.nStrengthB));
        cObjectRig rig;
        cShot& a = rig.Shot(50, 1, 100, 100, 0);
        cShot& b = rig.Shot(51, 4, 110, 110, 0);
        // Its clash switch is on, so only the distance can save it.
        rig.Shot(52, 4, 300, 300, 0).m_Shot.m_bClash = 1;  // far away: untouched
        a.m_Shot.m_bClash = static_cast<int8_t>(k.bClashA);
        b.m_Shot.m_bClash = static_cast<int8_t>(k.bClashB);
        a.m_Shot.m_byClashValue = k.nStrengthA;
        b.m_Shot.m_byClashValue = k.nStrengthB;
        rig.scene.ResolveHits();
        EXPECT_EQ(rig.HasShot(50), k.bAStays);
        EXPECT_EQ(rig.HasShot(51), k.bBStays);
        EXPECT_TRUE(rig.HasShot(52));
        // Groups 1 and 4 hold all the shots here, so equal totals show that no group keeps a
        // pointer to a removed shot and no live shot has lost its entry.
        EXPECT_EQ(rig.scene.m_vShotGroup[1].size() + rig.scene.m_vShotGroup[4].size(),
                  rig.scene.m_lShot.size());
    }
}

// All three strengths are equal, so shot 50 cancels with 51 and is marked. It must still meet 52
// in the same pass; removed at once, it would leave 52 behind.
TEST(ObjectHits, AShotMarkedForRemovalStillMeetsTheRestOfTheGroup) {
    cObjectRig rig;
    cShot& a = rig.Shot(50, 1, 100, 100, 0);
    a.m_Shot.m_bClash = 1;
    a.m_Shot.m_byClashValue = 1;
    for (int32_t id : {51, 52}) {
        cShot& b = rig.Shot(id, 2, 104, 104, 0);
        b.m_Shot.m_bClash = 1;
        b.m_Shot.m_byClashValue = 1;
    }
    rig.scene.ResolveHits();
    EXPECT_TRUE(rig.scene.m_lShot.empty());
}

namespace {

// Item 0 of the common palette, marked for the rig's recording.
struct cShotItem {
    cShotItem() {
        g_CommonPalette = cPalette();
        PaletteListOf<cItemDef>(g_CommonPalette).resize(1);
        // The scene's ApplyItemEffect records and answers only items with this graphic, and
        // returns 0 for others without running the test's code.
        PaletteListOf<cItemDef>(g_CommonPalette)[0].m_nGraphic = 77;
    }
    // The palette is a global, so it is emptied again for the tests that follow.
    ~cShotItem() { g_CommonPalette = cPalette(); }
};

}  // namespace

// A result of 0 lets the pass go on, so the item is applied once for each of the two characters. A
// nonzero result is returned at once, and the second character never fires trigger 7.
TEST(ObjectHits, AShotsItemGoesToTheHeroAndItsResultEndsThePass) {
    for (int nResult : {0, 1}) {
        SCOPED_TRACE(nResult);
        cShotItem palette;
        cObjectRig rig;
        rig.scene.m_nItemResult = nResult;
        rig.Chara(10, 2, 100, 100);
        cStageChara& second = rig.Chara(11, 2, 104, 104);
        cShot& s = rig.Shot(50, 1, 102, 102, 0);
        s.m_Shot.m_byItemMode = 1;
        s.m_Shot.m_nItem = 0;
        EXPECT_EQ(rig.scene.ResolveHits(), nResult);
        EXPECT_EQ(rig.scene.Count("Item 0"), nResult ? 1 : 2);
        EXPECT_EQ(second.m_nHitCooldown, 0);
        EXPECT_EQ(rig.scene.Fired(11, 7), nResult ? 0 : 1);
    }
}

// The item effect runs in the middle of the pass and may free the colliding shot, the next target
// or both. In each case the pass must stop using them, so the item is applied once and character
// 11 fires nothing.
TEST(ObjectHits, ObjectsFreedByAnItemsCommandsAreNeverUsed) {
    struct Case {
        bool bFreeShots, bEraseSecond;
    };
    for (const Case& k : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << k.bFreeShots << k.bEraseSecond);
        cShotItem palette;
        cObjectRig rig;
        rig.Chara(10, 2, 100, 100);
        rig.Chara(11, 2, 104, 104);
        cShot& s = rig.Shot(50, 1, 102, 102, 1);
        s.m_Shot.m_byItemMode = 1;
        s.m_Shot.m_bVanishOnHit = 1;  // it would go on to the second character
        // A second entry in group 1, so that clearing the group also frees a shot that is not the
        // one in contact.
        rig.Shot(51, 1, 300, 300, 3);
        // The item's commands take every shot of group 1 away, or erase the second
        // character, as the vanish command and a death would.
        rig.scene.m_fnItem = [&rig, k] {
            if (k.bFreeShots) {
                // The pointers go before the shots they point to, so the group never refers to
                // freed objects.
                rig.scene.m_vShotGroup[1].clear();
                rig.scene.m_lShot.clear();
            }
            if (k.bEraseSecond)
                for (cStageChara& c : g_CharaList)
                    if (c.m_nId == 11) {
                        // The loop must be left right after this call, because the erased element
                        // is the one the loop stands on.
                        rig.scene.EraseCharacter(c);
                        break;
                    }
        };
        EXPECT_EQ(rig.scene.ResolveHits(), 0);
        EXPECT_EQ(rig.scene.Count("Item 0"), 1);
        EXPECT_EQ(rig.scene.Fired(11, 7), 0);
        EXPECT_EQ(g_CharaList.size(), k.bEraseSecond ? 1u : 2u);
        // Where only the character is erased, the shot survives because it passes through ordinary
        // characters.
        EXPECT_EQ(rig.HasShot(50), !k.bFreeShots);
    }
}

// For the hero DefeatObject only returns 2 and changes nothing; marking the hero as dying is left
// to CheckHeroHp. Another character is marked, fires trigger 3 and yields 0.
TEST(ObjectHits, DefeatObjectLeavesTheHeroAndTheDyingAlone) {
    cObjectRig rig;
    EXPECT_EQ(rig.scene.DefeatObject(&rig.Hero()), 2);
    EXPECT_EQ(rig.Hero().m_bDying, 0);
    cStageChara& c = rig.Chara(10, 2, 100, 100);
    EXPECT_EQ(rig.scene.DefeatObject(&c), 0);
    EXPECT_EQ(c.m_bDying, 1);
    EXPECT_EQ(rig.scene.Fired(10, 3), 1);
    EXPECT_EQ(rig.scene.DefeatObject(&c), 0);
    EXPECT_EQ(rig.scene.Fired(10, 3), 1) << "not defeated twice";
}

// The result stays 1 for as long as the hero has no HP, but the defeat and its sound happen only
// on the first call.
TEST(CheckHeroHp, AHeroWithoutHpIsDefeatedOnce) {
    cObjectRig rig;
    rig.Hero().m_nHp = 0;
    EXPECT_EQ(rig.scene.CheckHeroHp(), 1);
    EXPECT_EQ(rig.Hero().m_bDying, 1);
    EXPECT_EQ(rig.scene.CheckHeroHp(), 1);
    EXPECT_EQ(rig.scene.Count("RequestSound 8"), 1);
}

// Of the three characters one has no HP, one is vanishing and one is healthy. Without the defeat
// display the first two are erased and 1 is left; with it the emptied one stays in the list as
// dying and 2 are left.
TEST(CheckHeroHp, EmptiedCharactersAreRemovedOrShowTheirDefeat) {
    for (int bShow : {0, 1}) {
        SCOPED_TRACE(bShow);
        cObjectRig rig;
        // The rig does not restore this global, so the test saves it and puts it back at the end
        // of each round.
        const int32_t nSaved = g_SystemData.m_bShowDefeat;
        g_SystemData.m_bShowDefeat = bShow;
        rig.Chara(10, 2, 100, 100).m_nHp = 0;
        rig.Chara(11, 2, 200, 100).m_bVanish = 1;
        rig.Chara(12, 2, 300, 100);
        EXPECT_EQ(rig.scene.CheckHeroHp(), 0);
        EXPECT_EQ(rig.scene.Count("OnDefeat 10"), 1);
        EXPECT_EQ(rig.scene.Count("OnDefeat 11"), 0) << "a vanishing character is not defeated";
        EXPECT_EQ(rig.scene.Count("Erase 11"), 1);
        EXPECT_EQ(rig.scene.Count("Erase 10"), bShow ? 0 : 1);
        EXPECT_EQ(rig.scene.Count("RequestSound 9"), bShow);
        EXPECT_EQ(g_CharaList.size(), bShow ? 2u : 1u);
        // A character left dying for its display is not defeated again.
        rig.scene.CheckHeroHp();
        EXPECT_EQ(rig.scene.Count("OnDefeat 10"), 1);
        EXPECT_EQ(rig.scene.Count("RequestSound 9"), bShow);
        g_SystemData.m_bShowDefeat = nSaved;
    }
}

// Here the whole chain runs inside RunFrame: the contact takes the hero's 3 HP to 0 with a power
// of 5, the hero is then marked as dying with sound 8, and the frame stops before drawing.
TEST(ObjectHits, AnEnemysContactInAPlayedFrameEndsTheHerosLifeUndrawn) {
    cObjectRig rig;
    g_InputStates.assign(1, cInputState{});
    rig.scene.SetStage(0, 1);
    cHero& hero = rig.scene.m_vPlayer.at(0);
    hero.m_bFloat = 1;
    hero.m_nHp = 3;
    hero.m_dX = rig.scene.m_ScrollX.m_dPos + 320;
    hero.m_dY = rig.scene.m_ScrollY.m_dPos + 240;
    hero.ConfineX();
    hero.ConfineY();
    // The rig pointed this at its own hero before SetStage ran, so it is set again to the hero
    // used here.
    rig.scene.m_lpHero = &hero;
    rig.scene.m_nState = 2;
    // The enemy needs a hit group other than the hero's, hence 3 if the hero is already in 2.
    const int32_t nEnemyGroup = hero.m_nPassValue == 2 ? 3 : 2;
    // The 64 x 64 rectangle starts 24 pixels above and to the left of the hero, so it covers the
    // hero's position with room to spare if the hero moves a little during the frame.
    cStageChara& enemy = rig.Chara(900, nEnemyGroup, hero.m_dX - 24, hero.m_dY - 24, 64, 64);
    enemy.m_bFloat = 1;
    enemy.m_Def.m_nPower = 5;
    const int nDraws = rig.scene.m_nDraws;
    rig.scene.RunFrame();
    EXPECT_EQ(hero.m_nHp, 0);
    EXPECT_EQ(hero.m_bDying, 1);
    EXPECT_EQ(rig.scene.Count("RequestSound 8"), 1);
    EXPECT_EQ(rig.scene.m_nDraws, nDraws) << "the frame ends undrawn";
    // The rig's destructor does not clear the input states, so the test does it.
    g_InputStates.clear();
}

// All three characters start without HP. The defeat of 10 erases 11 before its turn, so the check
// must pass over it and still defeat 12, which leaves the list empty.
TEST(CheckHeroHp, ACharacterErasedByAnotherDefeatIsSkipped) {
    cObjectRig rig;
    const int32_t nSaved = g_SystemData.m_bShowDefeat;
    g_SystemData.m_bShowDefeat = 0;
    for (int32_t id : {10, 11, 12}) rig.Chara(id, 2, 100, 100).m_nHp = 0;
    // OnDefeat runs this hook before DefeatObject, so 11 disappears while 10 is still being dealt
    // with. On the defeat of 12 the search finds nothing and does no harm.
    rig.scene.m_fnDefeat = [&rig] {
        for (cStageChara& c : g_CharaList)
            if (c.m_nId == 11) {
                rig.scene.EraseCharacter(c);
                break;
            }
    };
    EXPECT_EQ(rig.scene.CheckHeroHp(), 0);
    EXPECT_EQ(rig.scene.Count("OnDefeat 10"), 1);
    EXPECT_EQ(rig.scene.Count("OnDefeat 11"), 0);
    EXPECT_EQ(rig.scene.Count("OnDefeat 12"), 1);
    EXPECT_TRUE(g_CharaList.empty());
    g_SystemData.m_bShowDefeat = nSaved;
}
