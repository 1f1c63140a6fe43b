// shell/file_dialogs.cpp
#include "shell/file_dialogs.h"

#include <cstring>

#include "platform/file_dialog.h"
#include "platform/window.h"

// Fills an OPENFILENAMEA record for the system's open or save dialog and runs it between two calls
// of the palette callback. OpenFileDialog and SaveFileDialog each build a record, let
// AddHookInFullScreen add the message hook, then hand it to RunWithPalette with the system
// function to call. Both callbacks are optional: while one is null, its step is left out.
int (*g_pfnFullScreenActive)() = nullptr;

namespace {

constexpr DWORD kOpenFlags =
    0xA100C;  // explorer, no network button, must exist, no folder change, no read-only
constexpr DWORD kSaveFlags = 0xA120E;  // the same with multiple selection and the overwrite prompt

// The system uses lpfnHook only when OFN_ENABLEHOOK is set. The bit is or-ed in, so Flags must
// have its base value before this call.
void AddHookInFullScreen(OPENFILENAMEA& ofn) {
    if (g_pfnFullScreenActive && g_pfnFullScreenActive()) {
        ofn.Flags |= OFN_ENABLEHOOK;
        ofn.lpfnHook = OpenFileDialogHook;
    }
}

// The dialog with palette entry 0 black around it.
BOOL RunWithPalette(BOOL (*run)(OPENFILENAMEA*), OPENFILENAMEA& ofn) {
    if (g_pfnFileDialogPalette) g_pfnFileDialogPalette(1);
    const BOOL bChosen = run(&ofn);
    if (g_pfnFileDialogPalette) g_pfnFileDialogPalette(0);
    return bChosen;
}

}  // namespace

void (*g_pfnFileDialogPalette)(int bOpen) = nullptr;

uintptr_t OpenFileDialogHook(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

int OpenFileDialog(HWND owner, char* buffer, int size, const char* initialDir, const char* title,
                   const char* filter, const char* defExt, int bMulti, std::vector<std::string>*) {
    if (!buffer || size <= 0) return 0;
    // The buffer also supplies the name shown first, so clearing it opens the dialog with an empty
    // name.
    std::memset(buffer, 0, static_cast<size_t>(size));
    OPENFILENAMEA ofn;
    ofn.hwndOwner = owner;
    ofn.hInstance = GetModuleInstance();
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = static_cast<DWORD>(size);
    ofn.nMaxFileTitle = 260;
    ofn.lpstrInitialDir = initialDir;
    ofn.lpstrTitle = title;
    ofn.lpstrDefExt = defExt;
    ofn.Flags = kOpenFlags | (bMulti ? OFN_ALLOWMULTISELECT : 0);
    AddHookInFullScreen(ofn);
    return RunWithPalette(GetOpenFileNameA, ofn) ? 1 : 0;
}

int SaveFileDialog(HWND owner, char* buffer, const char* initialDir, const char* title, const char* filter,
                   const char* defExt, int bKeepName) {
    if (!buffer) return 0;
    // With bKeepName the buffer must already hold a terminated string, as the dialog offers it as
    // the file name.
    if (!bKeepName) std::memset(buffer, 0, 260);
    OPENFILENAMEA ofn;
    ofn.hwndOwner = owner;
    ofn.hInstance = GetModuleInstance();
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = 260;
    ofn.nMaxFileTitle = 260;
    ofn.lpstrInitialDir = initialDir;
    ofn.lpstrTitle = title;
    ofn.lpstrDefExt = defExt;
    ofn.Flags = kSaveFlags;
    AddHookInFullScreen(ofn);
    return RunWithPalette(GetSaveFileNameA, ofn) ? 1 : 0;
}
