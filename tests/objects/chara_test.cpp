// tests/objects/chara_test.cpp
#include "objects/chara.h"

#include <gtest/gtest.h>

#include <list>

#include "objects/object_search.h"
#include "records/project_switches.h"
#include "tests/objects/chara_fixtures.h"

using namespace charafix;

// Tests how a character is set up, copied and destroyed, how scaling, warping and aiming change
// its position, and how object searches filter and choose candidates. A recording scene is built
// first, because a character finds its hero through the scene without being handed it. The copy
// tests turn on addresses: a target link is kept on both sides, the follower's target pointer and
// the target's list of followers, so copying or destroying a character must update both. The
// scaling switch is shared beyond the test that sets it, which therefore puts it back.
TEST(CharaSetUp, InitFromDefTakesTheDefinitionAndTargetsTheHero) {
    cRecordingPlayScene scene(2);
    cChara hero;
    scene.m_lpHero = &hero;
    cCharaDef def;
    def.m_nMaxHp = 7;
    def.m_nMaxSp = 3;
    def.m_chSight = 2;
    def.m_nStop = 20;
    def.m_bScrollSync = 1;
    cChara c;
    c.InitFromDef(&def, 48, 96, 2);
    EXPECT_EQ(c.m_nHp, 7);
    EXPECT_EQ(c.m_nSp, 3);
    EXPECT_EQ(c.m_nZoom, 32);
    // The stop value counts in hundredths and is divided by the squared steps per frame: 20 * 0.01
    // / 4 = 0.05.
    EXPECT_EQ(c.m_dBrake, 20 * 0.01 / 4);
    EXPECT_EQ(c.m_bFollowScroll, 1);
    EXPECT_EQ(c.m_nLastWallSide, -1);
    EXPECT_EQ(c.m_bAirborne, 1);
    EXPECT_EQ(c.m_dHomeX, 48);
    EXPECT_EQ(c.m_nCloneValue, 2);
    EXPECT_EQ(c.m_vVar.size(), 9u);
    EXPECT_EQ(c.m_vLetterLock.size(), 27u);
    EXPECT_EQ(c.m_lpTarget, &hero);
    EXPECT_EQ(hero.m_vTargetedBy, std::vector<cChara*>{&c});
}

TEST(CharaSetUp, CopiesRegisterWhereTheyLiveAndLeaveNoDanglingEntries) {
    cRecordingPlayScene scene;
    cChara hero;
    scene.m_lpHero = &hero;
    std::list<cChara> list;
    {
        cChara temporary;
        temporary.InitFromDef(nullptr, 0, 0, 0);
        list.push_back(temporary);
        // The scene is pointed at the temporary so that its destruction at the end of the block
        // has a pointer to clear.
        scene.m_lpActor = &temporary;
    }
    // The copy must have entered its own address and the destroyed temporary must have struck out
    // its own, so one entry remains.
    EXPECT_EQ(hero.m_vTargetedBy, std::vector<cChara*>{&list.front()});
    EXPECT_EQ(scene.m_lpActor, nullptr);  // the erased object's words are cleared
    {
        scene.m_lpHero = &list.front();  // a follower of the copy
        cChara follower;
        follower.InitFromDef(nullptr, 0, 0, 0);
        EXPECT_EQ(list.front().m_vTargetedBy, std::vector<cChara*>{&follower});
        // Destroying the copy while a follower still aims at it must null the follower's pointer,
        // which would otherwise refer to a freed list node.
        list.clear();
        EXPECT_EQ(follower.m_lpTarget, nullptr);
    }
    EXPECT_TRUE(hero.m_vTargetedBy.empty());
}

TEST(CharaSetUp, AssignKeepsTheMovementSwitchAndPointsFlowsAtItsOwnDefinition) {
    Stage s({Flow(19, {Cmd(CMD_WAIT, 0, 1)})});
    cChara copy;
    copy.m_bMoveDisabled = 1;
    copy = s.chara;
    EXPECT_EQ(copy.m_bMoveDisabled, 1);
    // A plain member copy would leave these pointers in the definition of s.chara; they have to
    // lead into the copy's own flows and commands.
    EXPECT_EQ(copy.m_vFlow[0].m_lpDef, &copy.m_Def.m_vFlow[0]);
    EXPECT_EQ(copy.m_vFlow[0].m_vInstance[0].m_lpCmd, &copy.m_Def.m_vFlow[0].m_vCommand[0]);
}

