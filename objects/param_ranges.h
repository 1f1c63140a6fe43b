// objects/param_ranges.h
// The numbered parameters that the arrange command may change, per character command
// kind (a system command's kind plus 15): their labels and ranges, built once at
// start-up, and the getter and setter of each kind that reach the parameter in the
// command's movement record, shot record or integer parameters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class cCommandDef;

class cCommandParamRange {
public:
    // A null label gives the empty string.
    void Set(const char* label, int32_t min, int32_t max);

    std::string strLabel;
    int32_t nMin = 0;
    int32_t nMax = 0;
};

constexpr int kParamRangeKinds = 40;

// One range list per kind; empty for kinds without parameters.
extern std::vector<std::vector<cCommandParamRange>> CommandParamRangeTable;

// The value of parameter index of cmd (sign-extended); an index the kind does not
// handle leaves *out as it is.
using ParamGetter = void (*)(int32_t* out, int32_t index, cCommandDef& cmd);
// Writes value into parameter index of cmd, truncated to its width; an index the kind
// does not handle writes nothing.
using ParamSetter = void (*)(int32_t value, int32_t index, cCommandDef& cmd);
// Null for kinds without parameters.
extern const ParamGetter ParamGetterTable[kParamRangeKinds];
extern const ParamSetter ParamSetterTable[kParamRangeKinds];

// Fills CommandParamRangeTable with exactly 40 kind lists.
void BuildCommandParamRanges();
// The range of parameter index of cmd of kind k: the table's, or for the formation and
// trajectory values that of the command's own formation or trajectory.
void CommandParamRangeOf(const cCommandDef& cmd, int32_t k, int32_t index, int32_t* lo, int32_t* hi);
