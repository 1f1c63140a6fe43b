// shell/file_dialogs.h
// The open and save file dialogs the main window's file requests show.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

// The buffer is cleared first; 1 when a file was chosen (its path in the buffer). No
// multiple selection is made here: bMulti only sets the flag and out stays untouched.
int OpenFileDialog(HWND owner, char* buffer, int size, const char* initialDir, const char* title,
                   const char* filter, const char* defExt, int bMulti, std::vector<std::string>* out);
// The 260-byte buffer is cleared first unless bKeepName; 1 when a name was chosen. An
// existing file is replaced only when the user agrees.
int SaveFileDialog(HWND owner, char* buffer, const char* initialDir, const char* title, const char* filter,
                   const char* defExt, int bKeepName);
// The hook both dialogs get in full screen: it lets every message through.
uintptr_t OpenFileDialogHook(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

// Whether the graphics library runs in full screen on a system new enough for the hook
// (the dialogs then get it); the graphics start-up sets the source.
extern int (*g_pfnFullScreenActive)();
// In 8-bit DirectDraw the dialogs turn palette entry 0 black while they are open
// (bOpen 1) and put it back from the program's palette after (bOpen 0), confirmed or
// cancelled; the graphics start-up sets it. Null: nothing to do.
extern void (*g_pfnFileDialogPalette)(int bOpen);
