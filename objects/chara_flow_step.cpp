// objects/chara_flow_step.cpp
// One logic step of a character's flows, shared by the hero and the stage
// characters: the scene's actor, the per-step resets of the motion words, every
// running flow run once, then the requested removals and the idle motion. Where the
// kinds differ is named by cFlowRunRules and by what each kind's RunFlows does around
// these two calls.
#include "objects/chara.h"
#include "records/project_switches.h"

namespace {

constexpr int kDeathTrigger = 3;

double RideSpeed(const cScrollAxis& axis) {
    return axis.m_bClamped ? 0 : axis.m_dSpeed;
}

}  // namespace

int cChara::RunFlowFrames(int bDeathOnly, const cFlowRunRules& rules) {
    cPlayServices& scene = *g_lpPlayScene;
    scene.m_lpActor = this;
    scene.m_bCheckStatus = 0;

    // Movement commands add to the speeds each step, so every step starts from rest,
    // or from the scroll's speed for a rider. A character under gravity keeps its
    // vertical speed.
    const bool bRide = HeroScrollSyncSwitch() ? rules.bRideScrollUnderSync && m_bFloat : m_bFollowScroll != 0;
    m_dSpeedX = bRide ? RideSpeed(scene.m_ScrollX) : 0;
    if (m_bFloat) m_dSpeedY = bRide ? RideSpeed(scene.m_ScrollY) : 0;

    m_bMoveDisabled = 0;
    m_nMoveState[kBrakeX] = m_nMoveState[kBrakeY] = 1;
    m_bHideNow = 0;
    m_bMoveAnime = 0;
    if (m_nCrushGrace > 0) --m_nCrushGrace;
    StartFlowAnimations();

    for (size_t i = 0; i < m_vFlow.size(); ++i) {
        cFlow& f = m_vFlow[i];
        if (!f.m_bRunning) continue;
        if (f.m_vInstance.empty()) {
            f.Stop(*this);
            continue;
        }
        if (f.m_bPaused || f.m_bStoppedForever) continue;
        const int nTrigger = f.m_lpDef ? f.m_lpDef->m_byTrigger : 0;
        if (bDeathOnly && nTrigger != kDeathTrigger) continue;
        // A command may add or remove flows: the flow is found again by its place.
        if (f.RunFrame() && i < m_vFlow.size()) m_vFlow[i].Stop(*this);
        if (rules.bEndOnVanish && m_bVanish) return 1;
        if (!bDeathOnly && nTrigger != kDeathTrigger && m_nHp <= 0) return 1;
    }

    scene.m_lpActor = nullptr;
    scene.m_lpFlow = nullptr;
    scene.m_lpInstance = nullptr;
    return 0;
}

void cChara::FinishFlowRun() {
    RemoveRequestedFlows();
    ReleaseRequestedLetters();
    if (!m_bMoveAnime && m_dAccelX == 0 && m_dAccelY == 0) m_Anim.ChangeSequence(m_bFloat ? 2 : 0, 1);
}
