// objects/chara_triggers.cpp
// Starting a character's flows on a trigger: the once-per-frame offer, the lock
// letters of always-running flows, the start conditions, and the key conditions with
// their edge detection.
#include "content/flow_def.h"
#include "objects/chara.h"
#include "objects/conditions.h"
#include "objects/key_sequence.h"
#include "records/project_switches.h"
#include "shell/checked_access.h"
#include "shell/input_state.h"

// Offers a character's flows to a trigger and starts those whose state, lock letter, conditions
// and keys all allow it. FireTrigger publishes the character as the scene's actor first, because
// KeyConditionsHold reads the actor back for its facing and letter locks, and clears the scene's
// pointers at the end. The per-frame flags it tests last until ResetFlowFrameFlags clears them.
cInputState* ControllingInput(const cGameObject& object) {
    return &CheckedAt(g_InputStates, object.m_nSide == 0 ? object.m_nPlayer : 0);
}

void cChara::FireTrigger(int nTrigger) {
    g_lpPlayScene->m_lpActor = this;
    const bool bEarly = OfferOnceEarlySwitch() && !OfferEveryStepSwitch();
    const bool bLate = !OfferOnceEarlySwitch() && !OfferEveryStepSwitch();
    for (size_t i = 0; i < m_vFlow.size(); ++i) {
        cFlow& flow = m_vFlow[i];
        const cFlowDef& def = *flow.m_lpDef;
        if (def.m_byTrigger != nTrigger) continue;
        // The early mark is spent even if the flow is running or locked; the late one below is
        // spent only by a flow that passed those checks.
        if (bEarly) {
            if (flow.m_bFiredThisFrame) continue;
            flow.m_bFiredThisFrame = 1;
        }
        if (flow.m_bRunning || flow.m_bPaused || flow.m_bStoppedForever || flow.m_bStartedThisFrame) continue;
        const int32_t g = def.m_byLockLetter;
        if (nTrigger == 0 && g != 0 && (CheckedAt(m_vLetterLock, g) || CheckedAt(m_vLetterLockNow, g)))
            continue;
        if (bLate) {
            if (flow.m_bFiredThisFrame) continue;
            flow.m_bFiredThisFrame = 1;
        }
        // While these conditions fail the key test is skipped, so m_bKeyHeld keeps its old value.
        if (!g_lpPlayScene->CheckFlowConditions(flow, *this)) continue;
        if (!KeyConditionsHold(flow)) continue;
        flow.m_nStartDir = FirstHeldDirectionPattern(*ControllingInput(*this));
        flow.Start();
    }
    g_lpPlayScene->m_lpActor = nullptr;
    g_lpPlayScene->m_lpFlow = nullptr;
    g_lpPlayScene->m_lpInstance = nullptr;
}

int cChara::KeyConditionsHold(cFlow& flow) {
    if (flow.m_vKeyCondition.empty()) return 1;
    const cFlowDef& def = *flow.m_lpDef;
    cChara* lpActor = g_lpPlayScene->m_lpActor;
    int bHolds = 0;
    if (const cInputState* lpInput = g_lpPlayScene->HeroInput()) {
        KEYSEQUENCEOPTIONS options;
        options.nTolerance = def.m_byKeyTolerance;
        options.bFacingLeft = lpActor && lpActor->m_nDir == 0;
        options.bStepOverlap = KeyStepOverlapSwitch();
        bHolds = KeySequenceHolds(flow.m_vKeyCondition, *lpInput, options);
    }
    if (def.m_bKeyRepeat) return bHolds;
    if (!bHolds) {
        flow.m_bKeyHeld = 0;
        return 0;
    }
    // Without key repeat only the change from not held to held starts the flow. Keys still held
    // request the letter's release instead, which ReleaseRequestedLetters carries out later.
    if (flow.m_bKeyHeld) {
        const int32_t g = def.m_byLockLetter;
        if (def.m_byTrigger == 0 && g != 0) {
            if (lpActor) CheckedAt(lpActor->m_vLetterLock, g) = 1;
            CheckedAt(m_vLetterRelease, g) = 1;
            m_bLetterRelease = 1;
        }
        return 0;
    }
    flow.m_bKeyHeld = 1;
    return 1;
}
