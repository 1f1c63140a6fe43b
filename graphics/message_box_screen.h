// graphics/message_box_screen.h
// Message boxes over a full-screen picture: the display is handed to the system's
// dialogs (and the cursor shown) for the time the box is up, then taken back. In a
// window nothing needs to change. The shell's boxes come here while the library runs
// full screen.
#pragma once

#include "platform/win_types.h"

// 1 when the box was shown, 0 when the display could not be handed over.
int DDMesBox(const char* text, const char* caption, UINT type);
bool DDSetDialogMode(BOOL bOn);
