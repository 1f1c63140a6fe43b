// objects/param_change.cpp
// Where a command that starts takes the pending changes of its flow. The change of
// one parameter within its range is not built yet: until it is, a pending change
// leaves the command as it is.
#include "objects/param_change.h"

void ApplyParamChanges(cCommandDef&, cChara*, cFlow*) {}
