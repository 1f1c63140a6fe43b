// tests/objects/shot_firing_test.cpp
#include "objects/shot_firing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/command_def.h"
#include "content/palette.h"
#include "objects/command_dispatch.h"
#include "objects/formations.h"
#include "tests/objects/shot_fixtures.h"

namespace {

// The owner of shotfix::Rig (32 x 32 at (100, 200) on an unscrolled view, facing
// right) firing a command of the given kind at speed level 1.
struct FireRig : shotfix::Rig {
    // Level 1 keeps the stored base velocity equal to dots per frame, so the expected values need
    // no conversion; at the default level 2 of the base rig the same speed would be halved. The
    // instance points at the rig's own command, which holds because a rig cannot be copied.
    explicit FireRig(int nKind = CMD_SHOT) : Rig(1) {
        cmd.m_byType = static_cast<int8_t>(nKind);
        inst.m_lpCmd = &cmd;
        ed.m_nSpeed = 20;  // 2 dots per frame
        ed.m_bMirrorAngle = 0;
        ed.m_byCount = 1;
    }
    // Returns pointers to the whole list, not just to this call's shots. List nodes stay where
    // they are, so the pointers hold until the list is cleared or the rig goes away.
    std::vector<cShot*> Fire() {
        FireShots(shots, &owner, &inst, &ed);
        std::vector<cShot*> v;
        for (cShot& s : shots) v.push_back(&s);
        return v;
    }
    cCommandDef cmd;
    cCommandInstance inst;
    std::list<cShot> shots;
};

// The flight angle of a shot (0 left, 90 up, 180 right), from its velocity.
double FlightAngle(const cShot& s) {
    // Negating both components turns the zero of atan2 from right to left and makes upward flight
    // positive, as y grows downward: a velocity of (0, -2) gives atan2(2, 0), which is 90.
    double a = std::atan2(-s.m_dBaseVY, -s.m_dBaseVX) / kDegToRad;
    // Flight straight to the right with a zero VY gives atan2(-0, -2) = -180, which becomes the
    // expected 180 here.
    return a < 0 ? a + 360 : a;
}

}  // namespace

TEST(Formations, SpreadFansOutSymmetricallyAboutTheDirection) {
    struct Case {
        int n;
        std::vector<double> angles;
    };
    // The first angle lies half the fan's width before 180: 3 objects 15 apart start at 180 - 15 =
    // 165, 4 start at 180 - 22.5 = 157.5. An even count therefore has no object on the axis
    // itself.
    for (const Case& c : {Case{3, {165, 180, 195}}, Case{4, {157.5, 172.5, 187.5, 202.5}}}) {
        FireRig r;
        r.ed.m_byFormation = 2;
        r.ed.m_byCount = static_cast<int8_t>(c.n);
        r.ed.m_nFormationParam[0] = 15;
        const std::vector<cShot*> shots = r.Fire();  // direction 0: ahead, to the right
        ASSERT_EQ(shots.size(), c.angles.size());
        for (size_t i = 0; i < shots.size(); ++i) {
            EXPECT_NEAR(FlightAngle(*shots[i]), c.angles[i], 1e-9) << c.n << " " << i;
            EXPECT_EQ(shots[i]->m_dX, 100 + 32);  // all from the owner's right edge
            EXPECT_NEAR(std::hypot(shots[i]->m_dBaseVX, shots[i]->m_dBaseVY), 2, 1e-12);
        }
    }
}

