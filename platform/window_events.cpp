// platform/window_events.cpp
#include "platform/window_events.h"

#include <SDL.h>

#include <atomic>
#include <csignal>

#include "platform/game_window.h"
#include "platform/input_events.h"
#include "platform/keyboard.h"
#include "platform/keyboard_hook.h"
#include "platform/message_queue.h"
#include "platform/text_encoding.h"
#include "platform/window.h"

namespace {

std::atomic<HWND> s_hMainWindow{nullptr};
// Lock-free, so the signal handler may set it; the pump on the window thread reads it.
std::atomic<int> s_bCloseSignal{0};
bool s_bStarted = false;

void OnSignal(int) {
    s_bCloseSignal = 1;
}

void PostToMain(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (HWND h = s_hMainWindow.load()) PostMessageA(h, msg, wParam, lParam);
}

// A running dialog's keys go through the thread's keyboard hook first; while the input
// method composes, the keys are its own.
void OnDialogKey(const SDL_KeyboardEvent& key, bool bDown) {
    const int vk = VirtualKeyFromScancode(key.keysym.scancode, (SDL_GetModState() & KMOD_NUM) != 0);
    if (vk) RunKeyboardHook(vk, KeyEventLParam(key.keysym.scancode, bDown));
}

void OnKeyDown(const SDL_KeyboardEvent& key) {
    if (RunningDialogCount() > 0) {
        OnDialogKey(key, true);
        if (IsComposing()) return;
    }
    const bool bEscape = key.keysym.sym == SDLK_ESCAPE;
    const bool bReturn = key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER;
    if (!bEscape && !bReturn) return;
    HWND focus = GetFocus();
    if (!focus) return;
    if (RunningDialogCount() > 0) {
        PostMessageA(focus, WM_COMMAND, bEscape ? IDCANCEL : IDOK, 0);
    } else if (bEscape && !key.repeat) {
        PostMessageA(focus, WM_KEYDOWN, VK_ESCAPE, 0);
    }
}

void OnWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE:
            PostToMain(WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            PostToMain(WM_ACTIVATEAPP, 1, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            PostToMain(WM_ACTIVATEAPP, 0, 0);
            break;
        case SDL_WINDOWEVENT_MOVED:
            PostToMain(WM_MOVE, 0, static_cast<LPARAM>((e.data2 & 0xFFFF) << 16 | (e.data1 & 0xFFFF)));
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            PostToMain(WM_SIZE, 0, 0);
            break;
        default:
            break;
    }
}

}  // namespace

bool PlatformStart() {
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return false;
    s_bStarted = true;
    OpenInputDevices();
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    SetWindowThreadPump(PumpWindowEvents);
    return true;
}

void PlatformEnd() {
    SetWindowThreadPump(nullptr);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    CloseInputDevices();
    GameWindowClose();
    if (s_bStarted) SDL_Quit();
    s_bStarted = false;
}

void SetPumpMainWindow(HWND hWnd) {
    s_hMainWindow = hWnd;
}

void RequestCloseFromSignal() {
    s_bCloseSignal = 1;
}

void PumpWindowEvents() {
    if (s_bCloseSignal.exchange(0)) PostToMain(WM_CLOSE, 0, 0);
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        GameWindowHandleEvent(event);
        HandleInputEvent(event);
        switch (event.type) {
            case SDL_QUIT:
                PostToMain(WM_CLOSE, 0, 0);
                break;
            case SDL_WINDOWEVENT:
                OnWindowEvent(event.window);
                break;
            case SDL_KEYDOWN:
                OnKeyDown(event.key);
                break;
            case SDL_KEYUP:
                if (RunningDialogCount() > 0) OnDialogKey(event.key, false);
                break;
            case SDL_TEXTEDITING:
                SetComposition(Utf8ToCp932(event.edit.text).c_str());
                break;
            default:
                break;
        }
    }
}

bool PushSystemEvent(eSystemEvent kind) {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
    SDL_Event event{};
    switch (kind) {
        case SYSEVENT_CLOSE_BOX:
        case SYSEVENT_FOCUS_GAINED:
        case SYSEVENT_FOCUS_LOST:
            event.type = SDL_WINDOWEVENT;
            event.window.event = kind == SYSEVENT_CLOSE_BOX      ? SDL_WINDOWEVENT_CLOSE
                                 : kind == SYSEVENT_FOCUS_GAINED ? SDL_WINDOWEVENT_FOCUS_GAINED
                                                                 : SDL_WINDOWEVENT_FOCUS_LOST;
            break;
        case SYSEVENT_ESCAPE:
        case SYSEVENT_RETURN:
            event.type = SDL_KEYDOWN;
            event.key.state = SDL_PRESSED;
            event.key.keysym.sym = kind == SYSEVENT_ESCAPE ? SDLK_ESCAPE : SDLK_RETURN;
            event.key.keysym.scancode = kind == SYSEVENT_ESCAPE ? SDL_SCANCODE_ESCAPE : SDL_SCANCODE_RETURN;
            break;
    }
    return SDL_PushEvent(&event) == 1;
}
