// frontend/file_requests.h
// The main window's file requests through the in-window file dialogs: the stage-file
// request (UM_OPENSTAGE: the open dialog, then the chosen file played at once), the
// replay save and open dialogs behind ReplayDialogHooks(), and what the graphics
// library adds around every file dialog (the full-screen hook check, palette entry 0
// black in 8-bit DirectDraw). All on the window thread.
#pragma once

// UM_OPENSTAGE: dialog mode on, the stage-file dialog in "data\stg4\", dialog mode
// off; 0 when cancelled. A chosen file is played at once (OpenPlayFile); when it cannot
// be, WM_CLOSE goes to the main window. 1 when a file was chosen.
int OpenStageService();

// The dialogs of the replay save and open (cReplayDialogHooks): the filter is made of
// its label and pattern; 1 when a file was chosen, its path in pPath (260 bytes).
int ReplaySaveFileDialog(char* pPath, const char* folder, const char* title, const char* filterName,
                         const char* pattern, const char* defExt);
int ReplayOpenFileDialog(char* pPath, const char* folder, const char* title, const char* filterName,
                         const char* pattern);

// Whether the graphics library runs in full screen on a system that takes the dialogs'
// hook (g_pfnFullScreenActive).
int FileDialogFullScreen();
// Palette entry 0 around a file dialog in 8-bit DirectDraw (g_pfnFileDialogPalette):
// black while open, then again the program's palette entry 0.
void FileDialogPalette(int bOpen);

// Wires the above into the main window's hooks, the replay file and the file dialogs.
void InstallFileRequests();
