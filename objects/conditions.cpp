// objects/conditions.cpp
#include "objects/conditions.h"

#include <cmath>

#include "content/condition_def.h"
#include "content/flow_def.h"
#include "content/flow_switches.h"
#include "content/key_condition_def.h"
#include "content/stage_data.h"
#include "objects/chara.h"
#include "objects/expression.h"
#include "objects/object_search.h"
#include "objects/operands.h"
#include "objects/play_services.h"
#include "objects/status_operators.h"
#include "graphics/batch.h"
#include "graphics/blit.h"
#include "graphics/circle.h"
#include "graphics/fill.h"
#include "graphics/library_core.h"
#include "objects/graphic_ref.h"
#include "records/project_switches.h"
#include "shell/input_state.h"

// The blink of the condition areas' guides.
int32_t g_nConditionBlink = 0;

namespace {

// Compares the left side, a system value or a status of the character or its target, with the
// operand. A place that cannot be resolved makes the condition fail rather than compare with a
// default.
bool LeftStatusHolds(const cConditionDef& cond, cChara& chara, int32_t x) {
    const int32_t op = cond.m_byCompare;
    STATUSPLACE place;
    if (cond.m_byTarget == OBJECT_SYSTEM) {
        if (!SystemPlace(cond.m_byStatus, &place)) return false;
        const int32_t v = place.Read();
        // A lives value of 999999 fails the condition whatever the operator is.
        if (cond.m_byStatus == SYSTEM_LIVES && v == 999999) return false;
        int32_t right = x;
        // With the percent flag the operand is not used for system values: the right side is 0
        // brought into the range of the place.
        if (cond.m_bPercent) {
            right = 0;
            ClampValue(&right, place.nMin, place.nMax);
        }
        return CompareByOperator(v, op, right);
    }
    // Any object other than the character itself or its target gives no owner, and so does an
    // unset target; both fail the condition below.
    cChara* lpOwner = cond.m_byTarget == OBJECT_SELF     ? &chara
                      : cond.m_byTarget == OBJECT_TARGET ? chara.m_lpTarget
                                                         : nullptr;
    if (!lpOwner || !StatusPlace(*lpOwner, cond.m_byStatus, cond.m_nVarIndex, &place)) return false;
    // From here on x is not passed along: the typed comparisons get cond, whose m_nValue
    // TestStatusCondition has already set to the same operand.
    const int32_t v = place.Read();
    int32_t base = 0, lo = place.nMin, hi = place.nMax;
    // HP and SP hand over the owner's maximum as the base; the other statuses keep 0. Power
    // replaces the lower limit of its place by 0.
    if (cond.m_byStatus == STATUS_HP) base = lpOwner->m_Def.m_nMaxHp;
    if (cond.m_byStatus == STATUS_SP) base = lpOwner->m_Def.m_nMaxSp;
    if (cond.m_byStatus == STATUS_POWER) lo = 0;
    // The stored width of the status chooses the comparison, and every width other than 1 and 2
    // bytes is compared as a full integer.
    switch (place.nBytes) {
        case 1:
            return CompareStatusByte(v, base, cond, lo, hi);
        case 2:
            return CompareStatusShort(v, base, cond, lo, hi);
        default:
            return CompareStatusInt(v, base, cond, lo, hi);
    }
}

// The span arguments of the distance shapes 0-5; false for the others.
bool ShapeSpan(int32_t nShape, int32_t nDir, int32_t d, int32_t* back, int32_t* front, int32_t* bWhole,
               int32_t* bFoot, bool* bVertical) {
    // The one-sided shapes swap back and front with the facing. With d = 48, shape 1 gives back 0
    // and front 48 when facing right, but 48 and 0 when facing left; shape 2 gives the opposite.
    // Shapes 3 to 5 repeat 0 to 2 on the vertical axis and still take the swap from the left or
    // right facing.
    const bool bRight = nDir == 1;
    *bWhole = 0;
    *bFoot = nShape >= 3 ? 1 : 0;
    *bVertical = nShape >= 3;
    switch (nShape) {
        case 0:
        case 3:
            *back = *front = d;
            *bWhole = 1;
            return true;
        case 1:
        case 4:
            *back = bRight ? 0 : d;
            *front = bRight ? d : 0;
            return true;
        case 2:
        case 5:
            *back = bRight ? d : 0;
            *front = bRight ? 0 : d;
            return true;
        default:
            return false;
    }
}

// The guides keep their palette colour in 8-bit colour when the project says so.
bool GuideColourFixed() {
    return g_nBpp == 8 && FixedGuideColorSwitch();
}

// The work surface of large circles: 129 x 129 dots.
constexpr int kCircleWorkSlot = 68;
constexpr int kCircleWorkSlotStretched = 67;
constexpr int kCircleWorkRadius = 64;

}  // namespace

