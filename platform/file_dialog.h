// platform/file_dialog.h
// The open and save file dialogs, shown inside the game window as modal dialogs: the
// current folder's sub-folders and the files matching the filter, a name field, the
// filter's label, OK and Cancel. The chosen path comes back in the program's form
// (CP932, "\" separators), relative when it lies inside the game folder. Typing a
// folder's name or path (or "..") and OK opens that folder; a box about a name that
// will not do names the path as it was looked for.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_NONETWORKBUTTON = 0x00020000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

using LPOFNHOOKPROC = uintptr_t (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEA {
    DWORD lStructSize = sizeof(OPENFILENAMEA);
    HWND hwndOwner = nullptr;
    void* hInstance = nullptr;
    const char* lpstrFilter = nullptr;  // label\0pattern[;pattern]\0 ... \0
    char* lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    char* lpstrFileTitle = nullptr;
    DWORD nMaxFileTitle = 0;
    const char* lpstrInitialDir = nullptr;
    const char* lpstrTitle = nullptr;
    DWORD Flags = 0;
    const char* lpstrDefExt = nullptr;
    LPOFNHOOKPROC lpfnHook = nullptr;
};

// 1 when a file was chosen (its path in lpstrFile), 0 on cancel.
BOOL GetOpenFileNameA(OPENFILENAMEA* ofn);
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn);

// One pattern of a filter against a file name, letters in either case. A pattern with a
// dot matches the whole name ("*.*" every name); one without a dot matches the name's
// extension, so "rpl4_*" matches "w_00.rpl4_753" and not a file named "rpl4_x".
bool FilePatternMatches(const std::string& pattern, const std::string& name);
// The first filter's patterns ("a;b") match the name.
bool FilterMatches(const char* filter, const std::string& name);
// The folder's sub-folders (with "\" after each) and then its matching files, sorted,
// in CP932; names without a CP932 form are left out.
std::vector<std::string> ListFolder(const std::string& programFolder, const char* filter);