TEST(CharaGeometry, ScalingKeepsTheFeetAndCentringMovesByTheScreenCentre) {
    cRecordingPlayScene scene;
    cChara c;
    c.SetGraphic(1, 1, 0, 1, 0, nullptr, 0, 4, 8, 24, 24, 32, 32, 0, 0, 0, 0);
    c.m_dY = 200;
    c.ShiftForScale(2, 1);
    // Doubling the 32 rows lifts the character by 32, and the top offset growing from 8 to 16
    // gives 8 back: 200 becomes 176.
    EXPECT_EQ(c.m_dY, 200 - 32 + 8);
    // With the switch on, the 24 rows of the hit box count instead of the picture. It is reset
    // before the check, so a failure cannot leave it on.
    ScaleByHitBoxSwitch() = 1;
    c.ShiftForScale(2, 1);
    ScaleByHitBoxSwitch() = 0;
    EXPECT_EQ(c.m_dY, 176 - 24);

    c.m_dX = 100;
    c.m_rcScreen[0] = 50;  // centre 66
    cCommandInstance inst;
    inst.m_dMoveX = 3;
    c.WarpCentreX(70, &inst);
    // The centre goes from 66 to 70, so the position moves by the same 4 dots, and the pending
    // movement of 3 is dropped.
    EXPECT_EQ(c.m_dX, 104);
    EXPECT_EQ(inst.m_dMoveX, 0);

    c.SetHitBox(1, 20, 10);
    // A box 20 wide centred on column 16 starts at 6, which is 2 from the old offset 4. One 10
    // high standing on row 32 starts at 22, which is 14 from the old offset 8.
    EXPECT_EQ(c.m_HitBox.nOffX, 16 - 4 - 10);
    EXPECT_EQ(c.m_HitBox.nOffY, 32 - 8 - 10);
    EXPECT_EQ(c.m_HitBox.nBaseHeight, 10);
}

namespace {

struct OperatorCase {
    int32_t v, op, e;
    bool expected;
};

}  // namespace

TEST(ObjectSearch, VariableOperatorsNeverTrap) {
    // Operators 6 and 7 ask for a multiple and for no multiple. Zero as divisor counts as dividing
    // everything, and INT32_MIN with -1 needs care because the remainder overflows in C++. An
    // operator outside 0 to 7 gives false.
    const OperatorCase cases[] = {
        {5, 0, 5, true},           {5, 1, 5, false},
        {5, 2, 5, true},           {5, 3, 4, false},
        {5, 4, 4, true},           {5, 5, 5, false},
        {-6, 6, 3, true},          {-6, 6, 4, false},
        {7, 6, 0, true},           {7, 7, 0, false},
        {-6, 7, 4, true},          {INT32_MIN, 6, -1, true},
        {INT32_MIN, 7, -1, false}, {INT32_MIN, 6, INT32_MIN, true},
        {1, 8, 1, false},
    };
    for (const OperatorCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " op " << c.op << " " << c.e);
        EXPECT_EQ(CompareByOperator(c.v, c.op, c.e), c.expected);
    }
}

