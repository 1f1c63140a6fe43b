// records/replay_file.h
// Replay files ("user_data\rpl4\NAME_ij.rpl4_753") and the requests around them: the
// proposed name of a save, the F1/F2 save keys checked every play frame, and the two
// window-thread services behind UM_SAVEREPLAY and UM_OPENREPLAY. The file dialogs
// themselves are hooks filled by the dialog code; while one is missing a save or open
// is simply not chosen.
#pragma once

#include "records/replay.h"

// The replay file extension, "rpl4_" and the data version.
extern const char* const kReplayExt;

// The file dialogs a replay save and open run (on the window thread, dialog mode on).
// pPath holds the proposed name (save) or "" (open) and receives the chosen path;
// each returns 1 when a file was chosen. Left null: nothing is chosen.
struct cReplayDialogHooks {
    int (*pfnSaveFileDialog)(char* pPath, const char* folder, const char* title, const char* filter,
                             const char* pattern, const char* defExt) = nullptr;
    int (*pfnOpenFileDialog)(char* pPath, const char* folder, const char* title, const char* filter,
                             const char* pattern) = nullptr;
};
cReplayDialogHooks& ReplayDialogHooks();

// Proposes a name for the stage's replay (the stage base name without its extension,
// "_ij" with the first free i, j in 0..8, the replay extension; "" without a stage
// name), lets the player choose in the save dialog, and returns 1 with the chosen path
// in out (MAX_PATH bytes).
int ChooseReplayFileName(char* out, const char* stageName);
// The per-frame F1 (this attempt) / F2 (the previous one) check outside playback with
// recording on: an empty replay is refused with system sound 3 at most once per 60
// frames, else sound 1 and a save request; 1 when a save was requested.
int CheckReplaySaveKeys();
// The title's request: the open dialog and the load on the window thread; 1 loaded.
int RequestLoadReplay();

// A file whose extension begins with "rpl4" (any letter case): a replay file.
bool IsReplayFileName(const char* path);
// Reads the replay file into g_Replay, g_Stage, g_StageStart and g_Progress and keeps
// its path in g_Stage, from which each set-up of the playback reads it again. A file
// that cannot be read changes nothing, logs its reason, shows an error box naming it
// and gives 0.
int OpenReplayFile(const char* path);

// The window-thread services (the main window's hooks). A save that fails shows an
// error box naming the file and play goes on; a load that fails closes the program.
int SaveReplayService(int which);
int OpenReplayService();
