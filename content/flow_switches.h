// content/flow_switches.h
// The two switches that keep flows marked deleted when records are read: a test play
// started from the editor (a shell word), and the project setting that keeps them,
// whose field the folder holding the project settings installs.
#pragma once

#include <cstdint>

// Non-zero when the editor started the player for a test play; set once at start-up.
extern int32_t g_bFromEditor;
// The project setting "keep deleted flows" of the loaded project settings (0 until
// they are read): the installed field, or the switch's own word (0) while none is
// installed (null puts the own word back).
void SetKeepDeletedFlowsSource(int32_t* lpSetting);
int32_t& KeepDeletedFlowsSwitch();

// True when deleted flows stay in the lists they were read into.
inline bool DeletedFlowsAreKept() {
    return g_bFromEditor != 0 || KeepDeletedFlowsSwitch() != 0;
}
