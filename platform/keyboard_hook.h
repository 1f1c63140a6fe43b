// platform/keyboard_hook.h
// The window thread's keyboard filter and the input method's composition. A key that
// reaches a running dialog goes first through the installed thread hook, then to the
// dialog's focused control (Enter: the focused push button, else the default one; Esc:
// IDCANCEL). While a composition lasts (text being converted by the input method) it
// takes the keys.
#pragma once

#include "platform/win_types.h"

using HHOOK = void*;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);
using HIMC = void*;

constexpr int WH_KEYBOARD = 2;
constexpr int HC_ACTION = 0;
constexpr int HC_NOREMOVE = 3;
constexpr DWORD GCS_COMPSTR = 0x0008;

// Window thread. One thread hook at a time; null for another kind or a second hook.
HHOOK SetWindowsHookExA(int idHook, HOOKPROC proc, void* hModule, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hHook);
LRESULT CallNextHookEx(HHOOK hHook, int code, WPARAM wParam, LPARAM lParam);
// The window the keys are for: the innermost running dialog, else the main window.
HWND GetActiveWindow();

// Runs the hook for one key (a key up when bit 31 of lParam is set); true when it
// swallowed the key (a non-zero result).
bool RunKeyboardHook(int vk, LPARAM lParam);
// The lParam of a key event: repeat count 1, the scan code, bit 31 for a key up.
LPARAM KeyEventLParam(int scancode, bool bDown);

// The input method. The composition is the text being converted, in CP932.
HIMC ImmGetContext(HWND hWnd);
BOOL ImmReleaseContext(HWND hWnd, HIMC hImc);
// Bytes of the composition (GCS_COMPSTR); copies at most size bytes when buffer is set.
LONG ImmGetCompositionStringA(HIMC hImc, DWORD index, void* buffer, DWORD size);
// The pump (SDL_TEXTEDITING) and tests set it; empty ends it.
void SetComposition(const char* cp932);
bool IsComposing();