TEST(Formations, StraightColumnToTheLeftIsCentredOnTheOwner) {
    FireRig r;
    r.owner.m_nDir = 0;  // ahead is left
    r.ed.m_byCount = 3;
    r.ed.m_nFormationParam[0] = 1;  // U = 16, V = 8; objects 16 x 16
    const std::vector<cShot*> shots = r.Fire();
    ASSERT_EQ(shots.size(), 3u);
    // Centre 216: 2 x 8 + 3 x 8 = 40 above it, then one object every 16 + 16 dots.
    const int ys[3] = {176, 208, 240};
    for (int i = 0; i < 3; ++i) {
        // The object ends on the owner's own left column: from 85 it covers 85 to 100.
        EXPECT_EQ(shots[i]->m_dX, 100 + 1 - 16);
        EXPECT_EQ(shots[i]->m_dY, ys[i]);
        EXPECT_EQ(shots[i]->m_dBaseVX, -2);
        EXPECT_EQ(shots[i]->m_dBaseVY, 0);
    }
}

TEST(Formations, StraightBStacksUpwardFromTheFeet) {
    FireRig r;
    r.ed.m_byFormation = 1;
    r.ed.m_byCount = 2;
    r.ed.m_nFormationParam[0] = 1;
    r.ed.m_nOffsetX = 3;
    r.ed.m_bMirrorOffsetX = 0;
    const std::vector<cShot*> shots = r.Fire();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0]->m_dX, 100 + 31 + 1 + 3);
    // Both lie on the last row: the owner covers 200 to 231 and the lower object 216 to 231. The
    // next starts 32 higher, its own 16 dots plus a gap of 16.
    EXPECT_EQ(shots[0]->m_dY, 200 + 31 - 16 + 1);
    EXPECT_EQ(shots[1]->m_dY, 200 + 31 - 16 + 1 - 32);
}

TEST(Formations, BurstAndSurround) {
    {
        FireRig r;
        r.ed.m_byFormation = 4;
        r.ed.m_byCount = 8;
        r.ed.m_byDirection = 2;  // left: 0 degrees
        const std::vector<cShot*> shots = r.Fire();
        ASSERT_EQ(shots.size(), 8u);
        // Eight objects share the full circle, 360 / 8 = 45 degrees apart, starting at the fired
        // direction; k = 2 flies straight up.
        for (int k = 0; k < 8; ++k) EXPECT_NEAR(FlightAngle(*shots[k]), 45.0 * k, 1e-9) << k;
    }
    {
        FireRig r;
        cChara target;
        target.SetGraphic(9, 1, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, 0, 0, 0);
        target.m_dX = 300;  // a computer character: the firing refreshes its rectangle
        target.m_dY = 100;
        r.owner.m_lpTarget = &target;
        r.ed.m_byFormation = 5;
        r.ed.m_byCount = 4;
        r.ed.m_byDirection = 2;
        r.ed.m_nFormationParam[0] = 2;  // 32 dots
        const std::vector<cShot*> shots = r.Fire();
        ASSERT_EQ(shots.size(), 4u);
        const double cx = 300 + 16 - 8, cy = 100 + 16 - 8;  // object's corner at the centre
        // trunc(32 cos + 0.5) truncates -31.5 to -31 on the negative side.
        const double xs[4] = {cx + 32, cx, cx - 31, cx}, ys[4] = {cy, cy + 32, cy, cy - 31};
        // Velocities are opposite to the placement: k = 0 stands right of the target and flies
        // left, k = 1 stands below it and flies up.
        const double vx[4] = {-2, 0, 2, 0}, vy[4] = {0, -2, 0, 2};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(shots[k]->m_dX, xs[k]) << k;
            EXPECT_EQ(shots[k]->m_dY, ys[k]) << k;
            // Each flies toward the centre.
            EXPECT_NEAR(shots[k]->m_dBaseVX, vx[k], 1e-12) << k;
            EXPECT_NEAR(shots[k]->m_dBaseVY, vy[k], 1e-12) << k;
        }
        r.owner.m_lpTarget = nullptr;
        // Fire returns what is still in the list, so the four earlier shots have to go before the
        // empty result means anything.
        r.shots.clear();
        EXPECT_TRUE(r.Fire().empty());  // no target: nothing placed
    }
}

