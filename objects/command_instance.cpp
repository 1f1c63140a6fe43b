// objects/command_instance.cpp
// Starting and running one command instance for the scene's current actor.
#include "objects/command_instance.h"

#include "content/command_def.h"
#include "objects/chara.h"
#include "objects/command_dispatch.h"
#include "objects/param_change.h"
#include "objects/play_services.h"

// Prepares the command for another run; a cFlow's pending changes are consumed here, not in
// Execute.
void cCommandInstance::Reset() {
    m_nRemain = m_nDuration;
    m_bDone = 0;
    m_nStep = 0;
    m_bStarted = 0;
    m_dPhaseX = 0;
    m_dPhaseY = 0;
    // The list is emptied once applied, so the next command does not get the same changes again.
    // An arrange command leaves it for the command after it.
    if (m_lpCmd && m_lpCmd->m_byType != CMD_ARRANGE && g_lpPlayScene) {
        cFlow* lpFlow = g_lpPlayScene->m_lpFlow;
        ApplyParamChanges(*m_lpCmd, g_lpPlayScene->m_lpActor, lpFlow);
        if (lpFlow) lpFlow->m_lstParamChange.clear();
    }
}

int cCommandInstance::Execute() {
    g_lpPlayScene->m_lpInstance = this;
    if (cChara* lpActor = g_lpPlayScene->m_lpActor) lpActor->ExecuteCommand(this);
    // The handler has run before the count, so durations 0 and 1 both finish after one run; 3
    // gives 0, 0, 1.
    if (--m_nRemain <= 0) {
        m_nRemain = 0;
        return 1;
    }
    return 0;
}

// The kind is the table index; without a command it is 0.
int cChara::ExecuteCommand(cCommandInstance* lpInstance) {
    const int32_t nKind = lpInstance->m_lpCmd ? lpInstance->m_lpCmd->m_byType : 0;
    if (nKind < 0 || nKind >= kCharaHandlerCount) return 0;
    return CharaCommandHandlers[nKind](this, lpInstance);
}
