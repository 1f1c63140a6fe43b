// objects/effect_slots.cpp
// Sets the effect slots up from the character- and screen-effect records: the start
// and end values, the step per frame, and the time mode of effects whose start
// equals their end. The reversed variant exchanges the record copy's start and end
// parameters once, when its slot is built.
#include <cmath>
#include <cstdlib>

#include "content/database.h"
#include "objects/play_services.h"
#include "shell/checked_access.h"

namespace {

// The double nearest 1/6: one tenth of a second per frame.
constexpr double kTenthPerFrame = 1.0 / 6.0;

}  // namespace

void cCharaEffectSlot::Init(int16_t nRecord, int nVariant) {
    cCharaEffectRecord& record = nVariant == 1 ? CheckedAt(g_Database.m_vCharaEffectReverse, nRecord)
                                               : CheckedAt(g_Database.m_vCharaEffect, nRecord);
    m_nNumber = nRecord;
    m_lpRecord = &record;
    const int32_t nKind = record.m_nKind;
    if (nKind < 1 || nKind > 16) return;
    if (nKind == 6 || nKind == 14) {
        m_nStart = 0;
        m_nEnd = m_nDuration = record.m_anParam[0];
        m_dValue = 0;
        m_dSpeed = kTenthPerFrame;
        m_nPhase = 0;
        m_nToggle = 0;
    } else {
        m_nDuration = record.m_anParam[0];
        if (nVariant == 1) record.ExchangeStartAndEnd();
        m_nStart = record.m_anParam[1];
        m_nEnd = record.m_anParam[2];
        m_dValue = m_nStart;
        m_dSpeed = std::fabs(static_cast<double>(m_nEnd - m_nStart)) / (m_nDuration * 6);
        if (nKind == 4 || nKind == 5) m_nPhase = 0;
    }
    if (m_nStart == m_nEnd) {
        m_dSpeed = kTenthPerFrame;
        m_dTime = 0;
    }
}

void cScrEffectSlot::Init(int16_t nRecord, int nVariant) {
    cScrEffectRecord& record = nVariant == 1 ? CheckedAt(g_Database.m_vScrEffectReverse, nRecord)
                                             : CheckedAt(g_Database.m_vScrEffect, nRecord);
    m_nNumber = nRecord;
    m_bTimeMode = 0;
    m_lpRecord = &record;
    const int32_t* p = record.m_anParam;
    switch (record.m_nKind) {
        case 1:
            if (nVariant == 1) record.ExchangeStartAndEnd();
            m_dValue = 0;
            m_dSpeed = kTenthPerFrame;
            m_nAux1 = p[1];
            m_nAux2 = p[2];
            break;
        case 2:
        case 3:
            m_dValue = 0;
            m_dOffset = 0;
            m_dSpeed = kTenthPerFrame;
            m_nAux1 = 0;
            break;
        case 8:
            m_dValue = 0;
            m_dSpeed = kTenthPerFrame;
            m_nAux1 = m_nAux2 = 0;
            break;
        case 4:
        case 5:
        case 6:
        case 7:
        case 9:
        case 10:
        case 11:
        case 12:
        case 13:
            if (nVariant == 1) record.ExchangeStartAndEnd();
            m_dValue = p[1];
            m_dSpeed = std::fabs(static_cast<double>(p[2] - p[1])) / (p[0] * 6);
            if (record.m_nKind == 6 || record.m_nKind == 7) m_nAux1 = 0;
            if (p[1] == p[2]) {
                m_bTimeMode = 1;
                m_dSpeed = kTenthPerFrame;
                m_dTime = 0;
                m_nDuration = p[0];
            }
            break;
        default:
            break;
    }
}
