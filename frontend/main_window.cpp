// frontend/main_window.cpp
// The main window's handler declared in shell/main_window.h: its state, the shut-down
// on WM_CLOSE (which ends the worker threads) and the requests, each served through
// the shell's hooks.
#include "shell/main_window.h"

#include "graphics/library_core.h"
#include "platform/clock.h"
#include "platform/message_queue.h"
#include "platform/window_events.h"
#include "shell/scene_manager.h"
#include "shell/system_ini.h"
#include "shell/win_main.h"

// Handles the main window's messages and carries out what other threads ask of it. Setup installs
// MainWndProc, which passes messages to OnMessage of the one g_MainWindow. The UM_ requests are
// answered there by calling the shell's hooks, each tested for null first, and those with an
// outcome leave it in globals with a done flag set last. OnClose leads the shut-down and ends in
// DestroyWindow, whose WM_DESTROY comes back to OnMessage to clear the handles and end the message
// loop.
LRESULT MainWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return g_MainWindow.OnMessage(hWnd, msg, wParam, lParam);
}

// The base Setup has to run first, since m_hWnd is tested afterwards; without a window handle no
// procedure is installed.
void cMainWindow::Setup(int id, HWND owner, void* data) {
    cWindow::Setup(id, owner, data);
    if (m_hWnd) SetWindowProc(m_hWnd, MainWndProc);
}

// Dispatch handles WM_CREATE before OnCreate runs, and its result is returned whatever OnCreate
// does.
LRESULT cMainWindow::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = Dispatch(hWnd, msg, wParam, lParam);
    if (msg == WM_CREATE) OnCreate(wParam, lParam);
    return result;
}

void cMainWindow::OnClose() {
    const cMainWindowHooks& hooks = MainWindowHooks();
    if (g_SystemIni.nWindowMode != 0 && g_bGameInitialised) {
        int pos[2] = {};
        GetWindowPos(pos);
        // Nothing is saved while the window is minimised, because its position and client size are
        // then of no use for restoring it.
        if (!IsIconic(m_hWnd) && hooks.pfnSaveWindowPos) {
            RECT rc;
            cWindow::GetClientRect(&rc);
            hooks.pfnSaveWindowPos(pos[0], pos[1], rc.right - rc.left, rc.bottom - rc.top, IsZoomed(m_hWnd));
        }
    }
    // While the pause is held only the pause is ended: the play scene gets its quit request first,
    // then WM_QUIT goes to the pause thread. The window, the music and the other threads stay as
    // they are in this call.
    if (thPause.IsHeld()) {
        if (cPlaySceneBase* play = g_SceneManager.PlayScene()) play->RequestQuit();
        PostThreadMessageA(thPause.ThreadId(), WM_QUIT, 0, 0);
        return;
    }
    if (hooks.pfnStopMusic) hooks.pfnStopMusic();
    // From here on a thread that sends to this window is answered at once, so none of
    // the threads stopped below can wait for ever on a window thread that waits for it.
    BeginShutdown();
    thStageLoad.Exit();
    thPause.Exit();
    thRanking.Exit();
    thGame.Exit();
    // DestroyWindow sends WM_DESTROY before it returns, so the handles are cleared within this
    // call; the threads must have been stopped by then.
    DestroyWindow(m_hWnd);
}

LRESULT cMainWindow::OnMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const cMainWindowHooks& hooks = MainWindowHooks();
    // The handle is stored again for every message, so the cases below can rely on m_hWnd.
    m_hWnd = hWnd;
    GetMousePos(0, 7);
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
            if (IsDirect3D()) return DefWindowProcA(hWnd, msg, wParam, lParam);
            {
                PAINTSTRUCT ps;
                // BeginPaint and EndPaint run even when no hook paints, as they validate the
                // update region; without them Windows would go on sending WM_PAINT.
                BeginPaint(hWnd, &ps);
                if (g_bGameInitialised && IsDirectDraw() && hooks.pfnPaint) hooks.pfnPaint();
                EndPaint(hWnd, &ps);
            }
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_ACTIVATEAPP:
            // g_bAppActive still holds the former state here, so the restore is asked for only on
            // the change from inactive to active, and the flag is set after the request has been
            // handled.
            if (wParam && !g_bAppActive && IsDirect3D() && g_SystemIni.nWindowMode == 0)
                SendMessageA(g_hWnd, UM_RESTORE, 0, 0);
            g_bAppActive = wParam != 0 ? 1 : 0;
            return 0;
        case WM_GETMINMAXINFO:
            if (IsDirect3D()) return DefWindowProcA(hWnd, msg, wParam, lParam);
            GetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
            return 0;
        case WM_KEYDOWN:
            // Escape (0x1B) posts WM_CLOSE, so the shut-down starts only after this key message
            // has returned.
            if (wParam == 0x1B) PostMessageA(hWnd, WM_CLOSE, 0, 0);
            return 0;
        case WM_COMMAND:
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            return 0;
        case WM_PALETTECHANGED:
            // A change made by this window itself is ignored, otherwise realizing the palette
            // would answer its own message.
            if (reinterpret_cast<HWND>(wParam) == hWnd) return 0;
            [[fallthrough]];
        case WM_QUERYNEWPALETTE:
            if (IsDirectDraw() && hooks.pfnRealizePalette) hooks.pfnRealizePalette();
            return 0;
        case UM_NAMEENTRY:
            if (hooks.pfnSetDialogMode) hooks.pfnSetDialogMode(1);
            // The workers stay suspended while the name dialog is open; the done flag is set only
            // after they have been resumed.
            SuspendWorkers();
            if (hooks.pfnNameEntry) hooks.pfnNameEntry();
            if (hooks.pfnSetDialogMode) hooks.pfnSetDialogMode(0);
            ResumeWorkers();
            g_bNameEntryDone = 1;
            return 0;
        case UM_OPENSTAGE:
        case UM_OPENREPLAY:
        case UM_SAVEREPLAY: {
            // A request without a hook answers 0. The result is stored before g_bReplyDone is set,
            // so the flag never announces an old reply.
            int reply = 0;
            if (msg == UM_OPENSTAGE && hooks.pfnOpenStage) reply = hooks.pfnOpenStage();
            if (msg == UM_OPENREPLAY && hooks.pfnOpenReplay) reply = hooks.pfnOpenReplay();
            if (msg == UM_SAVEREPLAY && hooks.pfnSaveReplay) reply = hooks.pfnSaveReplay(wParam != 0);
            g_nReplyResult = reply;
            g_bReplyDone = 1;
            return 0;
        }
        case UM_PLAYSE:
            if (hooks.pfnPlaySe) hooks.pfnPlaySe(static_cast<int>(wParam));
            return 0;
        case UM_PLAYBGM:
            if (hooks.pfnPlayBgm) hooks.pfnPlayBgm(static_cast<int>(wParam), lParam);
            return 0;
        case UM_RESTORE:
            if (hooks.pfnRestore) hooks.pfnRestore();
            return 0;
        default:
            return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}
