// platform/message_queue.h
// Messages between threads, in the Windows manner the shell is written in: every
// thread has its own queue (created when it first asks for it), and the window
// thread also receives the messages posted or sent to the main window and its
// dialogs. A send from another thread blocks until the window thread has run the
// handler; once shut-down has begun every send fails at once, so no thread waits
// for ever on a window thread that no longer pumps.
#pragma once

#include <functional>

#include "platform/win_types.h"

DWORD GetCurrentThreadId();
// Makes the calling thread the window thread (the main thread does this at start).
void SetWindowThread();
bool IsWindowThread();

// Registers the procedure of a window handle (the main window, a dialog); nullptr removes it.
void RegisterWindowProc(HWND hWnd, WNDPROC proc);

// Post to a thread's queue; fails when that thread has no queue yet or has ended.
BOOL PostThreadMessageA(DWORD idThread, UINT msg, WPARAM wParam, LPARAM lParam);
// Post to a window: the message goes to the window thread's queue. Fails for a null window.
BOOL PostMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Called on the posting thread after each message posted to a window has been queued
// (unattended runs note the close requests with it). Null: none.
void SetWindowPostHook(void (*hook)(HWND hWnd, UINT msg));
// Send to a window: the handler runs on the window thread and its result is returned.
// From the window thread itself it is a direct call. Returns 0 when refused.
LRESULT SendMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Takes the next message of the calling thread's queue. On the window thread the
// pending sends are served first, as Windows does.
BOOL PeekMessageA(MSG* msg, HWND hWnd, UINT filterMin, UINT filterMax, UINT removeMsg);
// Waits until the calling thread's queue holds a message (or a send is pending).
void WaitMessage();
LRESULT DispatchMessageA(const MSG* msg);

// After this every SendMessageA from another thread returns 0 without waiting.
void BeginShutdown();
bool IsShuttingDown();

// Runs the function on the window thread and returns its result: directly on the
// window thread, else as a send (served where the window thread pumps). Refused with
// `refused` once shut-down has begun.
LRESULT RunOnWindowThread(const std::function<LRESULT()>& fn, LRESULT refused = 0);

// For the thread wrapper: a new id whose queue exists at once, and the adoption of
// that id by the new thread before its procedure runs. EndThreadQueue makes later
// posts to the id fail.
DWORD AllocateThreadId();
void AdoptThreadId(DWORD id);
void EndThreadQueue(DWORD id);

// The window thread's event source (the SDL pump): PeekMessageA and WaitMessage on the
// window thread call it first, so system events arrive as messages. Null: none.
void SetWindowThreadPump(void (*pump)());

// Tests only: forgets a shut-down so later tests can send again, and the calling
// thread's quit request (its WM_QUIT included) so later tests are not asked to quit.
void CancelShutdownForTests();

// The calling thread was asked to quit (WM_QUIT was posted to it). Long loops that do
// not pump, such as a file read, test this between steps.
bool IsQuitRequested();
