// objects/hero_jump.cpp
// The hero's step of the jump command: a jump starts while the button is held and
// the hero stands, rises for as long as it is held up to the command's hold limit,
// and is cut short when the button is let go early. Its height can instead follow the
// inertia speed of the run-up.
#include <cmath>
#include <vector>

#include "content/command_def.h"
#include "content/stage_data.h"
#include "objects/hero.h"
#include "objects/conditions.h"
#include "objects/play_services.h"
#include "platform/numeric.h"
#include "shell/checked_access.h"

namespace {

// Runs one step of a jump command on the hero. DoJump first works out whether the jump counts as
// held and, in mode 2, the take-off speed; then it either counts the hold and starts the jump or
// handles the release, and last it re-arms a supported hero. The hold count, the armed flag and
// the lift flag live in the hero between steps, while m_bStarted lives in the command instance.
// m_bJumpDone lets only one call through until it is cleared elsewhere.
int32_t Param(const cCommandInstance* lpInstance, int n) {
    return lpInstance->m_lpCmd ? CheckedAt(lpInstance->m_lpCmd->m_vParam, n) : 0;
}

}  // namespace

void cHero::DoJump(cCommandInstance* lpInstance) {
    if (m_bFloat || m_bJumpDone) return;
    cPlayServices& scene = *g_lpPlayScene;
    const int32_t nMode = Param(lpInstance, 0);
    const cFlow* lpFlow = scene.m_lpFlow;
    const bool bHasKeys = lpFlow && !lpFlow->m_vKeyCondition.empty();
    int held = 0, keyOk = 0;
    bool bReleased = false;
    if (nMode == 0) {
        keyOk = 1;
        held = 1;
    } else {
        if (bHasKeys && m_lpInput && TestKeyCondition(*m_lpInput, *lpFlow->m_vKeyCondition.back()))
            held = keyOk = 1;
        if (nMode == 2) {
            const double q = g_Stage.m_dStepsPerFrame * 10.0;
            const double vHigh = Param(lpInstance, 1) / q;
            const double vLow = Param(lpInstance, 3) / q;
            const double a = std::fabs(m_dAccelX);
            const int32_t hHigh = Param(lpInstance, 2);
            const int32_t hLow = Param(lpInstance, 4);
            int32_t height = 0;
            // Between the limits the height grows with the run-up: with hHigh 8, hLow 4 and a at
            // half of vHigh it is 4 * 0.5 + 4 = 6, which is 96 dots below. A vHigh of 0 takes the
            // first branch, so the division never sees it.
            if (a >= vHigh)
                height = hHigh;
            else if (a <= vLow)
                height = hLow;
            else
                height = DoubleToInt((hHigh - hLow) * a / vHigh + hLow);
            lpInstance->m_dSpeed = JumpSpeedForDots(height * 16);
        }
        if (!held) bReleased = true;
    }

    // A blocked jump goes through the release branch, but the speed cut there is skipped; only the
    // hold count, arming and ceiling flag are reset.
    if (!bReleased && m_bNoJumpBlock) bReleased = true;
    if (!bReleased) {
        ++m_nJumpHold;
        const bool bLiftFree = m_bJumpLift == 0 || m_bRiding != 0;
        // At the hold limit the lift is marked used and the jump disarmed, so holding on cannot
        // start another one before a re-arm.
        if (m_nJumpHold >= lpInstance->m_nDuration && bLiftFree && m_bJumpArmed && m_bCeilingHit == 0 &&
            (m_dSpeedY < 0 || m_bRiding)) {
            m_bJumpLift = 1;
            m_bJumpArmed = 0;
        } else if (m_bAirborne == 0 && m_nJumpHold <= g_Stage.m_nStepsPerFrame && bLiftFree && m_bJumpArmed &&
                   m_bCeilingHit == 0 && m_bImpacted == 0 && lpInstance->m_bStarted == 0) {
            // A start is accepted only in the first m_nStepsPerFrame steps of a hold, so a button
            // still held from long before the landing does not start a new jump.
            m_bJumping = 1;
            const int16_t nSound = lpInstance->m_lpCmd ? lpInstance->m_lpCmd->m_nSound : 0;
            if (!m_bRiding) {
                m_dSpeedY = lpInstance->m_dSpeed;
                lpInstance->m_bStarted = 1;
                scene.RequestUserSound(nSound);
            } else if (scene.m_nStep == g_Stage.m_nStepsPerFrame) {
                // A riding hero takes off only on the last step of a frame, slightly faster, and
                // leaves its carrier here.
                m_dSpeedY = lpInstance->m_dSpeed * 1.0199999809265137;
                m_bRiding = 0;
                lpInstance->m_bStarted = 1;
                scene.RequestUserSound(nSound);
            }
        }
    } else {
        // Up is negative, so an early release turns a speed of -10 into -3. Setting m_bJumpLift
        // keeps the cut from being applied twice.
        if (m_nJumpHold > 0 && m_nJumpHold < lpInstance->m_nDuration && m_bJumpLift == 0 &&
            m_bCeilingHit == 0 && m_bNoJumpBlock == 0 && m_bImpacted == 0) {
            m_bRiding = 0;
            if (m_dSpeedY < 0) m_dSpeedY *= 0.3;
            m_bJumpLift = 1;
        }
        m_nJumpHold = 0;
        m_bJumpArmed = 1;
        m_bCeilingHit = 0;
    }

    // The speed test keeps a jump started in this very step from being reset while the hero still
    // touches the floor.
    if (IsSupported() && m_dSpeedY >= 0) {
        if (!bHasKeys) {
            m_nJumpHold = 0;
            m_bJumpArmed = 1;
            m_bCeilingHit = 0;
            m_bImpacted = 0;
            lpInstance->m_bStarted = 0;
        } else if (keyOk == 0) {
            // With key conditions the re-arm waits for the button to be let go; without them it
            // comes at once on support, so the jump can repeat.
            m_nJumpHold = 0;
            m_bJumpArmed = 1;
            m_bCeilingHit = 0;
            m_bImpacted = 0;
            lpInstance->m_nRemain = 0;
        }
    }
    m_bJumpDone = 1;
}
