// play/play_rules.cpp
// The play rules the frame relies on: the condition lists of blocks, characters,
// items and flows (with their latches) and the evaluator objects call as well, the
// pause key, the play time and the time limit.
#include <algorithm>

#include "content/block_def.h"
#include "content/condition_def.h"
#include "content/flow_def.h"
#include "objects/chara.h"
#include "objects/conditions.h"
#include "objects/flow.h"
#include "objects/item_object.h"
#include "objects/stage_chara.h"
#include "objects/object_search.h"
#include "platform/keyboard.h"
#include "play/play_scene.h"
#include "records/project_switches.h"
#include "shell/checked_access.h"
#include "shell/frame_timing.h"

// Decides which objects are active in the running stage and keeps the play time and the time
// limit. The constructor publishes the scene through two global pointers. The block, flow,
// character and item checks hand their list, mode and latch to CheckConditions, which reaches
// EvalCondition through EvalConditionList. UpdateAppearance builds on the character and item
// checks, and its passes depend on their order. The two tick methods count calls, not elapsed
// time.
cPlayScene::cPlayScene() : m_BlockCharaWatch(g_CharaList, m_BlockCharas) {
    g_lpPlayScene = this;
    g_lpBlockConditionSource = this;
}

// The hero is tried first, so it wins over a stage character with the same id. The pointer refers
// into the live list and must not be kept past the character's removal.
cChara* cPlayScene::FindCharaById(int32_t nId) {
    cChara* lpHero = Hero();
    if (lpHero && lpHero->m_nId == nId) return lpHero;
    for (cStageChara& c : g_CharaList)
        if (c.m_nId == nId) return &c;
    return nullptr;
}

// Kinds 1 and 2 ignore the context. Kinds 3 to 7 need one and fail without it, as does an unknown
// kind.
int cPlayScene::EvalCondition(cConditionDef& cond, cChara* lpContext) {
    switch (cond.m_byKind) {
        case 1:
            return CompareByOperator(CheckedAt(CommonVariables(), cond.m_nVarIndex), cond.m_byCompare,
                                     cond.m_nValue);
        case 2:
            return CompareByOperator(CheckedAt(m_vStageVar, cond.m_nVarIndex), cond.m_byCompare,
                                     cond.m_nValue);
        case 3:
            if (!lpContext) return 0;
            return CompareByOperator(CheckedAt(lpContext->m_vVar, cond.m_nVarIndex), cond.m_byCompare,
                                     cond.m_nValue);
        case 4:
            return lpContext && TestStatusCondition(cond, *lpContext) ? 1 : 0;
        case 5:
            return lpContext && lpContext->TestStatusCondition2(cond) ? 1 : 0;
        case 6:
            return lpContext && lpContext->TestStatusCondition3(cond) ? 1 : 0;
        case 7:
            return lpContext && lpContext->TestDistanceCondition(cond) ? 1 : 0;
        default:
            return 0;
    }
}

// Both modes stop at the first condition that settles the answer, so later ones may not be
// evaluated.
int cPlayScene::EvalConditionList(std::vector<cConditionDef>& list, int nMode, cChara* lpContext) {
    if (nMode == 0) {
        for (cConditionDef& c : list)
            if (!EvalCondition(c, lpContext)) return 0;
        return 1;
    }
    if (nMode == 1) {
        for (cConditionDef& c : list)
            if (EvalCondition(c, lpContext)) return 1;
        return 0;
    }
    return 0;
}

int cPlayScene::CheckConditions(std::vector<cConditionDef>& list, int nMode, int bLatchMode,
                                uint8_t& byLatched, cChara* lpContext) {
    // Tested before the mode, because an empty list would fail in mode 1.
    if (list.empty()) return 1;
    if (bLatchMode && byLatched) return 1;
    if (!EvalConditionList(list, nMode, lpContext)) return 0;
    // Set whether or not the latch mode is on, but read only when it is. With it on, a list that
    // held once keeps answering 1 after its conditions turn false; nothing here clears it.
    byLatched = 1;
    return 1;
}

