// platform/window_events.cpp
#include "platform/window_events.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <mutex>
#include <csignal>

#include "platform/dialog_controls.h"
#include "platform/dialog_drawing.h"
#include "platform/display_loss.h"
#include "platform/display_watchdog.h"
#include "platform/file_write_gate.h"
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
// Stays set once one came, whoever took it up.
std::atomic<int> s_bCloseSignalCame{0};
bool s_bStarted = false;

// A write in place whose reader stopped reading gives way too (file_write_gate.h): the
// close it asks for could otherwise never be taken up. The close box does not stop the
// waits: its close runs in the usual order, whose own writes (the window's place) may
// still go to a reader that is only slow, and the watchdog's end stops them anyway.
void OnSignal(int) {
    s_bCloseSignal = 1;
    s_bCloseSignalCame = 1;
    StopFileWriteWaits();
    NoteCloseAsked();
}

void PostToMain(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (HWND h = s_hMainWindow.load()) PostMessageA(h, msg, wParam, lParam);
}

// A running dialog's keys go through the thread's keyboard hook first; while the input
// method composes, the keys are its own. Then Enter presses the focused push button (else
// the default one), Space the focused button, Esc cancels, Tab and Shift+Tab move the
// focus among the tab stops and the arrows among the buttons; an edit or a list box
// with the focus takes the arrows and the editing keys itself.
void OnDialogKey(int nScancode, bool bDown, bool bRepeat) {
    const int vk = VirtualKeyFromScancode(nScancode, (SDL_GetModState() & KMOD_NUM) != 0);
    if (vk) RunKeyboardHook(vk, KeyEventLParam(nScancode, bDown));
    if (IsComposing() || !bDown) return;
    HWND hDlg = GetFocus();
    switch (vk) {
        case VK_RETURN:
            PostMessageA(hDlg, WM_COMMAND, static_cast<WPARAM>(DialogEnterButton(hDlg)), 0);
            break;
        case VK_ESCAPE:
            if (!bRepeat) PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
            break;
        case VK_TAB:
            FocusNextTabStop(hDlg, (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0);
            break;
        case VK_BACK:
            EditBackspace(hDlg);
            break;
        case VK_SPACE:
            ClickFocusedButton(hDlg);
            break;
        case VK_LEFT:
        case VK_RIGHT:
            if (!EditKey(hDlg, vk)) FocusNextButton(hDlg, vk == VK_LEFT);
            break;
        case VK_DELETE:
            EditKey(hDlg, vk);
            break;
        case VK_HOME:
        case VK_END:
            if (!EditKey(hDlg, vk)) ListBoxKey(hDlg, vk);
            break;
        case VK_UP:
        case VK_DOWN:
            if (!ListBoxKey(hDlg, vk)) FocusNextButton(hDlg, vk == VK_UP);
            break;
        case VK_PRIOR:
        case VK_NEXT:
            ListBoxKey(hDlg, vk);
            break;
        default:
            break;
    }
}

// The close box and SIGTERM: a running dialog closes first, then the main window.
void PostClose() {
    NoteCloseAsked();
    if (RunningDialogCount() > 0) PostMessageA(GetFocus(), WM_CLOSE, 0, 0);
    PostToMain(WM_CLOSE, 0, 0);
}

void OnKeyDown(const SDL_KeyboardEvent& key) {
    if (RunningDialogCount() > 0) {
        OnDialogKey(key.keysym.scancode, true, key.repeat != 0);
        return;
    }
    if (key.keysym.sym != SDLK_ESCAPE || key.repeat) return;
    PostEscapeKeyDown();
}

// Text typed into a running dialog: CP932 (characters without a CP932 form dropped).
void OnDialogText(const std::string& cp932) {
    if (RunningDialogCount() > 0 && !cp932.empty()) EditTypeText(GetFocus(), cp932.c_str());
}

std::mutex s_SyntheticMutex;
std::deque<SYNTHETICEVENT> s_Synthetic;

bool TakeSynthetic(SYNTHETICEVENT& e) {
    std::lock_guard<std::mutex> lock(s_SyntheticMutex);
    if (s_Synthetic.empty()) return false;
    e = std::move(s_Synthetic.front());
    s_Synthetic.pop_front();
    return true;
}

// True when the event reached a running dialog (its look may have changed).
bool ServeSynthetic(const SYNTHETICEVENT& e) {
    const bool bDialog = RunningDialogCount() > 0;
    switch (e.kind) {
        case SYNTHETICEVENT::KEY:
            KeyboardKeyEvent(e.nScancode, e.bDown, false);
            if (bDialog) {
                OnDialogKey(e.nScancode, e.bDown, false);
            } else if (e.bDown && e.nScancode == SDL_SCANCODE_ESCAPE) {
                PostEscapeKeyDown();
            }
            return bDialog;
        case SYNTHETICEVENT::TEXT:
            OnDialogText(e.strText);
            return bDialog;
        case SYNTHETICEVENT::COMPOSITION:
            SetComposition(e.strText.c_str());
            return bDialog;
        case SYNTHETICEVENT::MOUSE_MOVE:
            SetCursorPosForTests(e.x, e.y);
            return false;
        case SYNTHETICEVENT::MOUSE_BUTTON: {
            KeyboardMouseButtonEvent(e.nButton, e.bDown);
            POINT pt{};
            GetCursorPos(&pt);
            if (e.nButton == 1 || e.nButton == 3)
                return DialogMouseButton(pt.x, pt.y, e.nButton == 1 ? 0 : 1, e.bDown, e.nClicks);
            return false;
        }
    }
    return false;
}

bool IsDialogInput(Uint32 type) {
    return type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_TEXTINPUT || type == SDL_TEXTEDITING ||
           type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP;
}

// Keys, text and clicks change a running dialog's focus, text or pressed button without
// any message to it: the window shows the dialogs again at once, as a dialog whose
// procedure was told would be.
void ShowChangedDialogs() {
    if (RunningDialogCount() > 0 && GameWindowIsOpen()) GameWindowRedraw();
}

void OnWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE:
            PostClose();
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

void InstallCloseSignals() {
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
}

bool PlatformStart() {
    InstallCloseSignals();
    // Before anything connects to a display: one lost at any moment ends the program in
    // its own way, never by Xlib's exit() under the running threads.
    InstallDisplayLossHandlers();
    // A write beyond the file-size limit fails (EFBIG) and is told of as any failed
    // write, instead of the signal ending the process in the middle of a save.
    std::signal(SIGXFSZ, SIG_IGN);
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return false;
    s_bStarted = true;
    OpenInputDevices();
    SetWindowThreadPump(PumpWindowEvents);
    SetCursorWarpHook(GameWindowWarpPointer);
    return true;
}

void PlatformEnd() {
    SetWindowThreadPump(nullptr);
    SetCursorWarpHook(nullptr);
    // SIGTERM and SIGINT stay caught to the process's end: one that comes while SDL
    // shuts down, or after, asks for a close that is already under way.
    CloseInputDevices();
    GameWindowEnd();
    StopDisplayWatchdog();
    // A game that a lost display ended says so where its user looks, as well as in the
    // report log.
    if (const char* lpLoss = DisplayLossText())
        std::fprintf(stderr, "player: %s; the game has ended\n", lpLoss);
    if (s_bStarted) {
        // After a lost display SDL's video part stays (see GameWindowClose).
        if (DisplayLost())
            SDL_QuitSubSystem(SDL_WasInit(0) & ~SDL_INIT_VIDEO);
        else
            SDL_Quit();
    }
    s_bStarted = false;
}

void SetPumpMainWindow(HWND hWnd) {
    s_hMainWindow = hWnd;
}

void PostEscapeKeyDown() {
    if (HWND focus = GetFocus()) PostMessageA(focus, WM_KEYDOWN, VK_ESCAPE, 0);
}

void RequestCloseFromSignal() {
    OnSignal(SIGTERM);
}

bool CloseSignalPending() {
    return s_bCloseSignal.load() != 0;
}

bool CloseSignalCame() {
    return s_bCloseSignalCame.load() != 0;
}

namespace {

// Waits until the descriptor has something to read or its writer has gone; false when a
// close signal came before or comes meanwhile.
bool WaitToReadUnlessClosed(int fd) {
    sigset_t closing, before;
    sigemptyset(&closing);
    sigaddset(&closing, SIGTERM);
    sigaddset(&closing, SIGINT);
    // Let through only inside the wait, so that one coming just before it is seen, not
    // waited past.
    pthread_sigmask(SIG_BLOCK, &closing, &before);
    pollfd p{fd, POLLIN, 0};
    while (!CloseSignalPending() && ppoll(&p, 1, nullptr, &before) < 0 && errno == EINTR) {
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return !CloseSignalPending();
}

}  // namespace

bool ReadFileUnlessClosed(const std::string& nativePath, std::string* lpText, std::string* lpWhy) {
    // Opened without waiting and read as it comes: a FIFO whose writer has not come yet
    // would otherwise hold the open, and the read, where no close signal can end them.
    const int fd = open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *lpWhy = "cannot open " + nativePath;
        return false;
    }
    lpText->clear();
    char buffer[4096];
    for (;;) {
        if (!WaitToReadUnlessClosed(fd)) {
            *lpWhy = "a close was asked for while the file was awaited";
            break;
        }
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            lpText->append(buffer, static_cast<size_t>(n));
        } else if (n == 0) {
            close(fd);
            return true;
        } else if (errno != EAGAIN && errno != EINTR) {
            *lpWhy = "cannot read " + nativePath;
            break;
        }
    }
    close(fd);
    return false;
}

