// play/block_map.cpp
// Cell lookups of the block map and the camera axes' clamp, step and limits.
#include "play/block_map.h"

#include "content/stage_data.h"
#include "objects/play_services.h"
#include "platform/numeric.h"
#include "shell/checked_access.h"

int32_t CellIndexAt(double x, double y, int32_t nShift) {
    return ((DoubleToInt(y) >> 5) << nShift) + (DoubleToInt(x) >> 5);
}

int CellAttribute(int32_t nCell, int nGroup) {
    cBlockCell& cell = CheckedAt(g_BlockMap, nCell);
    return cell.m_Block.ConditionsHold(nGroup, cell.m_byLatch, g_lpBlockConditionSource);
}

void cScrollAxis::Clamp() {
    if (m_dPos < m_nMin) {
        m_dPos = m_nMin;
        m_bClamped = 1;
    } else if (m_dPos + m_nView >= m_nMax) {
        m_dPos = m_nMax - m_nView;
        if (m_dPos < m_nMin) m_dPos = m_nMin;
        m_bClamped = 1;
    } else {
        m_bClamped = 0;
    }
}

void cScrollAxis::Step() {
    m_dPos += m_dSpeed;
    Clamp();
}

void cScrollAxis::SetLimits(int nFrom, int nTo, int bFrom, int bTo) {
    m_nMin = bFrom ? m_nRangeStart + nFrom * 32 : m_nRangeStart;
    if (bTo) {
        m_nMax = m_nRangeStart + (nTo + 1) * 32;
        if (m_nMax < m_nMin) m_nMax = m_nMin;
    } else {
        m_nMax = m_nRangeEnd;
    }
}
