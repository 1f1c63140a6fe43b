// play/reopen_played_file.cpp
// The fade-out's reopening of the file a game was begun from.
#include <string>

#include "content/stage_data.h"
#include "frontend/game_start.h"
#include "frontend/progress_state.h"
#include "play/play_scene.h"
#include "shell/main_window_handle.h"
#include "shell/scene_manager.h"

// A game begun from a file (title choice 3) whose stage names no next stage plays the
// same file again: it is read afresh from the path kept in the stage data. A file that
// cannot be read any more closes the program; the scene change still follows.
void cPlayScene::ReopenPlayedFile() {
    if (g_SceneManager.m_nTitleChoice != 3 || g_Progress.m_bSeriesStart != 0) return;
    // The loader rewrites the stage data, path included: the path is copied first.
    const std::string path = g_Stage.m_strPath;
    if (!OpenPlayFile(path.c_str(), 0)) PostCloseToMainWindow();
}
