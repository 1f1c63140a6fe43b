// content/param_desc.h
// A parameter descriptor: the editor's name of a numeric parameter with the range it
// allows and its default. Tables of them are constant data (shot formations and
// trajectories, character and screen effects), so the type is a literal one.
#pragma once

#include <cstdint>

struct cParamDesc {
    const char* lpszName = "";
    int16_t nMin = 0;
    int16_t nMax = 0;
    int16_t nDefault = 0;

    constexpr cParamDesc() = default;
    // A null name gives the empty name of a blank descriptor.
    constexpr cParamDesc(const char* name, int16_t min, int16_t max, int16_t def)
        : lpszName(name ? name : ""), nMin(min), nMax(max), nDefault(def) {}
};
