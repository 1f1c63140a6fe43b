// objects/param_change.h
// The pending parameter changes of the arrange command: each is a copy of that
// command's parameters ([0] the kind it applies to, [1] the parameter index, [2] the
// assignment operator, [3] the operand source: 0 common, 1 stage, 2 character
// variable, [4] the variable number), applied to the next commands of that kind.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

class cChara;
class cCommandDef;
class cFlow;

using ParamChangeList = std::list<std::vector<int32_t>>;

// Applies one entry to cmd when it names cmd's kind: the parameter combined with the
// variable, kept in its range and written back. lpActor's variables serve source 2.
void ApplyParamChange(cCommandDef& cmd, const std::vector<int32_t>& entry, cChara* lpActor);
// Applies the flow's pending changes to the command in queuing order; nothing for a
// null flow.
void ApplyParamChanges(cCommandDef& cmd, cChara* lpActor, cFlow* lpFlow);
// Applies the hero's pending changes (its own list) to one of its system commands.
void ApplyHeroParamChanges(cCommandDef& cmd, cChara& hero, const ParamChangeList& changes);
