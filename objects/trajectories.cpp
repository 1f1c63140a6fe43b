// objects/trajectories.cpp
// The trajectories a shot follows, one handler per kind: aim once at the hero, the
// nearest character of a group or the target; home on one of them between two
// distances; swing in a wave; or start to fall. Distances in half blocks become
// logic steps at the volley's speed.
#include <cmath>

#include "content/stage_data.h"
#include "objects/chara.h"
#include "objects/object_search.h"
#include "objects/play_services.h"
#include "objects/shot.h"
#include "platform/numeric.h"
#include "shell/checked_access.h"

const TrajectoryHandler TrajectoryHandlers[kTrajectoryCount] = {
    nullptr,
    &cShot::TrajAimHero,
    &cShot::TrajAimNearest,
    &cShot::TrajAimTarget,
    &cShot::TrajHomeHero,
    &cShot::TrajHomeNearest,
    &cShot::TrajHomeTarget,
    &cShot::TrajHomeNearest,
    &cShot::TrajWave,
    &cShot::TrajFall,
};

namespace {

// The swing direction turns the flight angle by these two constants exactly.
constexpr double kRadToDeg = 57.29577951308239;
constexpr double kDegToRad = 0.017453292519943278;
constexpr double kTwoPi = 6.283185307179586;

const cChara* LivingTarget(const cChara* lpTarget) {
    return lpTarget && !lpTarget->m_bDying ? lpTarget : nullptr;
}

// The nearest character of hit group nGroup from the shot's screen centre.
cChara* NearestOfGroup(const cShot& shot, int32_t nGroup) {
    return FindNearestFromCentre(shot, CheckedAt(g_lpPlayScene->m_vCharaGroup, nGroup));
}

bool SignFlipped(double before, double after) {
    return (before < 0 && after > 0) || (before > 0 && after < 0);
}

}  // namespace

void cShot::StartTrajectory() {
    m_dTrajSpeed = (m_Shot.m_nSpeed + m_Shot.m_nSpeedStep * m_nCloneValue) * 0.1 / g_Stage.m_dStepsPerFrame;
}

int32_t cShot::StepsForDistance(int32_t nHalfBlocks) const {
    if (m_dTrajSpeed == 0) return 0;
    return DoubleToInt(nHalfBlocks * 16 / m_dTrajSpeed);
}

void cShot::AimAt(double* vx, double* vy, const cGameObject* lpTarget) const {
    int nDir = 0;
    SolveIntercept(vx, vy, &nDir, lpTarget, CentreX(), CentreY(), lpTarget->CentreX(), lpTarget->CentreY(),
                   m_dTrajSpeed, m_bFollowScroll, 1, 0);
}

void cShot::AimOnce(const cGameObject* lpTarget) {
    if (lpTarget) {
        double vx = 0, vy = 0;
        AimAt(&vx, &vy, lpTarget);
        m_dBaseVX = vx;
        m_dBaseVY = vy;
        if (m_bAccel) SplitAccel(&m_dAccelX, &m_dAccelY, vx, vy);
    }
    // Without an aim object the shot flies on unchanged.
    m_bTrajDone = 1;
}

const cGameObject* cShot::FindAimObject(int nWhom, int32_t nGroup) const {
    switch (nWhom) {
        case AIM_HERO:
            return g_lpPlayScene->Hero();
        case AIM_NEAREST:
            return NearestOfGroup(*this, nGroup);
        default:
            return LivingTarget(m_lpTarget);
    }
}

void cShot::AimTrajectory(int nWhom) {
    if (m_bTrajDone) return;
    if (m_nTrajTimer == 0) {
        StartTrajectory();
        m_nChangeStep = StepsForDistance(m_Shot.m_nTrajectoryParam[0]);
    }
    if (m_nTrajTimer == m_nChangeStep) {
        UpdateScreenRect();
        AimOnce(FindAimObject(nWhom, m_Shot.m_nTrajectoryParam[1]));
    }
    ++m_nTrajTimer;
}

