// frontend/win_main.cpp
// The process's start-up and shut-down declared in shell/win_main.h: WinMain and the
// window thread's message loop, the game thread's loop, the worker threads and the
// notices to the kit's editor. They live here, with the main window and the threads.
#include "shell/win_main.h"

#include <cstring>

#include "platform/clock.h"
#include "platform/display_loss.h"
#include "platform/display_watchdog.h"
#include "platform/file_system.h"
#include "platform/game_window.h"
#include "platform/inside_folder.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/single_instance.h"
#include "platform/window.h"
#include "platform/window_events.h"
#include "shell/input_state.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "shell/path_util.h"
#include "shell/report_log.h"
#include "shell/scene_manager.h"

namespace {

std::atomic<uint32_t> s_nCloseAfterFrames{0};
std::atomic<uint32_t> s_nFramesRun{0};

constexpr char kWindowClass[] = "Vanteco4";
constexpr char kInstanceLock[] = "user_data\\Instance.lock";
constexpr DWORD kMainWindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

void SendNotice(uintptr_t dwData, DWORD value) {
    DWORD data = value;
    COPYDATASTRUCT cds;
    cds.dwData = dwData;
    cds.cbData = sizeof data;
    cds.lpData = &data;
    SendEditorNotice(g_MainWindow.m_hWnd, &cds);
}

// The single-instance check of the start. False: this start ends here.
bool TakeSingleInstance() {
    MakeFolderInsideGame(MapPath("user_data"));
    const std::string path = MapPath(kInstanceLock);
    int nOtherPid = 0;
    if (SingleInstanceLock(path.c_str(), &nOtherPid) != 0) return true;
    // 二重起動 / 既に起動しています。実行中のプログラムを閉じて再起動しますか？
    static const char kCaption[] = "\x93\xF1\x8F\x64\x8B\x4E\x93\xAE";
    static const char kAsk[] =
        "\x8A\xF9\x82\xC9\x8B\x4E\x93\xAE\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42\n"
        "\x8E\xC0\x8D\x73\x92\x86\x82\xCC\x83\x76\x83\x8D\x83\x4F\x83\x89\x83\x80\x82\xF0\x95\xC2\x82\xB6\x82"
        "\xC4"
        "\x8D\xC4\x8B\x4E\x93\xAE\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48\n\nRunning this program now. "
        "Restart?";
    if (MessageBoxA(nullptr, kAsk, kCaption, MB_YESNO) != IDYES) return false;
    // プログラムの終了に失敗しました。
    static const char kFailed[] =
        "\x83\x76\x83\x8D\x83\x4F\x83\x89\x83\x80\x82\xCC\x8F\x49\x97\xB9\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82"
        "\xDC"
        "\x82\xB5\x82\xBD\x81\x42";
    if (!EndOtherInstance(path.c_str(), nOtherPid, 500) || SingleInstanceLock(path.c_str(), nullptr) != 1) {
        FailureBox(kFailed, kCaption, MB_OK);
        return false;
    }
    return true;
}

// The report log's last lines when a lost display keeps the program from ending in its
// usual order (platform/display_watchdog.h): every line is already on disk, so these
// two are all that is left to write.
void NoteDisplayLossEnd() {
    if (const char* lpLoss = DisplayLossText()) ReportLog("Window : %s", lpLoss);
    ReportLog("Window : the program did not end in its usual order after the display was lost; it ends here");
}

void ReportWindowLine(const char* lpText) {
    ReportLog("%s", lpText);
}

}  // namespace

void SetCloseAfterFrames(uint32_t nFrames) {
    s_nCloseAfterFrames = nFrames;
}

uint32_t GameFramesRun() {
    return s_nFramesRun;
}

void SuspendWorkers() {
    thGame.Suspend();
    thPause.Suspend();
    thRanking.Suspend();
    thStageLoad.Suspend();
}

void ResumeWorkers() {
    thGame.Resume();
    thPause.Resume();
    thRanking.Resume();
    thStageLoad.Resume();
}

bool StartInterrupted() {
    // A lost display asks for a close only at the next pump, which a box it ended may not
    // have reached yet.
    if (IsShuttingDown() || DisplayLost()) return true;
    HWND hWnd = g_MainWindow.m_hWnd;
    MSG msg;
    return hWnd && PeekMessageA(&msg, hWnd, WM_CLOSE, WM_CLOSE, PM_NOREMOVE);
}

void NotifyEditorStarted() {
    SendNotice(1, 1);
}

