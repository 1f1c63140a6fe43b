// platform/message_box_dialog.h
// A message box drawn as the other dialogs are, inside the game window and in the
// dialog face, so its text reads the same on every display whatever fonts the display
// server has. Its buttons and answers are those of the system's box of the same type.
#pragma once

#include "platform/win_types.h"

// Runs the box modally on the window thread (text and caption Shift-JIS): OK, OK and
// Cancel, or Yes and No, the first one focused and the default; Tab, Shift+Tab and the
// arrows move the focus, Enter and Space press the focused one; Esc and the close box
// answer the last one (IDOK, IDCANCEL, IDNO). With a display and no game window, the
// window opens for the box and closes after it. 0 when the box cannot be shown (not
// the window thread, or no window could be opened).
int RunMessageBoxDialog(const char* text, const char* caption, UINT type);
