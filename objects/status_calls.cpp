// objects/status_calls.cpp
#include "objects/status_calls.h"

#include "content/stage_data.h"
#include "objects/chara.h"

namespace {

// Fills the gauge on a 50-unit scale from the value after the change. With max 200, value 150 and
// delta -40, the length is 37 (37.5 truncated), the change -10 and the step -1/6, so 60 steps
// cover the whole change.
void StartGauge(cGaugeAnim& gauge, int32_t value, int32_t max, int32_t delta) {
    if (delta == 0 || max == 0) return;
    gauge.nTimer = 120;
    gauge.nLength = value * 50 / max;
    gauge.dDelta = static_cast<double>(delta) * 50 / max;
    gauge.dDeltaStep = gauge.dDelta * (1.0 / 60);
}

// Steps shared by HP and SP: a gain capped at the missing amount, then the sum kept
// inside 0..max. Gives the delta actually asked for after the cap.
int32_t AddCapped(int32_t& value, int32_t max, int32_t delta) {
    if (delta > 0 && delta > max - value) delta = max - value;
    // Summed in 64 bits so that a huge loss cannot wrap. Losses are not capped: value 10 with
    // delta -30 ends at 0 but still returns -30.
    const int64_t sum = static_cast<int64_t>(value) + delta;
    value = static_cast<int32_t>(sum < 0 ? 0 : sum > max ? max : sum);
    return delta;
}

}  // namespace

void StartHpGaugeOf(cChara& chara, int32_t delta) {
    StartGauge(chara.m_HpGauge, chara.m_nHp, chara.m_Def.m_nMaxHp, delta);
}

void StartSpGaugeOf(cChara& chara, int32_t delta) {
    StartGauge(chara.m_SpGauge, chara.m_nSp, chara.m_Def.m_nMaxSp, delta);
}

int AddHpOf(cChara& chara, int32_t delta, int bForce, int bGauge) {
    // Only losses and zero changes stop here; an invincible character can still gain HP.
    if (!bForce && delta <= 0 && chara.m_Def.m_byInvincible != 0) return 0;
    delta = AddCapped(chara.m_nHp, chara.m_Def.m_nMaxHp, delta);
    if (chara.m_nHp <= 0) {
        chara.m_nHp = 0;
        return 1;
    }
    if (bGauge) StartHpGaugeOf(chara, delta);
    return 0;
}

int AddSpOf(cChara& chara, int32_t delta, int bGauge) {
    delta = AddCapped(chara.m_nSp, chara.m_Def.m_nMaxSp, delta);
    if (chara.m_Def.m_nMaxSp <= 0) return 1;
    if (bGauge) StartSpGaugeOf(chara, delta);
    return 0;
}

// Squared because acceleration is per time twice: v = 250 at 2 steps per frame gives 2.5 / 4 =
// 0.625.
double BrakeFromStop(int16_t v) {
    return v * 0.01 / g_Stage.m_dStepsPerFrameSq;
}