namespace {

// SDL's next event. Marked as a driver call: SDL's X11 driver goes on handling the events
// it read before the server went away with the answers it can no longer have (the name
// of a property's atom, null), and faults on them.
bool PollSdlEvent(SDL_Event& event) {
    const cDriverCall inDriver;
    return SDL_PollEvent(&event) != 0;
}

}  // namespace

void PumpWindowEvents() {
    const bool bDialog = RunningDialogCount() > 0;
    if (bDialog) NoteDialogPumped();
    // A signal before there is anything to close waits for it.
    if ((s_hMainWindow.load() || bDialog) && s_bCloseSignal.exchange(0)) PostClose();
    SYNTHETICEVENT synthetic;
    bool bDialogInput = TakeSynthetic(synthetic) && ServeSynthetic(synthetic);
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;  // no window either
    SDL_Event event;
    while (PollSdlEvent(event)) {
        GameWindowHandleEvent(event);
        HandleInputEvent(event);
        if (IsDialogInput(event.type) && RunningDialogCount() > 0) bDialogInput = true;
        switch (event.type) {
            case SDL_QUIT:
                PostClose();
                break;
            case SDL_WINDOWEVENT:
                OnWindowEvent(event.window);
                break;
            case SDL_KEYDOWN:
                OnKeyDown(event.key);
                break;
            case SDL_KEYUP:
                if (RunningDialogCount() > 0) OnDialogKey(event.key.keysym.scancode, false, false);
                break;
            case SDL_MOUSEMOTION: {
                int x = 0, y = 0;
                if (GameWindowPointToPicture(event.motion.x, event.motion.y, x, y))
                    SetCursorPosForTests(x, y);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                int x = 0, y = 0;
                const int button = event.button.button == SDL_BUTTON_LEFT    ? 0
                                   : event.button.button == SDL_BUTTON_RIGHT ? 1
                                                                             : -1;
                if (button < 0 || !GameWindowPointToPicture(event.button.x, event.button.y, x, y)) break;
                SetCursorPosForTests(x, y);
                DialogMouseButton(x, y, button, event.type == SDL_MOUSEBUTTONDOWN, event.button.clicks);
                break;
            }
            case SDL_TEXTINPUT:
                OnDialogText(Utf8ToCp932(event.text.text));
                break;
            case SDL_TEXTEDITING:
                SetComposition(Utf8ToCp932(event.edit.text).c_str());
                break;
            case SDL_SYSWMEVENT:
                WatchSystemEvent(event.syswm.msg);
                break;
            default:
                break;
        }
    }
    if (bDialogInput) ShowChangedDialogs();
    // A window or display lost from outside closes the game as the close box does.
    if (TakeDisplayLossCloseRequest()) PostClose();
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

void PushSyntheticEvent(const SYNTHETICEVENT& e) {
    std::lock_guard<std::mutex> lock(s_SyntheticMutex);
    s_Synthetic.push_back(e);
}

void PushSyntheticKey(int nScancode) {
    SYNTHETICEVENT e;
    e.nScancode = nScancode;
    PushSyntheticEvent(e);
    e.bDown = false;
    PushSyntheticEvent(e);
}

void PushSyntheticClick(int x, int y, int nButton, int nClicks) {
    SYNTHETICEVENT e;
    e.kind = SYNTHETICEVENT::MOUSE_MOVE;
    e.x = x;
    e.y = y;
    PushSyntheticEvent(e);
    e.kind = SYNTHETICEVENT::MOUSE_BUTTON;
    e.nButton = nButton;
    e.nClicks = nClicks;
    PushSyntheticEvent(e);
    e.bDown = false;
    PushSyntheticEvent(e);
}

void PushSyntheticText(const char* cp932) {
    SYNTHETICEVENT e;
    e.kind = SYNTHETICEVENT::TEXT;
    e.strText = cp932 ? cp932 : "";
    PushSyntheticEvent(e);
}

bool HasSyntheticEvents() {
    std::lock_guard<std::mutex> lock(s_SyntheticMutex);
    return !s_Synthetic.empty();
}

void ClearSyntheticEvents() {
    std::lock_guard<std::mutex> lock(s_SyntheticMutex);
    s_Synthetic.clear();
}
