// play/reopen_played_file.cpp
// The fade-out's reopening of the file a game was begun from.
#include <string>

#include "content/stage_data.h"
#include "play/front_end_hooks.h"
#include "play/play_scene.h"
#include "records/progress_state.h"
#include "shell/main_window_handle.h"
#include "shell/scene_manager.h"

int (*g_pfnOpenPlayFile)(const char* path, int bNumbered) = nullptr;

// A game begun from a file (title choice 3) whose stage names no next stage plays the
// same file again: it is read afresh from the path kept in the stage data. A file that
// cannot be read any more closes the program; the scene change still follows.
void cPlayScene::ReopenPlayedFile() {
    if (g_SceneManager.m_nTitleChoice != 3 || g_Progress.m_bSeriesStart != 0) return;
    // The loader rewrites the stage data, path included: the path is copied first.
    const std::string path = g_Stage.m_strPath;
    if (!g_pfnOpenPlayFile || !g_pfnOpenPlayFile(path.c_str(), 0)) PostCloseToMainWindow();
}
