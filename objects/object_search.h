// objects/object_search.h
// The search for a character in an object list of the running stage: the first, or
// the nearest by the screen centres, that passes a filter. Lists hold characters by
// value or by pointer; dying characters are never taken.
#pragma once

#include <cstdint>
#include <cmath>
#include <type_traits>

#include "objects/chara.h"

struct OBJECTFILTER {
    int32_t bById = 0;  // the character ID of the definition must equal nCharaId
    int32_t nCharaId = 0;
    int32_t bByVar = 0;  // character variable nVar compared with nValue by nOp (0-7)
    int32_t nVar = 0;
    int32_t nOp = 0;
    int32_t nValue = 0;
    int32_t bExcludeId = 0;  // the caller, by its m_nId
    int32_t nExcludeId = 0;
    int32_t bExcludeInvincible1 = 0;  // m_byInvincible 1
    int32_t bExcludeInvincible2 = 0;  // m_byInvincible 2 (shots pass through them)
    int32_t bExcludeBlockChara = 0;
};

// v against e by operator 0 equal, 1 not equal, 2 >=, 3 <=, 4 >, 5 <, 6 divisible
// (e = 0 passes), 7 not divisible (e = 0 fails); other operators fail.
bool CompareByOperator(int32_t v, int32_t nOp, int32_t e);
// The filter's tests on one candidate (dying characters fail).
bool PassesFilter(const cChara& c, const OBJECTFILTER& filter);

namespace object_search_detail {
template <class T>
cChara* AsChara(T& element) {
    if constexpr (std::is_pointer_v<std::remove_cvref_t<T>>)
        return element;
    else
        return &element;
}
}  // namespace object_search_detail

template <class List>
cChara* FindFirstObject(List& list, const OBJECTFILTER& filter) {
    for (auto& element : list) {
        cChara* c = object_search_detail::AsChara(element);
        if (c && PassesFilter(*c, filter)) return c;
    }
    return nullptr;
}

// Mode 0: the nearest active, on-screen candidate, else the nearest active off-screen
// one; 1: among the active ones; 2: among the active, on-screen ones; others: none.
template <class List>
cChara* FindNearestObject(double x, double y, List& list, int nMode, const OBJECTFILTER& filter) {
    auto nearest = [&](auto accepts) -> cChara* {
        cChara* lpBest = nullptr;
        double dBest = 2147483647;
        for (auto& element : list) {
            cChara* c = object_search_detail::AsChara(element);
            if (!c || !accepts(*c) || !PassesFilter(*c, filter)) continue;
            const double d = std::fabs(c->CentreX() - x) + std::fabs(c->CentreY() - y);
            if (d < dBest) {
                dBest = d;
                lpBest = c;
            }
        }
        return lpBest;
    };
    switch (nMode) {
        case 0:
            if (cChara* c = nearest([](const cChara& c) { return c.m_bActive && c.m_bOnScreen; })) return c;
            return nearest([](const cChara& c) { return c.m_bActive && !c.m_bOnScreen; });
        case 1:
            return nearest([](const cChara& c) { return c.m_bActive != 0; });
        case 2:
            return nearest([](const cChara& c) { return c.m_bActive && c.m_bOnScreen; });
        default:
            return nullptr;
    }
}

// Mode 2 when the stage hits on screen only, else mode 0; only candidates that shots
// pass through are excluded.
int NearestDefaultMode();
template <class List>
cChara* FindNearestObjectDefault(double x, double y, List& list) {
    OBJECTFILTER filter;
    filter.bExcludeInvincible2 = 1;
    return FindNearestObject(x, y, list, NearestDefaultMode(), filter);
}

template <class List>
cChara* FindNearestFromCentre(const cGameObject& self, List& list) {
    return FindNearestObjectDefault(self.CentreX(), self.CentreY(), list);
}