// Works out the right side first, whatever its source, then picks the left side by type: 0 a
// status or system value, 1 a variable. Other left types fail.
bool TestStatusCondition(cConditionDef& cond, cChara& chara) {
    OPERAND operand;
    operand.nKind = cond.m_byRightType;
    operand.nConstant = cond.m_nValue;
    operand.nRandMin = cond.m_nRandMin;
    operand.nRandMax = cond.m_nRandMax;
    operand.nObject = cond.m_byRightTarget;
    operand.nStatus = cond.m_byRightStatus;
    operand.nBank = cond.m_byRightBank;
    operand.nIndex = cond.m_nRightIndex;
    int32_t x = 0;
    // When no operand can be had, the condition fails and its stored constant stays as it was.
    if (!OperandValue(operand, chara, &x, false)) return false;
    // The comparisons behind LeftStatusHolds receive the condition and not x, so the result has to
    // be stored before the call. This changes the definition itself, which is why cond is not
    // const here.
    cond.m_nValue = x;
    switch (cond.m_byLeftType) {
        case 0:
            return LeftStatusHolds(cond, chara, x);
        case 1: {
            // Banks other than 0 and 1 are refused before the lookup, and an index without a
            // variable fails the condition too.
            if (cond.m_byLeftBank != 0 && cond.m_byLeftBank != 1) return false;
            const int32_t* v = VariableOf(cond.m_byLeftBank, cond.m_nVarIndex);
            if (!v) return false;
            // As with system values, the percent flag replaces the operand by 0.
            return CompareByOperator(*v, cond.m_byCompare, cond.m_bPercent ? 0 : x);
        }
        default:
            return false;
    }
}

// Compares a switch of the stage or of a character definition with a constant. The constant comes
// from m_nVarIndex, the field that holds a variable's index in the kind 4 conditions.
bool cChara::TestStatusCondition2(const cConditionDef& cond) {
    int32_t v = 0;
    if (cond.m_byTarget == OBJECT_SYSTEM) {
        if (cond.m_byStatus == 0)
            v = g_Stage.m_bAutoScrollX;
        else if (cond.m_byStatus == 1)
            v = g_Stage.m_bAutoScrollY;
        else
            return false;
        return CompareByOperator(v, cond.m_byCompare, cond.m_nVarIndex);
    }
    // Every target value except OBJECT_TARGET means the character itself, so only a missing target
    // can fail here.
    const cChara* c = cond.m_byTarget == OBJECT_TARGET ? m_lpTarget : this;
    if (!c) return false;
    const cCharaDef& d = c->m_Def;
    switch (cond.m_byStatus) {
        case 1:
            v = d.m_bTransparent;
            break;
        case 2:
            v = d.m_bFacingFixed;
            break;
        case 3:
            v = d.m_byFlying;
            break;
        case 4:
            v = d.m_byInvincible;
            break;
        case 5:
            v = d.m_chScale;
            break;
        case 6:
            v = d.m_bScrollSync;
            break;
        default:
            return false;
    }
    return CompareByOperator(v, cond.m_byCompare, cond.m_nVarIndex);
}

// Answers yes or no questions about a character's state; the compare field serves only to invert
// the answer.
bool cChara::TestStatusCondition3(const cConditionDef& cond) {
    const cChara* c = cond.m_byTarget == OBJECT_TARGET ? m_lpTarget : this;
    if (!c) return false;
    bool b = false;
    switch (cond.m_byStatus) {
        case 0:
            b = c->m_nDir == 0;
            break;
        case 1:
            b = c->m_nDir == 1;
            break;
        case 2:
            // Standing means not flying and either riding or being neither airborne nor jumping.
            // Riding therefore counts as footing even while the airborne or jumping flag is set.
            b = c->m_Def.m_byFlying == 0 && (c->m_bRiding || (!c->m_bAirborne && !c->m_bJumping));
            break;
        case 3:
            // Side 0 is asked for its screen state now, while the other sides use the stored flag.
            b = c->m_nSide == 0 ? c->IsOnScreen() : c->m_bOnScreen != 0;
            break;
        default:
            return false;
    }
    // Only the value 1 inverts. A missing target or an unknown status has returned false before
    // this, so inversion does not turn those into true.
    return cond.m_byCompare == 1 ? !b : b;
}

