// objects/param_change.cpp
// Where a command that starts takes the pending changes of its flow, and the hero's
// system commands those of the hero.
#include "objects/param_change.h"

#include "content/command_def.h"
#include "objects/chara.h"
#include "objects/flow.h"
#include "objects/param_ranges.h"
#include "objects/play_services.h"
#include "objects/status_operators.h"
#include "records/project_switches.h"
#include "shell/checked_access.h"

namespace {

// The operand of an entry; false when its variable does not exist (number 0 of the
// common and stage banks is never a source).
bool ChangeOperand(const std::vector<int32_t>& entry, cChara* lpActor, int32_t* x) {
    const int32_t n = CheckedAt(entry, 4);
    const std::vector<int32_t>* lpBank = nullptr;
    int32_t nFirst = 1;
    switch (CheckedAt(entry, 3)) {
        case 0:
            lpBank = &CommonVariables();
            break;
        case 1:
            lpBank = g_lpPlayScene ? &g_lpPlayScene->m_vStageVar : nullptr;
            break;
        case 2:
            lpBank = lpActor ? &lpActor->m_vVar : nullptr;
            nFirst = 0;
            break;
        default:
            break;
    }
    if (!lpBank || n < nFirst || n >= static_cast<int32_t>(lpBank->size())) return false;
    *x = (*lpBank)[static_cast<size_t>(n)];
    return true;
}

}  // namespace

void ApplyParamChange(cCommandDef& cmd, const std::vector<int32_t>& entry, cChara* lpActor) {
    const int32_t k = cmd.m_byType + (cmd.m_bSystemCommand ? 15 : 0);
    if (k < 0 || k >= kParamRangeKinds || CheckedAt(entry, 0) != k) return;
    ParamSetter put = ParamSetterTable[k];
    if (!put) return;
    // Kinds with a setter but no parameters (3, 4 and 7) would only reach a bad index.
    if (static_cast<size_t>(k) >= CommandParamRangeTable.size() || CommandParamRangeTable[k].empty()) return;
    const int32_t index = CheckedAt(entry, 1);
    int32_t v = 0;
    ParamGetterTable[k](&v, index, cmd);
    int32_t x = 0;
    if (!ChangeOperand(entry, lpActor, &x)) return;
    int32_t lo = 0, hi = 0;
    CommandParamRangeOf(cmd, k, index, &lo, &hi);
    ApplyOperatorInt(&v, x, CheckedAt(entry, 2), lo, hi);
    put(v, index, cmd);
}

void ApplyParamChanges(cCommandDef& cmd, cChara* lpActor, cFlow* lpFlow) {
    if (!lpFlow) return;
    for (const std::vector<int32_t>& entry : lpFlow->m_lstParamChange) ApplyParamChange(cmd, entry, lpActor);
}

void ApplyHeroParamChanges(cCommandDef& cmd, cChara& hero, const ParamChangeList& changes) {
    for (const std::vector<int32_t>& entry : changes) ApplyParamChange(cmd, entry, &hero);
}
