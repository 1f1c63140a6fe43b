// objects/object_search.cpp
#include "objects/object_search.h"

#include <cstdlib>

#include "content/stage_data.h"
#include "shell/checked_access.h"

// Divisibility goes by the magnitude of v: -6 against 4 leaves 2, so operator 6 fails and 7
// passes. The test of e against 0 must come first, since it guards the division.
bool CompareByOperator(int32_t v, int32_t nOp, int32_t e) {
    // |v| % e at 64 bits: INT_MIN and e = -1 are ordinary values here.
    const int64_t a = std::llabs(static_cast<int64_t>(v));
    switch (nOp) {
        case 0:
            return v == e;
        case 1:
            return v != e;
        case 2:
            return v >= e;
        case 3:
            return v <= e;
        case 4:
            return v > e;
        case 5:
            return v < e;
        case 6:
            return e == 0 || a % e == 0;
        case 7:
            return e != 0 && a % e != 0;
        default:
            return false;
    }
}

// The set conditions must all hold. The variable is looked up only when bByVar is set, so nVar has
// no meaning without it; likewise nCharaId and nExcludeId count only with their flags.
bool PassesFilter(const cChara& c, const OBJECTFILTER& filter) {
    if (c.m_bDying) return false;
    if (filter.bById && c.m_Def.m_byCharaId != filter.nCharaId) return false;
    if (filter.bByVar && !CompareByOperator(CheckedAt(c.m_vVar, filter.nVar), filter.nOp, filter.nValue))
        return false;
    if (filter.bExcludeId && c.m_nId == filter.nExcludeId) return false;
    if (filter.bExcludeInvincible1 && c.m_Def.m_byInvincible == 1) return false;
    if (filter.bExcludeInvincible2 && c.m_Def.m_byInvincible == 2) return false;
    if (filter.bExcludeBlockChara && c.m_Def.m_bBlockChara) return false;
    return true;
}

int NearestDefaultMode() {
    return g_Stage.m_bHitOnScreenOnly ? 2 : 0;
}
