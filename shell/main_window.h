// shell/main_window.h
// The main window and the requests other threads send to the window thread. The
// handler keeps the window's state, starts the shut-down on WM_CLOSE and serves the
// requests; what a request does beyond the shell (dialogs, files, sound, music, the
// device restore) is a hook the folders above fill. A hook left empty still completes
// its request: the done word is set and the reply is 0. The handler itself, which ends
// the threads, is defined with them in the front end (frontend/main_window.cpp).
#pragma once

#include <atomic>
#include <cstdint>

#include "shell/main_window_handle.h"
#include "shell/window.h"

constexpr UINT UM_NAMEENTRY = WM_USER + 1;
constexpr UINT UM_OPENSTAGE = WM_USER + 2;
constexpr UINT UM_OPENREPLAY = WM_USER + 3;
constexpr UINT UM_SAVEREPLAY = WM_USER + 4;
constexpr UINT UM_PLAYSE = WM_USER + 5;
constexpr UINT UM_PLAYBGM = WM_USER + 6;
constexpr UINT UM_RESTORE = WM_USER + 100;

class cMainWindow : public cWindow {
public:
    LRESULT OnMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}
    virtual void OnCreate(WPARAM wParam, LPARAM lParam) {}

    void Setup(int id, HWND owner, void* data);
    void SetCreated() { m_bReady = 1; }

private:
    void OnClose();
};

extern cMainWindow g_MainWindow;
// g_hWnd, the same handle for the error paths, is in main_window_handle.h.

// The reply words of the file and name-entry requests (written by the window thread,
// polled by the sender).
extern std::atomic<int32_t> g_bReplyDone;
extern std::atomic<int32_t> g_nReplyResult;
extern std::atomic<int32_t> g_bNameEntryDone;

LRESULT MainWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Sends a file request (UM_OPENSTAGE, UM_OPENREPLAY, UM_SAVEREPLAY) or UM_NAMEENTRY and
// polls its done word in 1 ms steps; returns the reply (always 0 for the name entry).
// The wait also ends, with 0, when the send is refused (shut-down has begun) or the
// calling thread is asked to quit.
int SendRequestAndWait(UINT msg, WPARAM wParam);

// What the main window's handlers ask of the folders above. Each left null does
// nothing (and a request replies 0).
struct cMainWindowHooks {
    // UM_NAMEENTRY: runs the name-entry dialog (on the window thread, workers suspended).
    void (*pfnNameEntry)() = nullptr;
    // UM_OPENSTAGE / UM_OPENREPLAY: the file dialog and the load; the reply (1 loaded,
    // 0 cancelled or failed).
    int (*pfnOpenStage)() = nullptr;
    int (*pfnOpenReplay)() = nullptr;
    // UM_SAVEREPLAY: which 0 the current attempt, 1 the previous one; the reply.
    int (*pfnSaveReplay)(int which) = nullptr;
    // UM_PLAYSE: a sound of the sound table.
    void (*pfnPlaySe)(int index) = nullptr;
    // UM_PLAYBGM: music slot 0..4 (lParam the Bgm entry of slot 4).
    void (*pfnPlayBgm)(int slot, LPARAM lParam) = nullptr;
    // Stops the music (WM_CLOSE).
    void (*pfnStopMusic)() = nullptr;
    // UM_RESTORE and becoming active in Direct3D full screen: the device restore.
    void (*pfnRestore)() = nullptr;
    // Dialogs over the picture: 1 while a dialog runs, 0 after.
    void (*pfnSetDialogMode)(int bOn) = nullptr;
    // WM_PAINT under DirectDraw after a successful start: the back buffer onto the window.
    void (*pfnPaint)() = nullptr;
    // WM_QUERYNEWPALETTE under 8-bit DirectDraw: the palette onto the primary again.
    void (*pfnRealizePalette)() = nullptr;
    // WM_CLOSE in a window: keep the window's position (x, y, client width, height,
    // maximised) for the next start.
    void (*pfnSaveWindowPos)(int x, int y, int width, int height, int bMaximized) = nullptr;
};
cMainWindowHooks& MainWindowHooks();
