// objects/scroll_axis.cpp
// The camera axis: its clamp to the current range, its automatic scroll and the range
// the stage's scroll limits give it. The objects read it, the play scene sets it up per
// stage and moves it; none of it needs more than the stage's steps per frame.
#include "content/stage_data.h"
#include "objects/play_services.h"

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

void cScrollAxis::SetAutoScroll(int bOn, int nSpeed) {
    if (bOn) {
        m_bAuto = 1;
        m_dSpeed = nSpeed * 0.1 / g_Stage.m_dStepsPerFrame;
    } else {
        m_bAuto = 0;
        m_dSpeed = 0;
    }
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
