// frontend/file_requests.cpp
#include "frontend/file_requests.h"

#include <string>

#include "frontend/game_start.h"
#include "graphics/library_core.h"
#include "graphics/message_box_screen.h"
#include "graphics/palette.h"
#include "graphics/system_report.h"
#include "platform/keyboard_hook.h"
#include "platform/message_queue.h"
#include "records/replay_file.h"
#include "shell/file_dialogs.h"
#include "shell/main_window.h"
#include "shell/system_ini.h"

namespace {

// Also passed as the size of the caller's buffer in ReplayOpenFileDialog, so that buffer must hold
// at least 260 bytes.
constexpr int kPathBytes = 260;
constexpr const char* kStageFolder = "data\\stg4\\";
constexpr const char* kStageTitleE = "Load stage file";
// "ステージファイルの読み込み"
constexpr const char* kStageTitleJ =
    "\x83\x58\x83\x65\x81\x5B\x83\x57\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82"
    "\xDD";
constexpr const char* kStageFilterName = "StageFile ( *.stg4_*;*.rpl4_* )";
constexpr const char* kStagePattern = "stg4_*;rpl4_*";

// A dialog filter: the label, its patterns, and the empty label that ends the list.
std::string Filter(const char* name, const char* pattern) {
    // Built in a std::string because the NULs inside it are part of the data: "A" and "*.x" give
    // A, NUL, *.x, NUL, NUL. A null argument counts as empty text.
    std::string filter = name ? name : "";
    filter += '\0';
    filter += pattern ? pattern : "";
    filter += '\0';
    filter += '\0';
    return filter;
}

}  // namespace

// Returns 0 when no file was chosen, and 1 once one was, even if it could not be played and
// WM_CLOSE was posted.
int OpenStageService() {
    char path[kPathBytes] = "";
    const std::string filter = Filter(kStageFilterName, kStagePattern);
    DDSetDialogMode(TRUE);
    const int bChosen = OpenFileDialog(g_hWnd, path, kPathBytes, kStageFolder,
                                       g_SystemIni.nEnglish ? kStageTitleE : kStageTitleJ, filter.c_str(),
                                       nullptr, 0, nullptr);
    // Switched back before the result is tested, so a cancelled dialog leaves the mode too.
    DDSetDialogMode(FALSE);
    if (!bChosen) return 0;
    // A file that cannot be played ends the program (its loader has said why).
    if (!OpenPlayFile(path, 0)) PostMessageA(g_hWnd, WM_CLOSE, 0, 0);
    return 1;
}

int ReplaySaveFileDialog(char* pPath, const char* folder, const char* title, const char* filterName,
                         const char* pattern, const char* defExt) {
    const std::string filter = Filter(filterName, pattern);
    // The owner is the calling thread's active window, whereas the open dialogs belong to g_hWnd.
    return SaveFileDialog(GetActiveWindow(), pPath, folder, title, filter.c_str(), defExt, 1);
}

int ReplayOpenFileDialog(char* pPath, const char* folder, const char* title, const char* filterName,
                         const char* pattern) {
    const std::string filter = Filter(filterName, pattern);
    return OpenFileDialog(g_hWnd, pPath, kPathBytes, folder, title, filter.c_str(), nullptr, 0, nullptr);
}

int FileDialogFullScreen() {
    // Version 6.0 is Windows Vista; on anything older the answer is 0 even with window mode 0.
    return (IsDirectDraw() || IsDirect3D()) && g_nWindowMode == 0 && IsOSVersionAtLeast(6, 0) ? 1 : 0;
}

void FileDialogPalette(int bOpen) {
    if (IsDirect3D() || !IsDirectDraw() || g_nBpp != 8 || !g_lpDDPalette) return;
    PALETTEENTRY entry = g_Palette[0];
    // Opening turns palette entry 0 black but keeps the screen palette's flags; closing writes
    // g_Palette[0] back. The other 255 entries stay as they are.
    if (bOpen) entry = PALETTEENTRY{0, 0, 0, g_ScreenPalette[0].peFlags};
    g_lpDDPalette->SetEntries(0, 0, 1, &entry);
}

// Must run before a stage or replay dialog is requested, since the callers reach the functions
// above through these pointers.
void InstallFileRequests() {
    MainWindowHooks().pfnOpenStage = OpenStageService;
    ReplayDialogHooks().pfnSaveFileDialog = ReplaySaveFileDialog;
    ReplayDialogHooks().pfnOpenFileDialog = ReplayOpenFileDialog;
    g_pfnFullScreenActive = FileDialogFullScreen;
    g_pfnFileDialogPalette = FileDialogPalette;
}
