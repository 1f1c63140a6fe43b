// platform/message_box.h
// Message boxes, shown by the window thread as dialogs in the game window. Without a display (headless
// tests, SDL_VIDEODRIVER=dummy) the text goes to standard error and to the sink set
// below, and the box answers its default: IDOK, or IDYES/IDNO's first button.
#pragma once

#include "platform/win_types.h"

// Text and caption are Shift-JIS.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

// Receives the text of every box shown headless (the shell logs it).
using HeadlessBoxSink = void (*)(const char* text, const char* caption);
void SetHeadlessBoxSink(HeadlessBoxSink sink);
// No display to answer on: none was given, or the game window's was lost.
bool IsHeadless();
// The answer a headless box gives (tests): 0 puts the default back.
void SetHeadlessBoxAnswer(int answer);
