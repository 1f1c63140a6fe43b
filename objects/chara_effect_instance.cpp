// objects/chara_effect_instance.cpp
// The running character effect, which objects hold by value: its start from the effect
// slots, its steps and its end.
#include "content/effect_records.h"
#include "objects/database_tables.h"
#include "objects/play_services.h"
#include "shell/checked_access.h"

// Plays one character effect by copying a slot's values into the object and advancing that copy,
// so the slot tables stay as they are. Start chooses the table and number, and Step moves the time
// or the value until it passes its limit. Step then reloads the slot through Restart and returns
// 0, or returns 1 for the end.
void cCharaEffectInstance::Load(const cCharaEffectSlot& slot) {
    m_lpRecord = slot.m_lpRecord;
    m_nStart = slot.m_nStart;
    m_nEnd = slot.m_nEnd;
    m_dValue = slot.m_dValue;
    m_dSpeed = slot.m_dSpeed;
    m_dTime = slot.m_dTime;
    m_nDuration = slot.m_nDuration;
    m_nPhase = slot.m_nPhase;
    m_nToggle = slot.m_nToggle;
}

void cCharaEffectInstance::Start(int n, int nType, int nLoop) {
    Load(CheckedAt(nType == 1 ? g_CharaEffectSlots1 : g_CharaEffectSlots0, n));
    m_bVariant = nType == 1;
    m_nNumber = n;
    m_nType = nType;
    m_nCounter = 0;
    m_nLoop = nLoop;
}

void cCharaEffectInstance::Restart() {
    // Type 2 swaps tables here, so without looping it plays slots 0, then slots 1, then ends.
    if (m_nType == 2) m_bVariant = !m_bVariant;
    Load(CheckedAt(m_bVariant ? g_CharaEffectSlots1 : g_CharaEffectSlots0, m_nNumber));
    m_nCounter = 0;
}

int cCharaEffectInstance::Step() {
    // Equal ends leave no value to move, so time against the duration decides.
    if (m_nStart == m_nEnd) {
        m_dTime += m_dSpeed;
        if (m_dTime <= m_nDuration) return 0;
    } else if (m_nEnd < m_nStart) {
        m_dValue -= m_dSpeed;
        if (m_dValue >= m_nEnd) return 0;
    } else {
        m_dValue += m_dSpeed;
        if (m_dValue <= m_nEnd) return 0;
    }
    if (m_nLoop != 0 || (m_nType == 2 && m_bVariant == 0)) {
        Restart();
        return 0;
    }
    return 1;
}

void cCharaEffectInstance::Clear() {
    m_nNumber = 0;
    m_lpRecord = nullptr;
    m_dValue = 0;
    m_bVariant = 0;
}
