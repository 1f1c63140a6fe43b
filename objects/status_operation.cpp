// objects/status_operation.cpp
// Parameters: [0] target kind (0 status or system value, 1 variable), [1] bank and
// [2] number of a variable target (also the character variable of status 0), [3]
// object (0 self, 1 target, 2 system), [4] status or system index, [5] operator,
// [6]-[13] the operand (kind, constant, random bounds, bank, number, object, status),
// [14] percent switch (low byte), [15] percent base of HP and SP (0 none, 1 maximum,
// 2 current), [16] gauge switch, [17] respect invincibility.
#include "objects/status_operation.h"

#include "content/command_def.h"
#include "content/stage_data.h"
#include "objects/chara.h"
#include "objects/operands.h"
#include "objects/play_services.h"
#include "objects/motion.h"
#include "objects/status_operators.h"
#include "shell/checked_access.h"

namespace {

void ChangeSystemValue(int32_t n, int32_t x, int32_t op, bool bPercent) {
    STATUSPLACE place;
    if (!SystemPlace(n, &place)) return;
    int32_t& v = *static_cast<int32_t*>(place.p);
    if (n == SYSTEM_LIVES && v == 999999) return;
    if (bPercent) x = PercentOf(x, v);
    ApplyOperatorInt(&v, x, op, place.nMin, place.nMax);
    if (n == SYSTEM_SCROLL_X) g_lpPlayScene->m_ScrollX.SetAutoScroll(g_Stage.m_bAutoScrollX, v);
    if (n == SYSTEM_SCROLL_Y) g_lpPlayScene->m_ScrollY.SetAutoScroll(g_Stage.m_bAutoScrollY, v);
}

// HP or SP: the new value computed apart, then applied as a change so that the gauge
// and the end of HP follow the character's own rules (invincibility does not stop it).
void ChangeHpOrSp(cChara& c, int32_t n, int32_t x, int32_t op, int32_t nBase, int32_t bGauge) {
    const bool bHp = n == STATUS_HP;
    const int32_t now = bHp ? c.m_nHp : c.m_nSp;
    const int32_t max = bHp ? c.m_Def.m_nMaxHp : c.m_Def.m_nMaxSp;
    if (nBase == 1) x = PercentOf(x, max);
    if (nBase == 2) x = PercentOf(x, now);
    int32_t t = now;
    ApplyOperatorInt(&t, x, op, 0, 999999);
    if (bHp)
        c.AddHp(t - now, 1, bGauge);
    else
        c.AddSp(t - now, bGauge);
}

}  // namespace

int CmdStatusOperation(cChara* lpChara, cCommandDef* lpCmd) {
    if (!lpChara || !lpCmd) return 0;
    auto param = [lpCmd](int n) { return CheckedAt(lpCmd->m_vParam, n); };
    OPERAND operand;
    operand.nKind = param(6);
    operand.nConstant = param(7);
    operand.nRandMin = param(8);
    operand.nRandMax = param(9);
    operand.nBank = param(10);
    operand.nIndex = param(11);
    operand.nObject = param(12);
    operand.nStatus = param(13);
    int32_t x = 0;
    if (!OperandValue(operand, *lpChara, &x, true)) return 0;
    const int32_t op = param(5);
    const bool bPercent = (param(14) & 0xFF) != 0;

    if (param(0) == 1) {
        int32_t* v = VariableOf(param(1), param(2));
        if (!v || (param(1) != 0 && param(1) != 1)) return 0;
        if (bPercent) x = PercentOf(x, *v);
        ApplyOperatorInt(v, x, op, -999999, 999999);
        return 0;
    }
    if (param(0) != 0) return 0;
    const int32_t n = param(4);
    if (param(3) == OBJECT_SYSTEM) {
        if (g_lpPlayScene) ChangeSystemValue(n, x, op, bPercent);
        return 0;
    }
    cChara* c = param(3) == OBJECT_SELF ? lpChara : param(3) == OBJECT_TARGET ? lpChara->m_lpTarget : nullptr;
    if (!c) return 0;
    if (param(17) && c->m_Def.m_byInvincible != 0) return 0;
    STATUSPLACE place;
    if (!StatusPlace(*c, n, param(2), &place)) return 0;
    switch (n) {
        case STATUS_HP:
        case STATUS_SP:
            if (param(15) < 0 || param(15) > 2) return 0;
            ChangeHpOrSp(*c, n, x, op, param(15), param(16));
            break;
        case STATUS_VAR:
        case STATUS_MAX_HP:
        case STATUS_MAX_SP: {
            int32_t& v = *static_cast<int32_t*>(place.p);
            if (bPercent) x = PercentOf(x, v);
            ApplyOperatorInt(&v, x, op, place.nMin, place.nMax);
            if (n == STATUS_MAX_HP && c->m_nHp > v) c->m_nHp = v;
            if (n == STATUS_MAX_SP && c->m_nSp > v) c->m_nSp = v;
            break;
        }
        default: {
            if (n == STATUS_SIGHT && c->m_nSide != 0) return 0;
            const int32_t v = place.Read();
            if (place.nBytes == 1) {
                if (bPercent) x = PercentOfByte(x, v);
                ApplyOperatorByte(static_cast<int8_t*>(place.p), x, op, place.nMin, place.nMax);
            } else if (place.nBytes == 2) {
                if (bPercent) x = PercentOfShort(x, v);
                ApplyOperatorShort(static_cast<int16_t*>(place.p), x, op, place.nMin, place.nMax);
            } else {
                if (bPercent) x = PercentOf(x, v);
                ApplyOperatorInt(static_cast<int32_t*>(place.p), x, op, place.nMin, place.nMax);
            }
            if (n == STATUS_SIGHT) {
                c->m_nZoom = c->m_Def.m_chSight * 16;
                if (g_lpPlayScene) g_lpPlayScene->CreateZoomSurfaces();
            }
            if (n == STATUS_STOP) c->m_dBrake = AccelToStepUnits(c->m_Def.m_nStop);
            break;
        }
    }
    if ((n == STATUS_HP || n == STATUS_MAX_HP) && c != lpChara && c->m_nHp <= 0 && g_lpPlayScene)
        g_lpPlayScene->m_bCheckStatus = 1;
    return 0;
}
