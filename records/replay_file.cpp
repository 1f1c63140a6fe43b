// records/replay_file.cpp
#include <cstdio>
#include <cstring>
#include <string>

#include "content/record_file.h"
#include "content/stage_data.h"
#include "graphics/message_box_screen.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/message_queue.h"
#include "records/progress_state.h"
#include "records/replay_file.h"
#include "records/system_data.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "shell/path_util.h"
#include "shell/report_log.h"
#include "shell/scene_manager.h"
#include "shell/system_ini.h"

// Writes and reads complete replay files and carries the save and open requests to the file
// dialogs. A save goes from CheckReplaySaveKeys through UM_SAVEREPLAY to SaveReplayService, which
// takes a path from ChooseReplayFileName and hands it to SaveReplayFile. An open goes from
// RequestLoadReplay through UM_OPENREPLAY to OpenReplayService, then OpenReplayFile and
// LoadReplayFile. The order of the parts in SaveReplayFile and ReadReplayFile has to match: stage,
// replay, progress. The dialog hooks must be set through ReplayDialogHooks before a path can be
// chosen.
const char* const kReplayExt = "rpl4_753";

namespace {

constexpr const char* kReplayFolder = "user_data\\rpl4\\";
// The title choice that plays a replay file.
constexpr int kTitleChoiceReplay = 4;
// The system sounds of the save keys: accepted, refused.
constexpr int kSoundAccept = 1;
constexpr int kSoundRefuse = 3;
constexpr int kRefuseWaitFrames = 60;
// Files up to this version carry no progress state.
constexpr int32_t kLastVersionWithoutProgress = 172;

// "リプレイファイルの保存", "リプレイファイルの読み込み"
constexpr const char* kSaveTitleJ =
    "\x83\x8a\x83\x76\x83\x8c\x83\x43\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x95\xdb\x91\xb6";
constexpr const char* kLoadTitleJ =
    "\x83\x8a\x83\x76\x83\x8c\x83\x43\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x93\xc7\x82\xdd\x8d\x9e\x82"
    "\xdd";
// "リプレイファイル %s を保存できませんでした"
constexpr const char* kSaveFailedJ =
    "\x83\x8a\x83\x76\x83\x8c\x83\x43\x83\x74\x83\x40\x83\x43\x83\x8b %s "
    "\x82\xf0\x95\xdb\x91\xb6\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd";
constexpr const char* kSaveFailedE = "Could not save the replay file %s";
// "リプレイファイル %s を読み込めませんでした"
constexpr const char* kLoadFailedJ =
    "\x83\x8A\x83\x76\x83\x8C\x83\x43\x83\x74\x83\x40\x83\x43\x83\x8B %s "
    "\x82\xF0\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD";
constexpr const char* kLoadFailedE = "Could not read the replay file %s";

cReplayDialogHooks s_DialogHooks;

// The complete file: the stage image, the replay image and, from version 173 on, the
// progress image, read into the given targets.
bool ReadReplayFile(FILE* f, cReplay& replay, cStageData& stage, cProgressState& progress) {
    if (!stage.Read(f)) return false;
    if (!replay.Read(f)) return false;
    // A file of version 172 ends after the replay, and progress then stays as the caller passed
    // it.
    if (g_nFileVersion > kLastVersionWithoutProgress && !progress.Read(f)) return false;
    return true;
}

void RequestSystemSound(int n) {
    SendMessageA(g_hWnd, UM_PLAYSE, static_cast<WPARAM>(n), 0);
}

}  // namespace

cReplayDialogHooks& ReplayDialogHooks() {
    return s_DialogHooks;
}

int cReplay::SaveReplayFile(const char* path, cStageData& stage, cStageData& start,
                            cProgressState& progress) {
    FILE* f = RecordFileOpenWrite(path);
    if (!f) return 0;
    bool bOk = stage.WriteForReplay(f, start);
    bOk = Write(f) && bOk;
    bOk = progress.Write(f) && bOk;
    if (!bOk) {
        RecordFileDiscard(f);
        return 0;
    }
    // A close that fails counts as a failed save too, even when each part was written.
    return RecordFileClose(f) ? 1 : 0;
}

int cReplay::LoadReplayFile(const char* path, cStageData& stage, cStageData& settings,
                            cProgressState& progress) {
    // The file is read whole into scratch records first, so a damaged file leaves the
    // stage, the replay and the progress of the game as they were.
    {
        FILE* f = RecordFileOpenRead(path);
        if (!f) {
            ReportRecordReadFailure(path);
            return 0;
        }
        cStageData scratchStage;
        cReplay scratchReplay;
        cProgressState scratchProgress;
        const bool bOk = ReadReplayFile(f, scratchReplay, scratchStage, scratchProgress);
        RecordFileClose(f);
        if (!bOk) {
            ReportRecordReadFailure(path);
            return 0;
        }
    }
    // The second pass repeats the same read from a fresh open, now into the real targets.
    FILE* f = RecordFileOpenRead(path);
    if (!f) return 0;
    const bool bOk = ReadReplayFile(f, *this, stage, progress);
    RecordFileClose(f);
    if (!bOk) {
        ReportRecordReadFailure(path);
        return 0;
    }
    // The file holds a single stage image with the placements and the starting settings together,
    // so the settings target is filled from the stage just read.
    settings.CopySettingsFrom(stage);
    return 1;
}

