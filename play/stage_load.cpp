// play/stage_load.cpp
#include "play/stage_load.h"

#include <string>

#include "content/stage_file.h"
#include "platform/clock.h"
#include "platform/message_queue.h"
#include "shell/main_window_handle.h"
#include "shell/message_boxes.h"
#include "shell/path_util.h"
#include "shell/report_log.h"
#include "shell/thread_object.h"

namespace {

// The stage extension of the project's extension table.
constexpr const char* kStageExtension = "stg4";

// ステージファイル %s が破損しています！
constexpr const char* kStageDamaged =
    "\x83\x58\x83\x65\x81\x5B\x83\x57\x83\x74\x83\x40\x83\x43\x83\x8B %s "
    "\x82\xAA\x94\x6A\x91\xB9\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x49";
// ステージファイル %s の読み込みに失敗しました！
constexpr const char* kStageReadFailed =
    "\x83\x58\x83\x65\x81\x5B\x83\x57\x83\x74\x83\x40\x83\x43\x83\x8B %s "
    "\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "\x49";
// 主人公が配置されていないのでプレイできません！, then the stage file's name.
constexpr const char* kNoHero =
    "\x8E\xE5\x90\x6C\x8C\xF6\x82\xAA\x94\x7A\x92\x75\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xC8\x82\xA2\x82\xCC"
    "\x82\xC5\x83\x76\x83\x8C\x83\x43\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81\x49\n%s";

}  // namespace

bool CheckStageTrailer(const char* path) {
    if (StageTrailerIsIntact(path)) return true;
    ErrorBoxF(kStageDamaged, path);
    PostCloseToMainWindow();
    return false;
}

unsigned StageLoadThreadProc(void*) {
    // The local copy keeps the path string valid whatever Load does to the members of g_Stage
    // while it fills it.
    const std::string path = g_Stage.m_strPath;
    if (g_Stage.Load(path.c_str())) {
        g_Stage.m_bLoaded = 1;
        return 1;
    }
    // Nothing of a failed or stopped read is kept: the stage is left empty.
    g_Stage.SetDefaults();
    // The level the emptied stage holds is put through its setter again, the same call RunSetStage
    // makes before a run.
    g_Stage.SetSpeedLevel(g_Stage.m_nSpeedLevel);
    return 0;
}

bool LoadStageFile(const char* name, int bFindNumbered, cStageData* pStart) {
    const std::string strName = name ? name : "";
    g_Stage.m_bFindNumbered = bFindNumbered;
    std::string path = strName;
    // A failed search returns before m_strPath is touched, so the path of the last stage stays and
    // no box is shown.
    if (bFindNumbered && !FindNumberedFileStr(path, strName, kStageExtension)) return false;
    return LoadFoundStageFile(path, bFindNumbered, pStart);
}

bool LoadFoundStageFile(const std::string& path, int bFoundNumbered, cStageData* pStart) {
    g_Stage.m_bFindNumbered = bFoundNumbered;
    g_Stage.m_strPath = path;
    PathToRelativeStr(g_Stage.m_strPath);
    if (!CheckStageTrailer(g_Stage.m_strPath.c_str())) return false;

    // Cleared before the thread starts, so that a 1 left by the previous stage cannot pass for
    // success. The test after the loop then catches a failed read and a thread that never started
    // alike.
    g_Stage.m_bLoaded = 0;
    if (thStageLoad.Start(StageLoadThreadProc, nullptr)) {
        // g_Stage belongs to the loading thread until it has ended.
        while (!thStageLoad.HasEnded()) {
            MSG msg;
            if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                // With an empty queue the wait gives up its time slice instead of spinning, then
                // asks again whether the thread has ended.
                Sleep(1);
                continue;
            }
            // WM_QUIT belongs to no window, so dispatching it would do nothing. It has to end the
            // wait here, and the thread is stopped before the caller gets control back.
            if (msg.message == WM_QUIT) {
                EcLog("msg.message == WM_QUIT");
                thStageLoad.Exit();
                return false;
            }
            DispatchMessageA(&msg);
        }
        thStageLoad.Exit();
    } else {
        ReportLog("the stage loading thread could not be started");
    }
    if (!g_Stage.m_bLoaded) {
        ErrorBoxF(kStageReadFailed, g_Stage.m_strPath.c_str());
        return false;
    }
    // A stage without a hero must not get further, because RunSetStage and PlaceHeroes use the
    // result of FindHero as an index into the placements.
    if (!g_Stage.HasHero()) {
        ErrorBoxF(kNoHero, g_Stage.m_strPath.c_str());
        PostCloseToMainWindow();
        return false;
    }
    // Copied only after all the tests, so pStart is unchanged whenever false is returned.
    if (pStart) pStart->CopySettingsFrom(g_Stage);
    return true;
}