bool cChara::TestDistanceCondition(const cConditionDef& cond) {
    // The distance is stored as 16-dot units plus a rest: a value of 3 with a rest of 5 is 53
    // dots.
    const int32_t d = cond.m_nValue * 16 + cond.m_nRightIndex;
    const cChara* lpOther = nullptr;
    if (cond.m_byTarget == 0)
        lpOther = g_lpPlayScene ? g_lpPlayScene->Hero() : nullptr;
    else if (cond.m_byTarget == 1)
        lpOther = m_lpTarget;
    // Without a hero or target the result is false even for the inverted comparison.
    if (!lpOther) return false;
    bool bInside = false;
    int32_t back = 0, front = 0, bWhole = 0, bFoot = 0;
    bool bVertical = false;
    if (ShapeSpan(cond.m_byShape, m_nDir, d, &back, &front, &bWhole, &bFoot, &bVertical)) {
        // Refreshes this character's rectangle only; the other character's is used as it stands.
        UpdateScreenRect();
        if (bVertical)
            bInside = SpanOverlaps(m_rcScreen[1], m_nHeight, lpOther->m_rcScreen[1], lpOther->m_rcScreen[3],
                                   lpOther->m_nCellOffY, back, front, bWhole, bFoot, *lpOther);
        else
            bInside = SpanOverlaps(m_rcScreen[0], m_nWidth, lpOther->m_rcScreen[0], lpOther->m_rcScreen[2],
                                   lpOther->m_nCellOffX, back, front, bWhole, bFoot, *lpOther);
    } else if (cond.m_byShape == 6) {
        // Shape 6 is a circle around the middle of the hit box, measured to the middle of the
        // other's hit box. Offsets of 30 and 40 dots are 50 apart, which lies inside a distance of
        // 53.
        const double dx = (lpOther->m_dX + (lpOther->m_nHitWidth >> 1)) - (m_dX + (m_nHitWidth >> 1));
        const double dy = (lpOther->m_dY + (lpOther->m_nHitHeight >> 1)) - (m_dY + (m_nHitHeight >> 1));
        bInside = d >= std::sqrt(dx * dx + dy * dy);
    }
    if (cond.m_byCompare == 0) return bInside;
    // A shape above 6 leaves bInside false, so it holds under this inverted comparison.
    if (cond.m_byCompare == 1) return !bInside;
    return false;
}

// Counts matching and mismatching slots and lets the mode judge the counts. A slot wants its input
// held (1) or not held (2).
bool TestKeyCondition(const cInputState& input, const cKeyConditionDef& keyCond) {
    int32_t nMatches = 0, nMismatches = 0;
    for (int32_t slot = 0; slot < kKeySlotCount && slot < static_cast<int32_t>(keyCond.m_vKey.size());
         ++slot) {
        const uint8_t key = keyCond.m_vKey[slot];
        // Slots set to 0 are not tested and count on neither side. If all are 0, mode 0 holds and
        // modes 1 and 2 fail.
        if (key == 0) continue;
        const auto& lists = slot < kDirPatterns ? input.m_vecDirEvents : input.m_vecButtonEvents;
        // Direction patterns fill the first kDirPatterns slots; the button slots after them are
        // shifted back to index their own list from 0.
        const size_t n = static_cast<size_t>(slot < kDirPatterns ? slot : slot - kDirPatterns);
        // The front of a list is its newest event. A missing or empty list counts as not held,
        // which satisfies a slot that wants 2.
        const bool bHeld = n < lists.size() && !lists[n].empty() && lists[n].front().bState != 0;
        if ((key == 1 && bHeld) || (key == 2 && !bHeld)) {
            ++nMatches;
            // One match settles mode 1; mode 2 has to go on, since a second match makes it fail.
            if (keyCond.m_byMode == 1) break;
        } else {
            ++nMismatches;
        }
    }
    switch (keyCond.m_byMode) {
        case 0:
            return nMismatches == 0;
        case 1:
            return nMatches >= 1;
        case 2:
            return nMatches == 1;
        default:
            return false;
    }
}

// The lowest held pattern wins. The result 0 stands both for pattern 0 being held and for nothing
// held.
int32_t FirstHeldDirectionPattern(const cInputState& input) {
    for (int32_t p = 0; p < kDirPatterns && p < static_cast<int32_t>(input.m_vecDirEvents.size()); ++p) {
        const auto& list = input.m_vecDirEvents[static_cast<size_t>(p)];
        if (!list.empty() && list.front().bState != 0) return p;
    }
    return 0;
}

