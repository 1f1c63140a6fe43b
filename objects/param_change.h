// objects/param_change.h
// The pending parameter changes of the arrange command: each is a copy of that
// command's parameters, applied to the next command that starts.
#pragma once

class cChara;
class cCommandDef;
class cFlow;

// Applies the flow's pending changes to the command in queuing order; nothing for a
// null flow.
void ApplyParamChanges(cCommandDef& cmd, cChara* lpActor, cFlow* lpFlow);
