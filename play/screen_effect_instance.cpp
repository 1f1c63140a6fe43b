// play/screen_effect_instance.cpp
#include "play/screen_effect_instance.h"

#include "objects/database_tables.h"
#include "platform/numeric.h"
#include "shell/checked_access.h"

// Keeps the state of one running screen effect as its own copy of a slot. Start chooses the slot
// and Load copies it, so Step can change the fields while the slot keeps the starting values.
// Restart relies on that when it loads them again.
void cScreenEffectInstance::Load(const cScrEffectSlot& slot) {
    m_lpRecord = slot.m_lpRecord;
    m_dValue = slot.m_dValue;
    m_dOffset = slot.m_dOffset;
    m_dSpeed = slot.m_dSpeed;
    m_nAux1 = slot.m_nAux1;
    m_nAux2 = slot.m_nAux2;
    m_bTimeMode = slot.m_bTimeMode;
    m_dTime = slot.m_dTime;
    m_nDuration = slot.m_nDuration;
}

void cScreenEffectInstance::Start(int n, int nType, int nLoop) {
    Load(CheckedAt(nType == 1 ? g_ScrEffectSlots1 : g_ScrEffectSlots0, n));
    m_bVariant = nType == 1;
    m_nNumber = static_cast<int16_t>(n);
    m_nType = nType;
    m_nCounter = 0;
    m_nLoop = nLoop;
}

void cScreenEffectInstance::Restart() {
    if (m_nType == 2) m_bVariant = !m_bVariant;
    Load(CheckedAt(m_bVariant ? g_ScrEffectSlots1 : g_ScrEffectSlots0, m_nNumber));
    m_nCounter = 0;
}

int cScreenEffectInstance::Step(int nStart, int nEnd, double dSpeed) {
    if (m_bTimeMode) {
        m_dTime += m_dSpeed;
        if (m_dTime <= m_nDuration) return 0;
    } else if (nEnd < nStart) {
        m_dValue -= dSpeed;
        // The end value itself still counts as running: falling to 0, -0.5 truncates to 0 and goes
        // on.
        if (DoubleToInt(m_dValue) >= nEnd) return 0;
    } else {
        m_dValue += dSpeed;
        if (nEnd >= DoubleToInt(m_dValue)) return 0;
    }
    // Type 2 without a loop turns round once, as only its forward run restarts.
    if (m_nLoop != 0 || (m_nType == 2 && m_bVariant == 0)) {
        Restart();
        return 0;
    }
    return 1;
}

void cScreenEffectInstance::Clear() {
    *this = cScreenEffectInstance{};
}