int cChara::DrawConditionArea(DDSURFACEDATA* dst, const cConditionDef& cond, int32_t blink) {
    // In a distance condition the left type governs the display: 0 hides the area and 2 shows it
    // only when g_bFromEditor is set.
    if (cond.m_byLeftType == 0 || (cond.m_byLeftType == 2 && !g_bFromEditor)) return 0;
    // The right-hand fields add two more display rules: type 0 needs an active character, and
    // target 0 hides the area together with a hidden or transparent character.
    if (!cond.m_byRightType && !m_bActive) return 0;
    if (!cond.m_byRightTarget && (m_bHideNow || m_Def.m_bTransparent)) return 0;
    // Each status value owns four neighbouring palette colours, and the blink of 0 to 31 divided
    // by 8 walks through them. Status 2 runs from 216 to 219.
    DWORD colour = 208 + 4 * static_cast<DWORD>(static_cast<uint8_t>(cond.m_byStatus));
    if (!GuideColourFixed()) colour += static_cast<DWORD>(blink >> 3);
    const int32_t d = cond.m_nValue * 16 + cond.m_nRightIndex;
    int32_t back = 0, front = 0, bWhole = 0, bFoot = 0;
    bool bVertical = false;
    // Uses the same spans as TestDistanceCondition, so the two lines mark the limits that the test
    // measures; they cross the whole 640 by 480 screen.
    if (ShapeSpan(cond.m_byShape, m_nDir, d, &back, &front, &bWhole, &bFoot, &bVertical)) {
        int32_t lo = 0, hi = 0;
        if (bVertical) {
            ConditionSpan(&lo, &hi, m_rcScreen[1], m_nHeight, back, front, bWhole);
            DDFillRect(dst, 0, lo, 640, 1, colour);
            DDFillRect(dst, 0, hi, 640, 1, colour);
        } else {
            ConditionSpan(&lo, &hi, m_rcScreen[0], m_nWidth, back, front, bWhole);
            DDFillRect(dst, lo, 0, 1, 480, colour);
            DDFillRect(dst, hi, 0, 1, 480, colour);
        }
        return 1;
    }
    if (cond.m_byShape != 6) return 0;
    const int32_t cx = m_rcScreen[0] + m_nWidth / 2;
    const int32_t cy = m_rcScreen[1] + m_nHeight / 2;
    // With a Direct3D device, or up to a radius of 64, the circle is drawn directly at its true
    // size.
    if (lpDevice || d <= kCircleWorkRadius) {
        DDCircle(dst, cx, cy, d, colour);
        return 1;
    }
    // A large circle is drawn small and stretched with its colour key.
    DDSURFACEDATA* lpWork = SystemSurface(VideoStretchSetting() ? kCircleWorkSlotStretched : kCircleWorkSlot);
    if (!lpWork) return 0;
    const int32_t size = 2 * kCircleWorkRadius + 1;
    // The surface is cleared to 0 first, so that only the circle's outline remains after the keyed
    // stretch. For d = 100 the 129-dot square becomes 200 by 200 dots, placed 100 dots left of and
    // above the centre.
    DDFillRect(lpWork, 0, 0, size, size, 0);
    DDCircle(lpWork, kCircleWorkRadius, kCircleWorkRadius, kCircleWorkRadius, colour);
    DDBlt(dst, cx - d, cy - d, 2 * d, 2 * d, lpWork, 0, 0, size, size, 1);
    return 1;
}

void DrawConditionAreas(DDSURFACEDATA* dst) {
    // The counter moves once per call, even without a scene, and returns to 0 after 31.
    if (!GuideColourFixed()) g_nConditionBlink = g_nConditionBlink >= 31 ? 0 : g_nConditionBlink + 1;
    if (!g_lpPlayScene) return;
    auto shown = [](const cChara* c) { return c && !c->m_bDying && c->IsOnScreen(); };
    DDBeginFillBatch();
    for (auto& group : g_lpPlayScene->m_vCharaGroup) {
        for (cChara* c : group) {
            // A latched definition stops showing its areas once the character's flag is set.
            if (!shown(c) || (c->m_Def.m_bConditionLatch && c->m_byFlag)) continue;
            for (const cConditionDef& cond : c->m_Def.m_vCondition)
                if (cond.m_byKind == 7) c->DrawConditionArea(dst, cond, g_nConditionBlink);
        }
    }
    DDFlushFillBatch();
    // The areas of the flows go into a second batch, flushed after the characters' own. Here the
    // latch belongs to each flow, so one flow can be skipped while the next is still shown.
    DDBeginFillBatch();
    for (auto& group : g_lpPlayScene->m_vCharaGroup) {
        for (cChara* c : group) {
            if (!shown(c)) continue;
            for (const cFlowDef& flow : c->m_Def.m_vFlow) {
                if (flow.m_bConditionLatch && c->m_byFlag) continue;
                for (const cConditionDef& cond : flow.m_vCondition)
                    if (cond.m_byKind == 7) c->DrawConditionArea(dst, cond, g_nConditionBlink);
            }
        }
    }
    DDFlushFillBatch();
}