void NotifyEditorEnded(DWORD value) {
    SendNotice(0, value);
}

unsigned GameLoop(void*) {
    for (;;) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                EcLogPuts("GameLoop WM_QUIT!");
                return 1;
            }
            continue;
        }
        PassSuspendGate();
        const uint32_t nLimit = s_nCloseAfterFrames;
        if (!g_bAppActive || (nLimit != 0 && s_nFramesRun >= nLimit)) {
            Sleep(1);
            continue;
        }
        if (!g_SceneManager.GameFrame(g_InputStates)) {
            PostMessageA(g_hWnd, WM_CLOSE, 0, 0);
            return 1;
        }
        if (++s_nFramesRun == nLimit) PostMessageA(g_hWnd, WM_CLOSE, 0, 0);
    }
}

int WinMain(void*, void*, const char* lpCmdLine, int nCmdShow) {
    SetWindowThread();
    s_nFramesRun = 0;
    EcLogInit(0, kTraceLogName);
    char szReport[MAX_PATH];
    std::strcpy(szReport, kReportLogName);
    PathToAbsolute(szReport);
    if (!ReportLogInit(szReport)) return 0;
    ReportLog("App : ver %s", "753");
    SetDisplayLastWords(NoteDisplayLossEnd);
    SetGameWindowReportSink(ReportWindowLine);
    const cGameStartHooks& hooks = GameStartHooks();
    if (hooks.pfnSystemReport) hooks.pfnSystemReport();
    g_bFromEditor = nCmdShow == SW_SHOW;
    if (!TakeSingleInstance()) return 0;

    WNDCLASSEXA wc;
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = GetModuleInstance();
    wc.lpszClassName = kWindowClass;
    if (!RegisterClassExA(&wc)) {
        SingleInstanceUnlock();
        return 0;
    }
    g_MainWindow.SetGeometry(640, 480, 100, 100, 640, 480, kMainWindowStyle, 0, 0, 0, 0, 0);
    HWND hWnd = CreateWindowExA(0, kWindowClass, "", kMainWindowStyle, 100, 100, g_MainWindow.m_rcWindow[2],
                                g_MainWindow.m_rcWindow[3], nullptr, nullptr);
    if (!hWnd) {
        ErrorBox(
            "\x83\x45\x83\x43\x83\x93\x83\x68\x83\x45\x82\xAA\x90\xB6\x90\xAC\x8F\x6F\x97\x88\x82\xDC\x82\xB9"
            "\x82\xF1\x81\x49");  // ウインドウが生成出来ません！
        UnregisterClassA(kWindowClass);
        SingleInstanceUnlock();
        return 0;
    }
    g_MainWindow.m_hWnd = hWnd;
    SetPumpMainWindow(hWnd);
    g_MainWindow.CentreOnDesktop();
    if (g_bFromEditor) NotifyEditorStarted();

    const bool bInit = hooks.pfnInitGame ? hooks.pfnInitGame(lpCmdLine, nCmdShow) : true;
    if (!bInit) {
        if (const char* lpLoss = DisplayLossText()) ReportLog("Window : %s", lpLoss);
        if (hooks.pfnUnInitGame) hooks.pfnUnInitGame();
        if (g_bFromEditor) NotifyEditorEnded(0);
        // The window is left to the end of the process, as no message loop runs again.
        SetPumpMainWindow(nullptr);
        UnregisterClassA(kWindowClass);
        SingleInstanceUnlock();
        return 0;
    }
    g_bGameInitialised = 1;

    if (thGame.Start(GameLoop, nullptr)) {
        // The game thread must be able to receive WM_QUIT before anything can close.
        while (!PostThreadMessageA(thGame.ThreadId(), WM_APP, 0, 0)) Sleep(1);
    } else {
        ReportLog("GameLoop : the game thread could not be started");
        PostMessageA(hWnd, WM_CLOSE, 0, 0);
    }

    MSG msg;
    for (;;) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) break;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            Sleep(1);
        } else {
            if (!g_bAppActive) WaitMessage();
            Sleep(1);
        }
    }
    if (const char* lpLoss = DisplayLossText()) ReportLog("Window : %s", lpLoss);
    if (hooks.pfnUnInitGame) hooks.pfnUnInitGame();
    g_bGameInitialised = 0;
    UnregisterClassA(kWindowClass);
    SingleInstanceUnlock();
    return static_cast<int>(msg.wParam);
}