TEST(Formations, ThunderEntersFromTheScreenEdgeThroughTheTarget) {
    FireRig r;
    cChara target;
    target.SetGraphic(9, 1, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, 0, 0, 0);
    target.m_dX = 300;
    target.m_dY = 100;
    r.owner.m_lpTarget = &target;
    r.ed.m_byFormation = 3;
    r.ed.m_byCount = 2;
    r.ed.m_byDirection = 7;  // down
    r.ed.m_nFormationParam[0] = 1;
    r.ed.m_nFormationParam[1] = 2;  // two lines side by side
    r.ed.m_nFormationParam[2] = 2;  // 32 dots apart
    const std::vector<cShot*> shots = r.Fire();
    ASSERT_EQ(shots.size(), 4u);
    // x: the target's centre less half an object, lines centred: -16 and +16.
    const double x0 = 300 + 16 - 8 - 16;
    // The target's centre is x 316, and the two lines have their object centres at 300 and 332,
    // equally far from it. Objects are stored row by row, so index 1 is the second line and index
    // 2 the next object of the first.
    EXPECT_EQ(shots[0]->m_dX, x0);
    EXPECT_EQ(shots[1]->m_dX, x0 + 32);
    EXPECT_EQ(shots[0]->m_dY, 0);
    EXPECT_EQ(shots[2]->m_dY, 16 + 16);
    EXPECT_EQ(shots[0]->m_dBaseVY, 2);
}

TEST(ShotFiring, VolleysGrowAndTheMirroredAngleTurns) {
    FireRig r;
    r.ed.m_byFormation = 4;  // one object flying at the volley's angle
    r.ed.m_byDirection = 2;
    r.ed.m_nAngle = 30;
    r.ed.m_bMirrorAngle = 1;  // the owner faces right: 330
    r.ed.m_nAngleStep = 10;
    r.ed.m_byClones = 2;
    r.ed.m_nSpeedStep = 10;
    const std::vector<cShot*> shots = r.Fire();
    ASSERT_EQ(shots.size(), 3u);
    // Mirroring turns the step as well as the angle: 30 becomes 330 and +10 becomes -10 a volley.
    // Two clones add two volleys to the first, and a speed step of 10 is one dot per frame.
    const double angles[3] = {330, 320, 310}, speeds[3] = {2, 3, 4};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(FlightAngle(*shots[i]), angles[i], 1e-9) << i;
        EXPECT_NEAR(std::hypot(shots[i]->m_dBaseVX, shots[i]->m_dBaseVY), speeds[i], 1e-12) << i;
        EXPECT_EQ(shots[i]->m_nCloneValue, i);
    }
    EXPECT_EQ(r.scene.m_nShotSerial, 3);

    // Fresh rigs start with empty lists. Their destructors run in reverse order, so the nested
    // saves of the global box presets unwind correctly.
    FireRig none;
    none.ed.m_byCount = 0;
    EXPECT_TRUE(none.Fire().empty());
    FireRig bad;
    bad.ed.m_byDirection = 13;  // outside the direction table
    EXPECT_TRUE(bad.Fire().empty());
}

TEST(ShotFiring, DirectionCodesFollowFacingAndInput) {
    FireRig r;
    cFlow flow;
    r.scene.m_lpFlow = &flow;
    struct Case {
        int dir, facing, input, code;
    };
    // Code 0 is ahead and 1 behind, resolved by facing to 3 (right) or 2 (left). Code 12 takes the
    // flow's start direction plus 3, so input 3 gives 6 and 8 gives 11; input 0 falls back to
    // ahead. Code 9 passes through unchanged.
    for (Case c :
         {Case{0, 1, 0, 3}, Case{0, 0, 0, 2}, Case{1, 1, 0, 2}, Case{4, 1, 0, 7}, Case{5, 0, 0, 7},
          Case{12, 1, 0, 3}, Case{12, 0, 0, 2}, Case{12, 1, 3, 6}, Case{12, 1, 8, 11}, Case{9, 0, 0, 9}}) {
        r.owner.m_nDir = c.facing;
        flow.m_nStartDir = c.input;
        EXPECT_EQ(ShotDirCode(c.dir, r.owner), c.code) << c.dir << " " << c.facing << " " << c.input;
    }
}

