// tests/objects/trajectories_test.cpp
#include <gtest/gtest.h>

#include <cmath>

#include "objects/shot.h"
#include "tests/objects/shot_fixtures.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace trajectories_test {

using namespace shotfix;

namespace {

// A 16 x 16 character whose screen centre is (x + 8, y + 8) with the view at 0, 0.
void PlaceOnScreen(cChara& c, double x, double y) {
    c.SetGraphic(c.m_nId, 1, 0, 1, 0, nullptr, 0, 0, 0, 16, 16, 16, 16, 0, 0, 0, 0);
    c.m_dX = x;
    c.m_dY = y;
    c.ClampX(2);
    c.ClampY(2);
    c.UpdateScreenRect();
    c.m_bActive = 1;
    c.m_bOnScreen = 1;
}

// A shot of the trajectory at (0, 100), 2 steps a frame, fired to the right at the
// given speed per step (tenths of a dot per frame in m_nSpeed).
cShot FireTrajectory(Rig& r, int nKind, int16_t p0, int16_t p1, int16_t p2, double dSpeedPerStep) {
    r.ed.m_byTrajectory = static_cast<int8_t>(nKind);
    r.ed.m_nTrajectoryParam[0] = p0;
    r.ed.m_nTrajectoryParam[1] = p1;
    r.ed.m_nTrajectoryParam[2] = p2;
    r.ed.m_nSpeed = static_cast<int16_t>(dSpeedPerStep * 20);
    r.spawn.dVX = 1;
    r.spawn.nX = 0;
    r.spawn.nY = 100;
    return r.Fire();
}

// Updates n times; the step on which m_bTrajDone was first set (-1: never).
int StepWhenDone(cShot& s, int n) {
    for (int k = 0; k < n; ++k) {
        s.Update();
        if (s.m_bTrajDone) return k;
    }
    return -1;
}

}  // namespace

TEST(TrajectoryAim, AimsOnceAtTheChangeStepAndThenFliesStraight) {
    struct Case {
        int16_t p0;
        double speed;
        int step;
    };
    const Case kCases[] = {{0, 2, 0}, {4, 2, 32}, {3, 5, 9}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.p0);
        Rig r;
        cChara hero;
        PlaceOnScreen(hero, 200, 100);
        r.scene.m_lpHero = &hero;
        cShot s = FireTrajectory(r, 1, c.p0, 0, 0, c.speed);
        EXPECT_EQ(StepWhenDone(s, 100), c.step);
        EXPECT_DOUBLE_EQ(s.m_dBaseVX, c.speed);  // straight at the hero
        EXPECT_DOUBLE_EQ(s.m_dBaseVY, 0);
        hero.m_dY = 300;  // it no longer follows
        hero.UpdateScreenRect();
        s.Update();
        EXPECT_DOUBLE_EQ(s.m_dBaseVY, 0);
    }
}

TEST(TrajectoryAim, WithoutAnAimObjectTheShotFliesOn) {
    Rig r;
    cChara target;
    PlaceOnScreen(target, 100, 300);
    target.m_bDying = 1;
    r.owner.m_lpTarget = &target;
    cShot s = FireTrajectory(r, 3, 0, 0, 0, 2);
    EXPECT_EQ(StepWhenDone(s, 5), 0);
    EXPECT_EQ(s.m_dBaseVX, 0.5);  // as fired
    r.owner.m_lpTarget = nullptr;

    cChara near, far;
    PlaceOnScreen(near, 0, 300);
    PlaceOnScreen(far, 600, 100);
    r.scene.m_vCharaGroup[4] = {&far, &near};
    cShot n = FireTrajectory(r, 2, 0, 4, 0, 2);
    n.Update();
    EXPECT_DOUBLE_EQ(n.m_dBaseVX, 0);  // the nearer one, straight below
    EXPECT_DOUBLE_EQ(n.m_dBaseVY, 2);
}

