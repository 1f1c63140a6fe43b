// content/effect_params.h
// The parameter descriptions of the character- and screen-effect kinds: name, range
// and default of each of the five parameters, indexed kind x 5 + parameter (kind 0
// has none). Reading old effect records takes defaults from them.
#pragma once

#include <cstdint>

struct cParamDesc {
    const char* lpszName;  // "" for an unused parameter
    int16_t nMin;
    int16_t nMax;
    int16_t nDefault;
};

constexpr int kCharaEffectKinds = 17;  // 0 none, 1..16
constexpr int kScrEffectKinds = 14;    // 0 none, 1..13
constexpr int kEffectParams = 5;

extern const cParamDesc CharaEffectParams[kCharaEffectKinds * kEffectParams];
extern const cParamDesc ScrEffectParams[kScrEffectKinds * kEffectParams];

// The description of parameter p of a kind; kinds and parameters out of range (they
// come from files) give the empty description.
const cParamDesc& CharaEffectParam(int32_t nKind, int32_t nParam);
const cParamDesc& ScrEffectParam(int32_t nKind, int32_t nParam);
// Entry nParam of kind nKind in a table of nPerKind entries a kind; a blank entry
// (no name, all 0) when either index lies outside the table.
const cParamDesc& ParamDescAt(const cParamDesc* table, int32_t nKinds, int32_t nPerKind, int32_t nKind,
                              int32_t nParam);
