// frontend/game_start.cpp
// How a game begins.
#include "frontend/game_start.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "content/stage_data.h"
#include "content/stage_file.h"
#include "platform/file_system.h"
#include "play/stage_load.h"
#include "records/progress_state.h"
#include "records/replay_file.h"
#include "records/system_data.h"
#include "records/world_map.h"
#include "shell/checked_access.h"
#include "shell/path_util.h"
#include "shell/report_log.h"
#include "shell/scene_manager.h"
#include "shell/system_ini.h"

namespace {

// 「%s」の読み込みに失敗しました！
constexpr const char kPlayFileFailed[] =
    "\x81u%"
    "s\x81v\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "I";

constexpr const char kTitleStarts[] = "the game starts at its title";

constexpr int32_t kUnlimitedLives = 999999;
constexpr int kPathBytes = 260;
constexpr int kReplayPlayMode = 3;
constexpr const char* kStageExtension = "stg4";

// The lives of a play mode: unlimited when the project says so (or bUnlimited), else
// the mode's starting lives with one of them in play.
void SetStartLives(int nMode, bool bUnlimited) {
    cProgressState& p = g_Progress;
    if (bUnlimited || CheckedAt(g_SystemData.m_vecInfiniteLives, nMode) != 0) {
        p.m_nStartLives = p.m_nLives = kUnlimitedLives;
        return;
    }
    p.m_nStartLives = CheckedAt(g_SystemData.m_vecStartLives, nMode);
    p.m_nLives = p.m_nStartLives - 1;
}

}  // namespace

void StartNewGame() {
    g_Progress.Reset();
    g_Progress.m_nMapX = g_WorldMap.m_nStartX;
    g_Progress.m_nMapY = g_WorldMap.m_nStartY;
    g_Progress.m_nRound = 0;
    SetStartLives(0, false);
}

namespace {

// OpenPlayFile with the numbered file of the name already looked up when lpFound is
// given (empty when none exists).
int OpenPlayStage(const char* path, int bNumbered, const std::string* lpFound) {
    // A path that does not fit the buffer is refused whole: cut, it could name another file.
    if (!path || std::strlen(path) >= kPathBytes) {
        ReportLogBox(kPlayFileFailed, path ? path : "");
        return 0;
    }
    char szPath[kPathBytes];
    std::snprintf(szPath, sizeof szPath, "%s", path);
    g_Progress.Reset();
    // The file read: the path itself, or the newest numbered file of its name.
    std::string strStage;
    if (!bNumbered) {
        strStage = szPath;
    } else if (lpFound) {
        strStage = *lpFound;
    } else {
        FindNumberedFileStr(strStage, szPath, kStageExtension);
    }
    // The loader says nothing when no numbered file of the name exists: the box here
    // does, as every failure of this function ends the game.
    if (bNumbered && strStage.empty()) {
        ReportLogBox(kPlayFileFailed, szPath);
        return 0;
    }
    if (!LoadFoundStageFile(strStage, bNumbered, &g_StageStart)) return 0;
    g_Progress.m_nStageNo = 1;
    g_Progress.m_nStagePart = 1;
    SetStartLives(2, g_bDirectPlay != 0);
    PathToRelative(szPath);
    g_Progress.SetStagePath(szPath);
    return 1;
}

}  // namespace

int OpenPlayFile(const char* path, int bNumbered) {
    return OpenPlayStage(path, bNumbered, nullptr);
}

void TellFileToPlayNotOpened(const char* path, bool bTooLong) {
    ReportLogEc(kPlayFileFailed, path);
    const std::string native = MapPath(path);
    if (bTooLong) {
        std::fprintf(stderr,
                     "player: the name of the stage or replay %s is too long (%d bytes at most): %s\n",
                     native.c_str(), static_cast<int>(sizeof g_SystemIni.szFreeStage) - 1, kTitleStarts);
    } else {
        std::fprintf(stderr, "player: no stage or replay %s: %s\n", native.c_str(), kTitleStarts);
    }
}

bool StartFileToPlay() {
    char* path = g_SystemIni.szFreeStage;
    if (!*path) return true;
    // The newest numbered stage file of the name takes the file's place (when its name
    // fits); it is looked up once, here, and the stage is read from what was found.
    std::string found;
    FindNumberedFileStr(found, path, kStageExtension);
    const bool bStageBeside = !found.empty() && found.size() < sizeof g_SystemIni.szFreeStage;
    if (bStageBeside) std::snprintf(path, sizeof g_SystemIni.szFreeStage, "%s", found.c_str());
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
        TellFileToPlayNotOpened(path, false);
        path[0] = '\0';
        return true;
    }
    g_bDirectPlay = 1;
    if (!bStageBeside && IsReplayFileName(path)) {
        // A replay with no stage of its name beside it is played back, as the title's
        // replay item plays one; a replay that cannot be read ends the start.
        if (!OpenReplayFile(path)) return false;
        g_SceneManager.m_nPlayMode = kReplayPlayMode;
        g_SceneManager.m_bRanking = CheckedAt(g_SystemData.m_vecRankingGenre, kReplayPlayMode).m_bEnabled;
        g_SceneManager.m_nTitleChoice = 4;
    } else {
        // Anything else is opened as the newest numbered stage of its name.
        if (!bStageBeside) ReportLog("%s : no numbered stage file of this name, opened as one", path);
        if (!OpenPlayStage(path, 1, &found)) return false;
        g_SceneManager.m_nPlayMode = 2;
        g_SceneManager.m_bRanking = 1;
        g_SceneManager.m_nTitleChoice = 3;
    }
    g_Progress.m_bSeriesStart = 0;
    g_SceneManager.m_nScene = 4;
    g_SceneManager.m_nPrevScene = 0;
    return true;
}