int ChooseReplayFileName(char* out, const char* stageName) {
    out[0] = '\0';
    if (stageName && stageName[0]) {
        char name[MAX_PATH];
        // The stage's own folder is dropped from the name, so that the replay folder can be put
        // before it.
        PathReplaceExt(name, stageName, kReplayExt);
        PathFileName(name);
        const std::string base = std::string(kReplayFolder) + name;
        char candidate[MAX_PATH] = "";
        bool bFree = false;
        // Tries _00 to _08, then _10 to _18 and so on up to _88, 81 names in all; with _00 and _01
        // taken it proposes _02. When no name is free, the last one tried, _88, is proposed
        // although it exists.
        for (int i = 0; i <= 8 && !bFree; ++i) {
            for (int j = 0; j <= 8 && !bFree; ++j) {
                PathAddNumberSuffix(candidate, base.c_str(), i, j);
                bFree = !FileExists(candidate);
            }
        }
        PathFileName(candidate);
        std::snprintf(out, MAX_PATH, "%s", candidate);
    }
    // The proposed name is already in out here, so a caller must go by the return value and not by
    // out.
    if (!s_DialogHooks.pfnSaveFileDialog) return 0;
    char filter[64];
    char pattern[32];
    std::snprintf(filter, sizeof filter, "ReplayFile ( *.%s )", kReplayExt);
    std::snprintf(pattern, sizeof pattern, "*.%s", kReplayExt);
    DDSetDialogMode(TRUE);
    const int bChosen = s_DialogHooks.pfnSaveFileDialog(
        out, kReplayFolder, g_SystemIni.nEnglish ? "Save replay file" : kSaveTitleJ, filter, pattern,
        kReplayExt);
    DDSetDialogMode(FALSE);
    return bChosen ? 1 : 0;
}

int CheckReplaySaveKeys() {
    if (g_SceneManager.m_nTitleChoice == kTitleChoiceReplay || !g_SystemData.m_bReplay) return 0;
    // Counted down once per call: after a refusal has set 60, a held key is refused silently for
    // 59 calls and sounds again on the 60th.
    if (g_nReplayKeyWait > 0) --g_nReplayKeyWait;
    cReplay* pReplay = nullptr;
    int which = 0;
    // The top bit is the key's present state, so a held key counts in each frame; with both keys
    // down F1 wins.
    if (GetAsyncKeyState(VK_F1) & 0x8000) {
        pReplay = &g_Replay;
    } else if (GetAsyncKeyState(VK_F2) & 0x8000) {
        pReplay = &g_ReplayPrev;
        which = 1;
    } else {
        return 0;
    }
    // RecordFrame feeds both streams, so an empty direction list means that no frame was recorded.
    if (pReplay->m_vecDir.empty()) {
        if (g_nReplayKeyWait <= 0) {
            RequestSystemSound(kSoundRefuse);
            g_nReplayKeyWait = kRefuseWaitFrames;
        }
        return 0;
    }
    RequestSystemSound(kSoundAccept);
    SendRequestAndWait(UM_SAVEREPLAY, static_cast<WPARAM>(which));
    return 1;
}

int RequestLoadReplay() {
    return SendRequestAndWait(UM_OPENREPLAY, 0) != 0 ? 1 : 0;
}

int SaveReplayService(int which) {
    char path[MAX_PATH];
    if (!ChooseReplayFileName(path, g_Progress.m_strStagePath.c_str())) return 0;
    // The key check sends 0 for F1 and 1 for F2. Replay and progress are picked by the same value,
    // so that both belong to the same attempt.
    cReplay& replay = which ? g_ReplayPrev : g_Replay;
    cProgressState& progress = which ? g_ReplayProgressPrev : g_ReplayProgress;
    if (!replay.SaveReplayFile(path, g_Stage, g_StageStart, progress)) {
        // Losing the save is no reason to end the game: the player is told and plays on.
        ReportLogBox(g_SystemIni.nEnglish ? kSaveFailedE : kSaveFailedJ, path);
    }
    return 1;
}

int OpenReplayService() {
    if (!s_DialogHooks.pfnOpenFileDialog) return 0;
    char path[MAX_PATH] = "";
    char filter[64];
    // The wildcard after rpl4_ admits replay files of other data versions, while a save proposes
    // the current extension.
    std::snprintf(filter, sizeof filter, "ReplayFile ( *.%s )", "rpl4_*");
    DDSetDialogMode(TRUE);
    const int bChosen = s_DialogHooks.pfnOpenFileDialog(
        path, "user_data\\rpl4", g_SystemIni.nEnglish ? "Load replay file" : kLoadTitleJ, filter, "rpl4_*");
    DDSetDialogMode(FALSE);
    if (!bChosen) return 0;
    if (!OpenReplayFile(path)) PostCloseToMainWindow();
    g_Stage.m_strPath = path;
    return 1;
}

bool IsReplayFileName(const char* path) {
    char ext[MAX_PATH];
    // A longer extension passes on its first four characters, so "RPL4_700" is accepted. A shorter
    // one such as "rp" fails at its closing NUL, because 0 | 0x20 is not 'l', and nothing behind
    // the NUL is looked at.
    if (!path || !PathGetExt(ext, path)) return false;
    // ASCII letters only: setting bit 5 lowers a capital and leaves '4' as it is.
    for (int i = 0; i < 4; ++i)
        if ((ext[i] | 0x20) != "rpl4"[i]) return false;
    return true;
}

int OpenReplayFile(const char* path) {
    if (!g_Replay.LoadReplayFile(path, g_Stage, g_StageStart, g_Progress)) {
        // The log has the reason; the box tells the player which file it was.
        ErrorBoxF(g_SystemIni.nEnglish ? kLoadFailedE : kLoadFailedJ, path);
        return 0;
    }
    g_Stage.m_strPath = path;
    return 1;
}
