// shell/main_window.cpp
#include "shell/main_window.h"

#include "platform/clock.h"
#include "platform/message_queue.h"
#include "platform/window_events.h"
#include "shell/scene_manager.h"
#include "shell/system_ini.h"
#include "shell/win_main.h"

namespace {
cMainWindowHooks s_Hooks;
}  // namespace

cMainWindowHooks& MainWindowHooks() {
    return s_Hooks;
}

LRESULT MainWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return g_MainWindow.OnMessage(hWnd, msg, wParam, lParam);
}

void cMainWindow::Setup(int id, HWND owner, void* data) {
    cWindow::Setup(id, owner, data);
    if (m_hWnd) SetWindowProc(m_hWnd, MainWndProc);
}

LRESULT cMainWindow::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = Dispatch(hWnd, msg, wParam, lParam);
    if (msg == WM_CREATE) OnCreate(wParam, lParam);
    return result;
}

int SendRequestAndWait(UINT msg, WPARAM wParam) {
    std::atomic<int32_t>& done = msg == UM_NAMEENTRY ? g_bNameEntryDone : g_bReplyDone;
    done = 0;
    SendMessageA(g_hWnd, msg, wParam, 0);
    while (!done) {
        if (IsShuttingDown() || IsQuitRequested() || !g_hWnd) return 0;
        Sleep(1);
    }
    return msg == UM_NAMEENTRY ? 0 : g_nReplyResult.load();
}

void cMainWindow::OnClose() {
    if (g_SystemIni.nWindowMode != 0 && g_bGameInitialised) {
        int pos[2] = {};
        GetWindowPos(pos);
        if (!IsIconic(m_hWnd) && s_Hooks.pfnSaveWindowPos) {
            RECT rc;
            cWindow::GetClientRect(&rc);
            s_Hooks.pfnSaveWindowPos(pos[0], pos[1], rc.right - rc.left, rc.bottom - rc.top,
                                     IsZoomed(m_hWnd));
        }
    }
    if (thPause.IsHeld()) {
        if (cPlaySceneBase* play = g_SceneManager.PlayScene()) play->RequestQuit();
        PostThreadMessageA(thPause.ThreadId(), WM_QUIT, 0, 0);
        return;
    }
    if (s_Hooks.pfnStopMusic) s_Hooks.pfnStopMusic();
    // From here on a thread that sends to this window is answered at once, so none of
    // the threads stopped below can wait for ever on a window thread that waits for it.
    BeginShutdown();
    thStageLoad.Exit();
    thPause.Exit();
    thRanking.Exit();
    thGame.Exit();
    DestroyWindow(m_hWnd);
}

LRESULT cMainWindow::OnMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    m_hWnd = hWnd;
    GetMousePos(0, 7);
    const int backEnd = FrameBackEnd();
    switch (msg) {
        case WM_CREATE:
            SetCreated();
            return 0;
        case WM_DESTROY:
            m_hWnd = nullptr;
            g_hWnd = nullptr;
            SetPumpMainWindow(nullptr);
            if (g_bFromEditor) NotifyEditorEnded(1);
            PostQuitMessage(0);
            return 0;
        case WM_MOVE:
            // The client area is the picture wherever the window is: the graphics
            // library's client rectangle does not change.
            return 0;
        case WM_SIZE:
            RefreshFrame();
            if (m_hChild) SendMessageA(m_hChild, WM_SIZE, wParam, lParam);
            return 0;
        case WM_PAINT:
            if (backEnd == 2) return DefWindowProcA(hWnd, msg, wParam, lParam);
            {
                PAINTSTRUCT ps;
                BeginPaint(hWnd, &ps);
                if (g_bGameInitialised && backEnd == 1 && s_Hooks.pfnPaint) s_Hooks.pfnPaint();
                EndPaint(hWnd, &ps);
            }
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_ACTIVATEAPP:
            if (wParam && !g_bAppActive && backEnd == 2 && g_SystemIni.nWindowMode == 0)
                SendMessageA(g_hWnd, UM_RESTORE, 0, 0);
            g_bAppActive = wParam != 0 ? 1 : 0;
            return 0;
        case WM_GETMINMAXINFO:
            if (backEnd == 2) return DefWindowProcA(hWnd, msg, wParam, lParam);
            GetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
            return 0;
        case WM_KEYDOWN:
            if (wParam == 0x1B) PostMessageA(hWnd, WM_CLOSE, 0, 0);
            return 0;
        case WM_COMMAND:
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            return 0;
        case WM_PALETTECHANGED:
            if (reinterpret_cast<HWND>(wParam) == hWnd) return 0;
            [[fallthrough]];
        case WM_QUERYNEWPALETTE:
            if (backEnd == 1 && s_Hooks.pfnRealizePalette) s_Hooks.pfnRealizePalette();
            return 0;
        case UM_NAMEENTRY:
            if (s_Hooks.pfnSetDialogMode) s_Hooks.pfnSetDialogMode(1);
            SuspendWorkers();
            if (s_Hooks.pfnNameEntry) s_Hooks.pfnNameEntry();
            if (s_Hooks.pfnSetDialogMode) s_Hooks.pfnSetDialogMode(0);
            ResumeWorkers();
            g_bNameEntryDone = 1;
            return 0;
        case UM_OPENSTAGE:
        case UM_OPENREPLAY:
        case UM_SAVEREPLAY: {
            int reply = 0;
            if (msg == UM_OPENSTAGE && s_Hooks.pfnOpenStage) reply = s_Hooks.pfnOpenStage();
            if (msg == UM_OPENREPLAY && s_Hooks.pfnOpenReplay) reply = s_Hooks.pfnOpenReplay();
            if (msg == UM_SAVEREPLAY && s_Hooks.pfnSaveReplay) reply = s_Hooks.pfnSaveReplay(wParam != 0);
            g_nReplyResult = reply;
            g_bReplyDone = 1;
            return 0;
        }
        case UM_PLAYSE:
            if (s_Hooks.pfnPlaySe) s_Hooks.pfnPlaySe(static_cast<int>(wParam));
            return 0;
        case UM_PLAYBGM:
            if (s_Hooks.pfnPlayBgm) s_Hooks.pfnPlayBgm(static_cast<int>(wParam), lParam);
            return 0;
        case UM_RESTORE:
            if (s_Hooks.pfnRestore) s_Hooks.pfnRestore();
            return 0;
        default:
            return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}
