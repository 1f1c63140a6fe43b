// objects/operands.cpp
#include "objects/operands.h"

#include <algorithm>

#include "content/stage_data.h"
#include "objects/chara.h"
#include "objects/play_services.h"
#include "objects/motion.h"
#include "records/project_switches.h"
#include "shell/checked_access.h"

namespace {

// nBytes must match the size of the field behind p, because the untyped pointer no longer carries
// it. lo and hi are the limits that belong to the value.
STATUSPLACE Place(void* p, int32_t nBytes, int32_t lo, int32_t hi) {
    return {{p, nBytes}, lo, hi};
}

}  // namespace

// Gives the address, width and range of a live field, so one lookup can serve reading as well as
// writing. nVar matters only for STATUS_VAR. On an unknown status the result is false and lpPlace
// is not written. The place points into the character and must not outlive it.
bool StatusPlace(cChara& c, int32_t n, int32_t nVar, STATUSPLACE* lpPlace) {
    cCharaDef& d = c.m_Def;
    switch (n) {
        case STATUS_VAR:
            *lpPlace = Place(&CheckedAt(c.m_vVar, nVar), 4, -999999, 999999);
            return true;
        case STATUS_HP:
            *lpPlace = Place(&c.m_nHp, 4, 0, 999999);
            return true;
        case STATUS_SP:
            *lpPlace = Place(&c.m_nSp, 4, 0, 999999);
            return true;
        case STATUS_MAX_HP:
            *lpPlace = Place(&d.m_nMaxHp, 4, 0, 999999);
            return true;
        case STATUS_MAX_SP:
            *lpPlace = Place(&d.m_nMaxSp, 4, 0, 999999);
            return true;
        // The fields of the definition differ in width: this one takes 1 byte, the mark 2 and the
        // power 4. A field that changes its type needs its width changed here too.
        case STATUS_CHARA_ID:
            *lpPlace = Place(&d.m_byCharaId, 1, 0, 99);
            return true;
        case STATUS_Z:
            *lpPlace = Place(&d.m_chZ, 1, 0, 7);
            return true;
        case STATUS_MARK:
            *lpPlace = Place(&d.m_nMark, 2, 0, 119);
            return true;
        case STATUS_SIGHT:
            *lpPlace = Place(&d.m_chSight, 1, 0, 40);
            return true;
        case STATUS_POWER:
            *lpPlace = Place(&d.m_nPower, 4, -999999, 999999);
            return true;
        case STATUS_IMPACT:
            *lpPlace = Place(&d.m_chImpact, 1, -20, 20);
            return true;
        case STATUS_DEFENCE:
            *lpPlace = Place(&d.m_nDefence, 4, 0, 999999);
            return true;
        case STATUS_IMPACT_RESIST:
            *lpPlace = Place(&d.m_chImpactResist, 1, 0, 20);
            return true;
        case STATUS_STOP:
            *lpPlace = Place(&d.m_nStop, 2, 0, 200);
            return true;
        case STATUS_SCORE:
            *lpPlace = Place(&d.m_nScore, 4, -999999, 999999);
            return true;
        default:
            return false;
    }
}

// The counterpart of StatusPlace for values that belong to no character. Only the time needs a
// running play scene; scroll speeds, score and lives are reached without one.
bool SystemPlace(int32_t n, STATUSPLACE* lpPlace) {
    switch (n) {
        case SYSTEM_TIME:
            if (!g_lpPlayScene) return false;
            *lpPlace = Place(&g_lpPlayScene->m_nTime, 4, 0, 999);
            return true;
        case SYSTEM_SCROLL_X:
            *lpPlace = Place(&g_Stage.m_nAutoScrollSpeedX, 4, -480, 480);
            return true;
        case SYSTEM_SCROLL_Y:
            *lpPlace = Place(&g_Stage.m_nAutoScrollSpeedY, 4, -480, 480);
            return true;
        case SYSTEM_SCORE:
            *lpPlace = Place(&ProgressScore(), 4, 0, 999999);
            return true;
        case SYSTEM_LIVES:
            *lpPlace = Place(&ProgressLives(), 4, 0, 99);
            return true;
        default:
            return false;
    }
}

// Bank 0 holds the common variables and bank 1 those of the running stage. Callers must expect
// null, which an unknown bank gives, as does bank 1 outside a play scene.
int32_t* VariableOf(int32_t nBank, int32_t n) {
    if (nBank == 0) return &CheckedAt(CommonVariables(), n);
    if (nBank == 1 && g_lpPlayScene) return &CheckedAt(g_lpPlayScene->m_vStageVar, n);
    return nullptr;
}

// False means that the operand has no value, and x is then not to be used. Constants, random
// numbers and variables always succeed; only a status can fail. Unknown kinds count as 0.
bool OperandValue(const OPERAND& op, cChara& chara, int32_t* x, bool bSmallerFirst) {
    switch (op.nKind) {
        case 0:
            *x = op.nConstant;
            return true;
        // bSmallerFirst puts the limits in order, so 10 and 3 are drawn as 3 to 10; without it
        // they are passed on as set.
        case 1:
            *x = bSmallerFirst
                     ? RandRange(std::min(op.nRandMin, op.nRandMax), std::max(op.nRandMin, op.nRandMax))
                     : RandRange(op.nRandMin, op.nRandMax);
            return true;
        case 2:
            break;
        case 3: {
            // A bank that cannot be reached reads as 0 and still counts as a value.
            const int32_t* v = VariableOf(op.nBank, op.nIndex);
            *x = v ? *v : 0;
            return true;
        }
        default:
            *x = 0;
            return true;
    }
    STATUSPLACE place;
    if (op.nObject == OBJECT_SYSTEM) {
        // Success for SYSTEM_TIME implies a play scene, which is why the time limit test below can
        // use g_lpPlayScene without checking it.
        if (!SystemPlace(op.nStatus, &place)) return false;
        *x = place.Read();
        // No time limit reads as 0 time, unlimited lives as 0 lives.
        if (op.nStatus == SYSTEM_TIME && g_lpPlayScene->m_bNoTimeLimit) *x = 0;
        if (op.nStatus == SYSTEM_LIVES && *x == 999999) *x = 0;
        return true;
    }
    cChara* lpOwner = op.nObject == OBJECT_SELF     ? &chara
                      : op.nObject == OBJECT_TARGET ? chara.m_lpTarget
                                                    : nullptr;
    // Fails for a missing target, for an object that is neither self nor target, and for an
    // unknown status.
    if (!lpOwner || !StatusPlace(*lpOwner, op.nStatus, op.nIndex, &place)) return false;
    // Sight can be read only from characters of side 0.
    if (op.nStatus == STATUS_SIGHT && lpOwner->m_nSide != 0) return false;
    *x = place.Read();
    // Reading this status also writes to the owner: its brake is recomputed from the value, in
    // step units. A stop of 120, that is 1.2 dots per frame per frame, is converted and stored
    // even if the caller only compares the number.
    if (op.nStatus == STATUS_STOP) lpOwner->m_dBrake = AccelToStepUnits(static_cast<int16_t>(*x));
    return true;
}
