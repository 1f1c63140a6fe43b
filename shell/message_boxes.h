// shell/message_boxes.h
// Message boxes with the caption "エラー" and the out-of-memory box. In full screen
// the graphics library draws its own box (it registers it below when it starts in
// full screen); otherwise the platform's box is shown. A box that tells of a failure
// also leaves its text in the report log, once, whoever shows it and wherever.
#pragma once

#include "platform/win_types.h"

// A plain box; headless (nobody sees it) its text goes to the report log.
int MesBox(const char* text, const char* caption, UINT type);
// A box that tells of a failure: its text is written to the report log (ReportFailure),
// then the box is shown.
int FailureBox(const char* text, const char* caption, UINT type);
// FailureBox with the caption "エラー" and an OK button.
int ErrorBox(const char* text);
// ErrorBox for a text that the caller has already written to the report log.
int ErrorBoxLogged(const char* text);
// Formats into a 1024-byte buffer, then ErrorBox.
int ErrorBoxF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The error boxes shown so far in the run (a step that failed shows its own box only
// when those below it showed none).
int ErrorBoxCount();
// As ErrorBoxF while the trace log is enabled; 0 and no box in the player.
int DebugErrorBoxF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "メモリが不足しています！", then WM_CLOSE to the main window.
void OutOfMemoryBox();

// The full-screen box of the graphics library; nullptr while it is not running in
// full screen.
using FullScreenBoxProc = int (*)(const char* text, const char* caption, UINT type);
void SetFullScreenBox(FullScreenBoxProc proc);