TEST(ShotFiring, AimAngleToTheTarget) {
    FireRig r;
    EXPECT_EQ(AimAngle(0, 0, &r.owner, &r.ed, &r.spawn), 180);  // no target, facing right
    r.owner.m_nDir = 0;
    EXPECT_EQ(AimAngle(0, 0, &r.owner, &r.ed, &r.spawn), 0);
    cChara target;
    target.SetGraphic(9, 1, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, 0, 0, 0);
    target.m_dX = 300;
    target.m_dY = 100;
    target.UpdateScreenRect();
    r.owner.m_lpTarget = &target;
    // The target's centre is (316, 116), so the first point lies right below it and the second
    // level with it on the left. The cast drops the fraction: a result slightly under 90 would
    // read 89 and fail.
    EXPECT_EQ(static_cast<int>(AimAngle(316, 300, &r.owner, &r.ed, &r.spawn)), 90);  // straight above
    EXPECT_EQ(static_cast<int>(AimAngle(100, 116, &r.owner, &r.ed, &r.spawn)), 180);
    // The target is destroyed before the rig, so the owner must let go of it first.
    r.owner.m_lpTarget = nullptr;
}

TEST(Summons, PaletteEntriesFormationAndGroup) {
    const cPalette saved = g_CommonPalette;
    g_CommonPalette = cPalette();
    g_CommonPalette.m_vChara.resize(3);
    g_CommonPalette.m_vChara[1].m_chHitGroup = 4;
    g_CommonPalette.m_vChara[2].m_byControl = 0;  // a player character: never summoned
    FireRig r(CMD_SUMMON_CHARA);
    r.ed.m_nSummonIndex = 1;
    r.ed.m_byCount = 2;
    r.ed.m_byFormation = 4;
    r.ed.m_bReverseFacing = 1;
    SummonCharas(&r.owner, &r.inst, &r.ed);
    ASSERT_EQ(r.scene.m_vCalls.size(), 2u);
    // The group 4 comes from the palette entry, and the 0 after it is the owner's facing reversed.
    // With m_bySummonSide at 2 below, the command's own m_bySide of 6 replaces the palette's
    // group.
    EXPECT_EQ(r.scene.m_vCalls[0], "CreateCharacter 100 200 4 0 1");  // centred: 32 x 32 on 32 x 32
    r.scene.m_vCalls.clear();
    r.ed.m_bySummonSide = 2;
    r.ed.m_bySide = 6;
    r.ed.m_byCount = 1;
    SummonCharas(&r.owner, &r.inst, &r.ed);
    EXPECT_EQ(r.scene.m_vCalls.back(), "CreateCharacter 100 200 6 0 1");
    r.scene.m_vCalls.clear();
    // Index 2 names the player entry, 3 lies just past the three entries and -1 before them.
    for (int nIndex : {2, 3, -1}) {
        r.ed.m_nSummonIndex = static_cast<int16_t>(nIndex);
        SummonCharas(&r.owner, &r.inst, &r.ed);
    }
    EXPECT_TRUE(r.scene.m_vCalls.empty());

    FireRig blocks(CMD_SUMMON_BLOCK);
    blocks.ed.m_byBlockMode = 2;
    SummonBlocks(&blocks.owner, &blocks.inst, &blocks.ed);
    EXPECT_EQ(blocks.scene.m_vCalls.back(), "ChangeBlock 132 200 1");  // 32 x 32 ahead, to the right
    EXPECT_EQ(blocks.scene.m_nBlockToggleMark, 1);
    g_CommonPalette = saved;
}