TEST(TrajectoryHoming, HomesFromTheStartToTheEndDistance) {
    struct Case {
        int16_t start, end;
        double speed;
        int first, last;  // steps that home; last -1: never
    };
    const Case kCases[] = {{0, 10, 4, 0, 39}, {2, 3, 4, 8, 11}, {0, 0, 4, -1, -1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.end);
        Rig r;
        cChara hero;
        PlaceOnScreen(hero, 300, 100);
        r.scene.m_lpHero = &hero;
        cShot s = FireTrajectory(r, 4, c.start, c.end, 0, c.speed);
        int first = -1, last = -1;
        for (int k = 0; k < 60; ++k) {
            // The hero jumps above and below the shot every step: a homing step turns the
            // shot toward it.
            hero.m_dY = k % 2 ? 20 : 300;
            hero.ClampY(2);
            hero.UpdateScreenRect();
            const double vx = s.m_dBaseVX, vy = s.m_dBaseVY;
            s.Update();
            if (s.m_dBaseVX != vx || s.m_dBaseVY != vy) {
                EXPECT_EQ(s.m_dBaseVY > 0, k % 2 == 0) << k;
                if (first < 0) first = k;
                last = k;
            }
        }
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

TEST(TrajectoryHoming, ADeadTargetKeepsTheVelocityAndTheNearestGivesWayToTheNext) {
    Rig r;
    cChara target;
    PlaceOnScreen(target, 100, 300);
    r.owner.m_lpTarget = &target;
    cShot s = FireTrajectory(r, 6, 0, 40, 0, 2);
    s.Update();
    EXPECT_DOUBLE_EQ(s.m_dBaseVX, 2 * 100 / std::sqrt(100.0 * 100 + 200 * 200));
    const double vx = s.m_dBaseVX, vy = s.m_dBaseVY;
    target.m_bDying = 1;
    s.Update();
    EXPECT_EQ(s.m_dBaseVX, vx);
    EXPECT_EQ(s.m_dBaseVY, vy);
    r.owner.m_lpTarget = nullptr;

    cChara a, b;
    PlaceOnScreen(a, 0, 150);
    PlaceOnScreen(b, 0, 20);
    r.scene.m_vCharaGroup[2] = {&a, &b};
    cShot n = FireTrajectory(r, 7, 0, 40, 2, 2);
    n.Update();
    EXPECT_GT(n.m_dBaseVY, 0);  // toward a, below
    a.m_bDying = 1;
    n.Update();
    EXPECT_LT(n.m_dBaseVY, 0);  // then toward b, above
}

TEST(TrajectoryHoming, AnAcceleratingShotTurnsOnceAndThenCurvesByItsAcceleration) {
    Rig r;
    cChara hero;
    PlaceOnScreen(hero, 0, 300);
    r.scene.m_lpHero = &hero;
    r.ed.m_bAccelerate = 1;
    r.ed.m_nAccel = 6;
    cShot s = FireTrajectory(r, 4, 0, 40, 0, 2);
    s.Update();
    EXPECT_DOUBLE_EQ(s.m_dBaseVX, 0);  // aimed at the change step ...
    EXPECT_DOUBLE_EQ(s.m_dBaseVY, 2 + s.m_dAccelY);
    PlaceOnScreen(hero, 400, 100);
    s.Update();
    EXPECT_DOUBLE_EQ(s.m_dBaseVX, s.m_dAccelX);  // ... then only the acceleration turns
    EXPECT_GT(s.m_dAccelX, 0);
    EXPECT_EQ(s.m_dAccelY, 0);
}

TEST(TrajectoryWave, StartsAtItsPhaseSwingsAcrossTheFlightAndStaysFiniteWithoutSpeed) {
    Rig r;
    r.owner.m_nDir = 0;
    r.spawn.dVX = -2;
    r.ed.m_byTrajectory = 8;
    r.ed.m_nTrajectoryParam[0] = 4;
    r.ed.m_nTrajectoryParam[1] = 4;
    r.ed.m_nTrajectoryParam[2] = 90;
    cShot s = r.Fire();
    s.Update();
    EXPECT_EQ(s.m_Shot.m_nTrajectoryParam[0], 64);
    EXPECT_EQ(s.m_dWavePhase, 270.0 / 4 * 2 + 1);
    // Flying left the swing is vertical: (cos, sin) of 90 degrees as the program turns it.
    const double phi = (std::atan2(0.0, -1.0) * 57.29577951308239 - 90) * 0.017453292519943278;
    EXPECT_EQ(s.m_dWaveCos, std::cos(phi));
    EXPECT_EQ(s.m_dWaveSin, std::sin(phi));
    bool bSwung = false;
    for (int k = 0; k < 50; ++k) {
        s.Update();
        bSwung = bSwung || s.m_dBaseVY != 0;
    }
    EXPECT_TRUE(bSwung);
    EXPECT_EQ(s.m_Shot.m_nTrajectoryParam[0], 64);  // multiplied once

    struct Case {
        int16_t amplitude, speed;
    };
    for (const Case& c : {Case{0, 4}, Case{4, 0}}) {
        SCOPED_TRACE(c.speed);
        r.ed.m_nTrajectoryParam[0] = c.amplitude;
        r.ed.m_nTrajectoryParam[1] = c.speed;
        cShot straight = r.Fire();
        for (int k = 0; k < 20; ++k) straight.Update();
        EXPECT_EQ(straight.m_dBaseVX, -1);
        EXPECT_EQ(straight.m_dBaseVY, 0);
    }
}

TEST(TrajectoryFall, StartsFallingAtItsChangeStep) {
    Rig r;
    cShot s = FireTrajectory(r, 9, 2, 0, 0, 4);
    EXPECT_EQ(StepWhenDone(s, 8), -1);  // 2 half blocks at 4 dots a step
    EXPECT_EQ(s.m_bFloat, 1);
    s.m_dBaseVY = -1;
    s.Update();
    EXPECT_EQ(s.m_bTrajDone, 1);
    EXPECT_EQ(s.m_bFloat, 0);
    EXPECT_EQ(s.m_dSpeedY, -1);  // its own vertical velocity, under gravity from now on
}

}  // namespace trajectories_test
