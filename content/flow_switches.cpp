// content/flow_switches.cpp
#include "content/flow_switches.h"

namespace {
// Holds a pointer to the installed setting or to a local word, so the getter never dereferences
// null.
int32_t s_bKeepDeletedFlows = 0;
int32_t* s_lpKeepDeletedFlows = &s_bKeepDeletedFlows;
}  // namespace

void SetKeepDeletedFlowsSource(int32_t* lpSetting) {
    s_lpKeepDeletedFlows = lpSetting ? lpSetting : &s_bKeepDeletedFlows;
}

int32_t& KeepDeletedFlowsSwitch() {
    return *s_lpKeepDeletedFlows;
}
