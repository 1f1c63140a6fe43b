// shell/win_main.h
// The process: start-up checks and the window thread's message loop (WinMain), the
// game thread's loop, the worker threads, their suspension around a modal dialog, the
// notices to the kit's editor and the order in which everything stops. The game's own
// start and end (InitGame, UnInitGame) are given by the folders above; so are the
// functions below that name the main window and the threads (frontend/win_main.cpp).
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/win_types.h"
#include "shell/thread_object.h"

// The game thread (frames), the display loop of timed displays, the ranking display.
extern cThread thGame;
extern cThread thPause;
extern cThread thRanking;

// Started from the kit's editor (shown with SW_SHOW): the editor is told of start and end.
extern int32_t g_bFromEditor;
// InitGame has succeeded.
extern std::atomic<int32_t> g_bGameInitialised;
// The application is active; the loops sleep while it is 0.
extern std::atomic<int32_t> g_bAppActive;

// What WinMain runs of the game itself, and the system report of its step 3. The
// entry point fills them; each left null does nothing (InitGame then succeeds).
struct cGameStartHooks {
    bool (*pfnInitGame)(const char* lpCmdLine, int nCmdShow) = nullptr;
    void (*pfnUnInitGame)() = nullptr;
    void (*pfnSystemReport)() = nullptr;
};
cGameStartHooks& GameStartHooks();

int WinMain(void* hInstance, void* hPrevInstance, const char* lpCmdLine, int nCmdShow);
unsigned GameLoop(void* arg);

// Window thread, between the steps of InitGame: the main window was asked to close
// (a signal, the close box, a lost display) or has closed already. The start then stops
// there and ends as a failed start does, before any game thread runs.
bool StartInterrupted();

void SuspendWorkers();
void ResumeWorkers();
void NotifyEditorStarted();
void NotifyEditorEnded(DWORD value);

// The unattended run: the main window is closed after this many frames (0: never).
void SetCloseAfterFrames(uint32_t nFrames);
// Frames the game thread has run since the start.
uint32_t GameFramesRun();
