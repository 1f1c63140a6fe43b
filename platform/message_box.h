// platform/message_box.h
// Message boxes, shown by the window thread as dialogs in the game window. Headless
// (SDL_VIDEODRIVER=dummy or offscreen, or a display that was lost) the text goes to
// standard error and to the sink set below, and the box answers its default: IDOK, or
// IDYES/IDNO's first button.
#pragma once

#include "platform/win_types.h"

// Text and caption are Shift-JIS.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

// Receives the text of every box shown headless (the shell logs it).
using HeadlessBoxSink = void (*)(const char* text, const char* caption);
void SetHeadlessBoxSink(HeadlessBoxSink sink);
// No display to answer on: a driver that shows nothing was asked for (SDL_VIDEODRIVER
// dummy or offscreen), or the game window's display was lost.
bool IsHeadless();
// The answer a headless box gives (tests): 0 puts the default back.
void SetHeadlessBoxAnswer(int answer);