int cPlayScene::CheckBlockConditions(const cBlockDef& block, uint8_t& byLatch) {
    // The block's list belongs to the map cell's own copy; the evaluator writes kind
    // 4's operand into it.
    cBlockDef& cell = const_cast<cBlockDef&>(block);
    return CheckConditions(cell.m_vCondition, cell.m_byConditionMode, cell.m_bConditionLatch, byLatch,
                           Hero());
}

int cPlayScene::CheckFlowConditions(cFlow& flow, cChara& owner) {
    cFlowDef& def = *flow.m_lpDef;
    return CheckConditions(def.m_vCondition, def.m_byConditionMode, def.m_bConditionLatch,
                           flow.m_bCondLatched, &owner);
}

int cPlayScene::CheckPauseKey() {
    // The high bit means the key is down now, so this answers 1 on each call while it is held.
    // Changing the state is left to the caller.
    if (!(GetAsyncKeyState(VK_SPACE) & 0x8000)) return 0;
    RequestSound(4);
    m_nPausedState = m_nState;
    m_nPausedSubState = m_nSubState;
    return 1;
}

void cPlayScene::TickPlayTime() {
    if (m_nPlayTime > 599998) return;
    ++m_nPlayFrames;
    // Derived from the frame total, so rounding does not build up: 1, 2 and 3 frames give 1, 3 and
    // 5. Frame 360000 gives 600000, which is capped at 599999, and the test at the top then stops
    // both counters.
    const int64_t t = static_cast<int64_t>(m_nPlayFrames) * 100 / 60;
    m_nPlayTime = t > 599999 ? 599999 : static_cast<int32_t>(t);
}

int cPlayScene::TickTimeLimit(int nDelta) {
    if (m_bNoTimeLimit) return 0;
    if (!FrameSkipCount(1, 60)) return 0;
    // A negative nDelta counts down: 1 with -1 reaches 0 and reports the time-out. A gain is
    // capped, so 995 with 10 gives 999.
    m_nTime += nDelta;
    if (m_nTime > 999) {
        m_nTime = 999;
        return 0;
    }
    if (m_nTime <= 0) {
        m_nTime = 0;
        return 1;
    }
    return 0;
}

int cPlayScene::CheckCharaConditions(cChara& chara) {
    cCharaDef& def = chara.m_Def;
    return CheckConditions(def.m_vCondition, def.m_byConditionMode, def.m_bConditionLatch, chara.m_byFlag,
                           &chara);
}

// The hero is the context, so without a hero conditions of kinds 3 to 7 fail unless the latch
// already holds.
int cPlayScene::CheckItemConditions(cItemObject& item) {
    cItemDef& def = item.m_Def;
    return CheckConditions(def.m_vCondition, def.m_byConditionMode, def.m_bConditionLatch, item.m_byFlag,
                           Hero());
}

void cPlayScene::UpdateAppearance() {
    if (cChara* lpHero = Hero()) lpHero->m_bActive = lpHero->m_bOnScreen = 1;
    // The switches are rebuilt from nothing on each call, so a group stays on only while an active
    // character raises it again.
    std::fill(m_vGroupSwitch.begin(), m_vGroupSwitch.end(), 0);
    for (cStageChara& c : g_CharaList) {
        if (CheckCharaConditions(c)) {
            c.m_bActive = 1;
            c.m_bOnScreen = c.IsOnScreen() ? 1 : 0;
            c.CheckRange(m_vGroupSwitch);
        } else {
            c.m_bActive = c.m_bOnScreen = 0;
        }
    }
    // This needs its own pass: a character may depend on a switch raised by one further down the
    // list, so all switches must be settled first.
    for (cStageChara& c : g_CharaList) c.m_bTakesPart = c.m_bActive && c.IsActive(m_vGroupSwitch) ? 1 : 0;
    for (cItemObject& item : g_ItemList) {
        if (CheckItemConditions(item)) {
            item.m_bActive = 1;
            item.m_bOnScreen = item.IsOnScreen() ? 1 : 0;
        } else {
            item.m_bActive = item.m_bOnScreen = 0;
        }
    }
    // Shots have no conditions here, so each one is active and only its on-screen flag varies.
    for (cShot& shot : m_lShot) {
        shot.m_bActive = 1;
        shot.m_bOnScreen = shot.IsOnScreen() ? 1 : 0;
    }
}