void cShot::HomeTrajectory(int nWhom) {
    if (m_bTrajDone) return;
    if (m_nTrajTimer == 0) {
        StartTrajectory();
        m_nChangeStep = StepsForDistance(m_Shot.m_nTrajectoryParam[0]);
        m_nHomingEndStep = StepsForDistance(m_Shot.m_nTrajectoryParam[1]);
    }
    if (m_nTrajTimer >= m_nHomingEndStep) {
        m_bTrajDone = 1;
        ++m_nTrajTimer;
        return;
    }
    if (m_nTrajTimer >= m_nChangeStep) {
        // The hero and the nearest character are searched anew every step from the
        // refreshed rectangle (a nearest one that is gone gives way to the next); the
        // target refreshes it only when it is still there.
        if (nWhom != AIM_TARGET) UpdateScreenRect();
        if (const cGameObject* lpObject = FindAimObject(nWhom, m_Shot.m_nTrajectoryParam[2])) {
            if (nWhom == AIM_TARGET) UpdateScreenRect();
            HomeOn(lpObject);
        }
    }
    ++m_nTrajTimer;
}

void cShot::TrajAimHero() {
    AimTrajectory(AIM_HERO);
}

void cShot::TrajAimNearest() {
    AimTrajectory(AIM_NEAREST);
}

void cShot::TrajAimTarget() {
    AimTrajectory(AIM_TARGET);
}

void cShot::HomeOn(const cGameObject* lpTarget) {
    double vx = 0, vy = 0;
    AimAt(&vx, &vy, lpTarget);
    // An accelerating shot takes the aimed velocity once and then curves toward the
    // target through its acceleration.
    if (!m_bAccel || m_nTrajTimer == m_nChangeStep) {
        m_dBaseVX = vx;
        m_dBaseVY = vy;
    }
    if (m_bAccel) SplitAccel(&m_dAccelX, &m_dAccelY, vx, vy);
}

void cShot::TrajHomeHero() {
    HomeTrajectory(AIM_HERO);
}

void cShot::TrajHomeNearest() {
    HomeTrajectory(AIM_NEAREST);
}

void cShot::TrajHomeTarget() {
    HomeTrajectory(AIM_TARGET);
}

void cShot::TrajWave() {
    int16_t* P = m_Shot.m_nTrajectoryParam;
    const double n = g_Stage.m_dStepsPerFrame;
    // A wave speed of 0 has no period: the shot flies straight (the phase would divide
    // by it and turn the velocity into NaN).
    const bool bSwings = P[1] != 0;
    if (m_nTrajTimer == 0) {
        P[0] = static_cast<int16_t>(P[0] * 16);
        m_nTrajTimer = 1;
        const int32_t a = P[2] + (m_nDir == 0 ? 180 : 0);
        m_dWavePhase = bSwings ? static_cast<double>(a) / P[1] * n : 0;
        const double d = bSwings ? WaveOffsetX(P[0], P[1], &m_dWavePhase, 1.0, 0.0) : 0;
        double theta = std::atan2(m_dBaseVY, m_dBaseVX);
        if (theta < 0) theta += kTwoPi;
        const double phi = (theta * kRadToDeg - 90) * kDegToRad;
        m_dWaveCos = std::cos(phi);
        m_dWaveSin = std::sin(phi);
        m_dBaseVX += d * m_dWaveCos;
        m_dBaseVY += d * m_dWaveSin;
    } else {
        const double d = bSwings ? WaveOffsetY(P[0], P[1], &m_dWavePhase, 1.0, 0.0) : 0;
        const double vx = m_dBaseVX, vy = m_dBaseVY;
        m_dBaseVX += d * m_dWaveCos;
        m_dBaseVY += d * m_dWaveSin;
        if (SignFlipped(vx, m_dBaseVX)) m_dBaseVX = 0;
        if (SignFlipped(vy, m_dBaseVY)) m_dBaseVY = 0;
    }
    if (m_bAccel) SplitAccel(&m_dAccelX, &m_dAccelY, m_dBaseVX, m_dBaseVY);
}

void cShot::TrajFall() {
    if (m_bTrajDone) return;
    if (m_nTrajTimer == 0) {
        StartTrajectory();
        m_nChangeStep = StepsForDistance(m_Shot.m_nTrajectoryParam[0]);
    }
    if (m_nTrajTimer >= m_nChangeStep) {
        // From now on the shot falls under gravity from its own vertical velocity.
        m_dSpeedY = m_dBaseVY;
        m_bFloat = 0;
        m_bTrajDone = 1;
    }
    ++m_nTrajTimer;
}