TEST(ObjectSearch, NearestPrefersOnScreenCandidatesInModeZero) {
    cRecordingPlayScene scene;
    std::list<cChara> list(4);
    auto place = [](cChara& c, int x, int active, int onScreen) {
        c.m_nWidth = c.m_nHeight = 32;
        c.m_rcScreen[0] = x;
        c.m_bActive = active;
        c.m_bOnScreen = onScreen;
    };
    auto it = list.begin();
    cChara& nearOff = *it++;
    cChara& farOn = *it++;
    cChara& dying = *it++;
    cChara& inactive = *it++;
    place(nearOff, 10, 1, 0);
    place(farOn, 300, 1, 1);
    place(dying, 0, 1, 1);
    dying.m_bDying = 1;
    place(inactive, 0, 0, 1);
    OBJECTFILTER none;
    // The dying and the inactive candidate both stand nearer, at 0, yet are passed over; mode 0
    // then takes the one on screen at 300 before the one off screen at 10.
    EXPECT_EQ(FindNearestObject(0, 16, list, 0, none), &farOn);
    EXPECT_EQ(FindNearestObject(0, 16, list, 1, none), &nearOff);
    EXPECT_EQ(FindNearestObject(0, 16, list, 2, none), &farOn);
    EXPECT_EQ(FindNearestObject(0, 16, list, 3, none), nullptr);
    farOn.m_bOnScreen = 0;
    // With no usable candidate on screen, mode 0 falls back to the nearest one off screen.
    EXPECT_EQ(FindNearestObject(0, 16, list, 0, none), &nearOff);

    OBJECTFILTER byVar;
    byVar.bByVar = 1;
    byVar.nVar = 2;
    // Operator 4 is greater than: variable 2 is 1 in farOn and 0 in nearOff, so only farOn passes
    // against 0.
    byVar.nOp = 4;
    byVar.nValue = 0;
    farOn.m_vVar.assign(9, 0);
    nearOff.m_vVar.assign(9, 0);
    farOn.m_vVar[2] = 1;
    std::vector<cChara*> pointers = {&nearOff, &farOn};
    EXPECT_EQ(FindFirstObject(pointers, byVar), &farOn);
    byVar.bExcludeId = 1;
    byVar.nExcludeId = farOn.m_nId = 6;
    EXPECT_EQ(FindFirstObject(pointers, byVar), nullptr);
}

TEST(CharaGeometry, AimsSnapToTheTargetOnArrivalWhenTheMovementSaysSo) {
    cRecordingPlayScene scene;
    cChara c;
    c.SetGraphic(1, 1, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, 0, 0, 0);
    c.m_dX = 100;
    c.m_dY = 100;
    c.UpdateScreenRect();  // centre (116, 116)
    cCommandDef move = Cmd(CMD_STRAIGHT);
    // Creates the movement record that m_spMove is dereferenced for below.
    move.EnsureParamRecords(false);
    cCommandInstance inst;
    inst.m_lpCmd = &move;
    inst.m_dSpeed = 4;

    // The point is 2.5 right of and 3 above the centre, about 3.9 dots away, which one step of 4
    // covers, so the aim reports arrival.
    EXPECT_EQ(c.AimAtPoint(&inst, nullptr, 118.5, 113, 0, 1), 1);
    EXPECT_EQ(c.m_dX, 100);  // no snap
    move.m_spMove->m_bSnapToTarget = 1;
    EXPECT_EQ(c.AimAtPoint(&inst, nullptr, 118.5, 113, 0, 1), 1);
    // The snap moves x by 2.5 to 102.5 and the fraction is dropped; y goes from 100 to 97.
    EXPECT_EQ(c.m_dX, 102);
    EXPECT_EQ(c.m_dY, 97);
    EXPECT_EQ(inst.m_dMoveX, 0);  // the warp clears the step's movement

    // Renews the screen rectangle after the warp, so that the next aims start from the centre
    // (118, 113).
    c.UpdateScreenRect();
    EXPECT_EQ(c.AimHorizontally(&inst, nullptr, 50, 0, 1), 0);
    EXPECT_EQ(inst.m_dMoveX, -4);
    EXPECT_EQ(inst.m_nMoveDir, 1);
    EXPECT_EQ(c.AimVertically(&inst, nullptr, 500, 0, 1), 0);
    EXPECT_EQ(inst.m_dMoveY, 4);
    // Aiming along one axis clears the movement that the other aim left behind, and the direction
    // with it.
    EXPECT_EQ(inst.m_dMoveX, 0);
    EXPECT_EQ(inst.m_nMoveDir, 0);

    inst.m_nTargetX = 10;
    inst.m_nTargetY = -20;
    double x = -1, y = -1;
    move.m_spMove->m_bFixX = 1;  // only y is aimed at
    c.CentreTowardOffset(&x, &y, &inst);
    // The fixed axis leaves the caller's value untouched, which is why x starts at a recognisable
    // -1.
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, c.CentreY() - 20);
}
