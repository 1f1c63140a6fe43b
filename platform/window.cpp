// platform/window.cpp
// The window table. Records live in a map under one lock (FindWindowA may be asked
// from any thread); procedures are always called without it.
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dialog_answers.h"
#include "platform/dialog_controls.h"
#include "platform/dialog_drawing.h"
#include "platform/dialog_templates.h"
#include "platform/display.h"
#include "platform/display_loss.h"
#include "platform/game_window.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/user_wait.h"
#include "platform/window_events.h"

namespace {

// One record serves main windows, dialogs and their controls alike; a control is a record with
// WS_CHILD whose hOwner is its dialog. The title, class name and procedure are held here, so a
// window goes on working after its class is unregistered.
struct cWindowRecord {
    std::string strClass;
    std::string strTitle;
    WNDPROC proc = nullptr;
    DWORD dwStyle = 0;
    RECT rcWindow;  // on the desktop
    int nClientWidth = 0, nClientHeight = 0;
    HWND hOwner = nullptr;
    bool bDialog = false;
    bool bGameWindow = false;
    // Kept apart from dwStyle: ShowWindow sets both flags, and GetWindowLongA adds the matching
    // style bits when it is asked for the style.
    bool bIconic = false;
    bool bZoomed = false;
    bool bEnabled = true;
    // Set by EndDialog and read at the top of each turn of the loop in DialogBoxParamA, which then
    // returns nDialogResult.
    bool bDialogEnded = false;
    bool bTemplate = false;
    int nDefaultId = IDOK;
    intptr_t nDialogResult = 0;
    // The pointers belong to whoever set them: erasing the record drops them without freeing
    // anything.
    std::map<std::string, void*> props;
};

// Guards the tables, the handle counter and the cursor below. It is not recursive, so a function
// holding it must not call another one here that locks, nor a window procedure, which may call
// back into them.
std::mutex s_Mutex;
std::map<HWND, cWindowRecord> s_Windows;
std::map<std::string, WNDPROC> s_Classes;
std::vector<HWND> s_Dialogs;  // running modal dialogs, innermost last
// Handles are numbers counted upwards, not addresses. ResetWindowTable leaves the counter alone,
// so a handle kept from a destroyed window does not find a newer one.
uintptr_t s_nNextHandle = 0x100;
POINT s_Cursor;

int s_HInstanceToken = 0;

// The caller must hold s_Mutex and drop the pointer before releasing it: another thread may erase
// the record as soon as the lock is free.
cWindowRecord* Find(HWND hWnd) {
    auto it = s_Windows.find(hWnd);
    return it == s_Windows.end() ? nullptr : &it->second;
}

// The child windows (controls) of a window.
std::vector<HWND> ChildrenOf(HWND hWnd) {
    // Returns a copy of the handles, because callers destroy the children while walking the list
    // and DestroyWindow both takes the lock and changes the map.
    std::lock_guard<std::mutex> lock(s_Mutex);
    std::vector<HWND> children;
    for (const auto& [h, w] : s_Windows)
        if (w.hOwner == hWnd && (w.dwStyle & WS_CHILD)) children.push_back(h);
    return children;
}

// The client size follows the outer size, except for the game window, whose client
// area is always the picture.
void UpdateClientSize(cWindowRecord& w) {
    if (w.bGameWindow) {
        DisplayClientSize(w.nClientWidth, w.nClientHeight);
        return;
    }
    int l, t, r, b;
    WindowFrameOf(w.dwStyle, l, t, r, b);
    // With a caption and a dialog frame the frame takes 3 dots left, right and below and 22 above,
    // so an outer 200 x 100 leaves a client area of 194 x 75. A window smaller than its frame gets
    // 0, not a negative size.
    w.nClientWidth = std::max<LONG>(0, w.rcWindow.right - w.rcWindow.left - l - r);
    w.nClientHeight = std::max<LONG>(0, w.rcWindow.bottom - w.rcWindow.top - t - b);
}

// Takes the procedure under the lock but runs it after the lock is released, so it may use any
// window call. An unknown window, or one without a procedure, answers 0.
LRESULT Call(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = GetWindowProc(hWnd);
    return proc ? proc(hWnd, msg, wParam, lParam) : 0;
}

}  // namespace

// Needs no lock, so it can be called with s_Mutex held. The sizing frame wins when both frame
// styles are set: with a caption that gives 19 + 4 = 23 above and 4 on the other sides.
void WindowFrameOf(DWORD style, int& left, int& top, int& right, int& bottom) {
    left = top = right = bottom = 0;
    if (style & WS_CAPTION) top += GetSystemMetrics(SM_CYCAPTION);
    int x = 0, y = 0;
    if (style & WS_THICKFRAME) {
        x = GetSystemMetrics(SM_CXFRAME);
        y = GetSystemMetrics(SM_CYFRAME);
    } else if (style & WS_DLGFRAME) {
        x = GetSystemMetrics(SM_CXDLGFRAME);
        y = GetSystemMetrics(SM_CYDLGFRAME);
    }
    left += x;
    right += x;
    top += y;
    bottom += y;
}

// Only the address matters: it is a non-null token that stays the same for the whole run.
HINSTANCE GetModuleInstance() {
    return &s_HInstanceToken;
}

BOOL RegisterClassExA(const WNDCLASSEXA* wc) {
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName) return FALSE;
    std::lock_guard<std::mutex> lock(s_Mutex);
    // A name already registered keeps its first procedure, and the call returns FALSE.
    return s_Classes.emplace(wc->lpszClassName, wc->lpfnWndProc).second ? TRUE : FALSE;
}

// Windows already created from the class are not touched, since each record holds its own
// procedure.
BOOL UnregisterClassA(const char* className) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    return className && s_Classes.erase(className) ? TRUE : FALSE;
}

HWND CreateWindowExA(DWORD, const char* className, const char* title, DWORD style, int x, int y, int width,
                     int height, HWND parent, void*) {
    HWND hWnd = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        auto cls = s_Classes.find(className ? className : "");
        // An unknown class fails before a handle is used up or a record made.
        if (cls == s_Classes.end()) return nullptr;
        hWnd = reinterpret_cast<HWND>(s_nNextHandle++);
        cWindowRecord w;
        w.strClass = cls->first;
        w.strTitle = title ? title : "";
        w.proc = cls->second;
        w.dwStyle = style;
        w.rcWindow = RECT{x, y, x + width, y + height};
        w.hOwner = parent;
        // The first window without a parent becomes the game window, and later ones do not while
        // it exists. Once it is destroyed, the next parentless window created takes the role.
        // Dialogs are never chosen, even without an owner, as DialogBoxParamA does not set the
        // flag.
        w.bGameWindow = !parent && std::none_of(s_Windows.begin(), s_Windows.end(),
                                                [](const auto& e) { return e.second.bGameWindow; });
        UpdateClientSize(w);
        s_Windows.emplace(hWnd, std::move(w));
    }
    // The record must be in the table before this, since both calls look the procedure up there.
    // WM_CREATE reaches the procedure before the caller has the handle, carries no creation data,
    // and its result is not looked at.
    RegisterWindowProc(hWnd, GetWindowProc(hWnd));
    Call(hWnd, WM_CREATE, 0, 0);
    return hWnd;
}

BOOL DestroyWindow(HWND hWnd) {
    // Noted now because the record is gone by the time the game window has to be closed.
    bool bGame = false;
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        cWindowRecord* w = Find(hWnd);
        if (!w) return FALSE;
        bGame = w->bGameWindow;
    }
    // Controls go first, each with its own WM_DESTROY, while the parent's record still exists.
    // Windows that are merely owned, without WS_CHILD, stay.
    for (HWND child : ChildrenOf(hWnd)) DestroyWindow(child);
    // Sent while the record is still in the table, so the procedure can still read its properties
    // and text. Only afterwards is the handle unregistered and erased.
    Call(hWnd, WM_DESTROY, 0, 0);
    RegisterWindowProc(hWnd, nullptr);
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_Windows.erase(hWnd);
    }
    if (bGame) GameWindowClose();
    return TRUE;
}

BOOL IsWindow(HWND hWnd) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    return Find(hWnd) ? TRUE : FALSE;
}

// Hiding only clears the visible bit; the real window stays open. Any other command on the game
// window also opens it and then tells the procedure that the program is active, but a failed open
// with a display returns FALSE without that message.
BOOL ShowWindow(HWND hWnd, int nCmdShow) {
    bool bOpen = false;
    std::string title;
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        cWindowRecord* w = Find(hWnd);
        if (!w) return FALSE;
        if (nCmdShow == SW_HIDE) {
            w->dwStyle &= ~WS_VISIBLE;
            return TRUE;
        }
        w->dwStyle |= WS_VISIBLE;
        // Both flags are worked out afresh each time, so showing the window normally also ends a
        // minimized or maximized state.
        w->bZoomed = nCmdShow == SW_SHOWMAXIMIZED;
        w->bIconic = nCmdShow == SW_SHOWMINIMIZED || nCmdShow == SW_MINIMIZE;
        bOpen = w->bGameWindow;
        title = w->strTitle;
    }
    if (bOpen) {
        int width = 0, height = 0;
        DisplayClientSize(width, height);
        // Headless, the window of the dummy or offscreen driver may or may not open; with a
        // display the game cannot go on without it.
        if (IsHeadless())
            GameWindowOpen(title.c_str(), width, height);
        else if (!GameWindowOpenOrEnd(title.c_str(), width, height))
            return FALSE;
        Call(hWnd, WM_ACTIVATEAPP, 1, 0);
    }
    return TRUE;
}

BOOL IsIconic(HWND hWnd) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    cWindowRecord* w = Find(hWnd);
    return w && w->bIconic;
}

BOOL IsZoomed(HWND hWnd) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    cWindowRecord* w = Find(hWnd);
    return w && w->bZoomed;
}

BOOL SetWindowPos(HWND hWnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    cWindowRecord* w = Find(hWnd);
    if (!w) return FALSE;
    RECT& rc = w->rcWindow;
    // Measured before the corner moves, so that SWP_NOSIZE keeps the size: an edge pair of 10 and
    // 110 moved to 50 becomes 50 and 150.
    const LONG width = rc.right - rc.left, height = rc.bottom - rc.top;
    if (!(flags & SWP_NOMOVE)) {
        rc.left = x;
        rc.top = y;
    }
    rc.right = rc.left + ((flags & SWP_NOSIZE) ? width : cx);
    rc.bottom = rc.top + ((flags & SWP_NOSIZE) ? height : cy);
    UpdateClientSize(*w);
    return TRUE;
}

BOOL GetWindowRect(HWND hWnd, RECT* rc) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    cWindowRecord* w = Find(hWnd);
    if (!w || !rc) return FALSE;
    *rc = w->rcWindow;
    // A control is placed in its dialog's client area; its rectangle is on the desktop.
    const cWindowRecord* owner = (w->dwStyle & WS_CHILD) ? Find(w->hOwner) : nullptr;
    // A control at (10, 20) in a dialog at (100, 50), with a frame of 3 left and 22 above, is
    // reported at (113, 92). Controls of the game window need no shift, because its client area
    // starts at the desktop's origin.
    if (owner && !owner->bGameWindow) {
        int l, t, r, b;
        WindowFrameOf(owner->dwStyle, l, t, r, b);
        const LONG dx = owner->rcWindow.left + l, dy = owner->rcWindow.top + t;
        *rc = RECT{rc->left + dx, rc->top + dy, rc->right + dx, rc->bottom + dy};
    }
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, RECT* rc) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    cWindowRecord* w = Find(hWnd);
    if (!w || !rc) return FALSE;
    // Asked again each time, since the picture's size comes from the display and can change
    // without a SetWindowPos.
    if (w->bGameWindow) UpdateClientSize(*w);
    *rc = RECT{0, 0, w->nClientWidth, w->nClientHeight};
    return TRUE;
}

// The game window's client area is the picture, which is the desktop; a dialog's lies
// inside its frame. sign 1 maps client to screen, -1 back.
static BOOL MapClientPoint(HWND hWnd, POINT* pt, int sign) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    cWindowRecord* w = Find(hWnd);
    if (!w || !pt) return FALSE;
    // Client and screen coordinates are the same here, so the point is left as it is.
    if (w->bGameWindow) return TRUE;
    int l, t, r, b;
    WindowFrameOf(w->dwStyle, l, t, r, b);
    pt->x += sign * (w->rcWindow.left + l);
    pt->y += sign * (w->rcWindow.top + t);
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, POINT* pt) {
    return MapClientPoint(hWnd, pt, 1);
}

BOOL ScreenToClient(HWND hWnd, POINT* pt) {
    return MapClientPoint(hWnd, pt, -1);
}

LONG GetWindowLongA(HWND hWnd, int index) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    cWindowRecord* w = Find(hWnd);
    if (!w) return 0;
    if (index == GWL_STYLE)
        return static_cast<LONG>(w->dwStyle | (w->bIconic ? WS_MINIMIZE : 0) |
                                 (w->bZoomed ? WS_MAXIMIZE : 0));
    return 0;
}

// Only the style can be set, and 0 means failure as well as an old style of 0. The client size is
// not worked out again here; the next SetWindowPos does that with the new style's frame.
LONG SetWindowLongA(HWND hWnd, int index, LONG value) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    cWindowRecord* w = Find(hWnd);
    if (!w || index != GWL_STYLE) return 0;
    const LONG old = static_cast<LONG>(w->dwStyle);
    w->dwStyle = static_cast<DWORD>(value);
    return old;
}

WNDPROC GetWindowProc(HWND hWnd) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    cWindowRecord* w = Find(hWnd);
    return w ? w->proc : nullptr;
}

// The procedure is held twice, in the record for direct calls and in the registration made by
// RegisterWindowProc, so both are changed. The old one is returned so that a replacement can pass
// messages on to it.
WNDPROC SetWindowProc(HWND hWnd, WNDPROC proc) {
    WNDPROC old = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        cWindowRecord* w = Find(hWnd);
        if (!w) return nullptr;
        old = w->proc;
        w->proc = proc;
    }
    RegisterWindowProc(hWnd, proc);
    return old;
}

BOOL SetWindowTextA(HWND hWnd, const char* text) {
    bool bGame = false;
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        cWindowRecord* w = Find(hWnd);
        if (!w) return FALSE;
        w->strTitle = text ? text : "";
        bGame = w->bGameWindow;
    }
    if (bGame) GameWindowSetTitle(text);
    return TRUE;
}

int GetWindowTextA(HWND hWnd, char* buffer, int max) {
    if (!buffer || max <= 0) return 0;
    std::lock_guard<std::mutex> lock(s_Mutex);
    cWindowRecord* w = Find(hWnd);
    // max counts the terminating zero: "Options" with max 4 gives "Opt" and returns 3. An unknown
    // window gives an empty string.
    const size_t n = w ? std::min<size_t>(w->strTitle.size(), static_cast<size_t>(max - 1)) : 0;
    if (n) std::copy_n(w->strTitle.data(), n, buffer);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

int GetWindowTextLengthA(HWND hWnd) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    cWindowRecord* w = Find(hWnd);
    return w ? static_cast<int>(w->strTitle.size()) : 0;
}

BOOL SetPropA(HWND hWnd, const char* name, void* data) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    cWindowRecord* w = Find(hWnd);
    if (!w || !name) return FALSE;
    w->props[name] = data;
    return TRUE;
}

void* GetPropA(HWND hWnd, const char* name) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    cWindowRecord* w = Find(hWnd);
    if (!w || !name) return nullptr;
    auto it = w->props.find(name);
    return it == w->props.end() ? nullptr : it->second;
}

// Hands the pointer back so the caller can release what it refers to; null when the name was not
// set.
void* RemovePropA(HWND hWnd, const char* name) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    cWindowRecord* w = Find(hWnd);
    if (!w || !name) return nullptr;
    auto it = w->props.find(name);
    if (it == w->props.end()) return nullptr;
    void* data = it->second;
    w->props.erase(it);
    return data;
}

// Returns the earlier state, not success: TRUE when the window was disabled before the call. FALSE
// may also mean an unknown window.
BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    cWindowRecord* w = Find(hWnd);
    if (!w) return FALSE;
    const bool bWasDisabled = !w->bEnabled;
    w->bEnabled = bEnable != 0;
    return bWasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hWnd) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    cWindowRecord* w = Find(hWnd);
    return w && w->bEnabled;
}

HWND GetParent(HWND hWnd) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    cWindowRecord* w = Find(hWnd);
    return w ? w->hOwner : nullptr;
}

// A null class or title matches everything. Dialogs and controls are searched too, and of several
// matches the first in handle order is returned.
HWND FindWindowA(const char* className, const char* title) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    for (const auto& [h, w] : s_Windows) {
        if (className && w.strClass != className) continue;
        if (title && w.strTitle != title) continue;
        return h;
    }
    return nullptr;
}

// Answers with the innermost running dialog itself, not the control inside it that was given the
// focus; without a dialog, the game window.
HWND GetFocus() {
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (!s_Dialogs.empty()) return s_Dialogs.back();
    for (const auto& [h, w] : s_Windows)
        if (w.bGameWindow) return h;
    return nullptr;
}

LRESULT DefWindowProcA(HWND hWnd, UINT msg, WPARAM, LPARAM) {
    // The close box of a window whose procedure does not take WM_CLOSE destroys it.
    if (msg == WM_CLOSE) DestroyWindow(hWnd);
    return 0;
}

BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

// There is no device context to paint into: hdc is null, and the whole client area is reported as
// needing paint.
void* BeginPaint(HWND hWnd, PAINTSTRUCT* ps) {
    if (!ps) return nullptr;
    ps->hdc = nullptr;
    GetClientRect(hWnd, &ps->rcPaint);
    return nullptr;
}

BOOL EndPaint(HWND, const PAINTSTRUCT*) {
    return TRUE;
}

// The screen is the game's picture and the frame sizes are fixed numbers, so dialog layout does
// not depend on the host desktop. The full-screen height leaves out one caption: 480 gives 461.
int GetSystemMetrics(int index) {
    int width = 0, height = 0;
    DisplayClientSize(width, height);
    switch (index) {
        case SM_CXSCREEN:
        case SM_CXFULLSCREEN:
            return width;
        case SM_CYSCREEN:
            return height;
        case SM_CYFULLSCREEN:
            return height - GetSystemMetrics(SM_CYCAPTION);
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
            return 17;
        case SM_CYCAPTION:
            return 19;
        case SM_CYMENU:
            return 19;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 3;
        case SM_CXFRAME:
        case SM_CYFRAME:
            return 4;
        default:
            return 0;
    }
}

BOOL SystemParametersInfoA(UINT action, UINT, void* data, UINT) {
    if (action != SPI_GETWORKAREA || !data) return FALSE;
    int width = 0, height = 0;
    DisplayClientSize(width, height);
    *static_cast<RECT*>(data) = RECT{0, 0, width, height};
    return TRUE;
}

BOOL GetCursorPos(POINT* pt) {
    if (!pt) return FALSE;
    std::lock_guard<std::mutex> lock(s_Mutex);
    *pt = s_Cursor;
    return TRUE;
}

// Stores the position as given, neither clamped to the picture nor passed to the warp hook, unlike
// SetCursorPos.
void SetCursorPosForTests(int x, int y) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Cursor = POINT{x, y};
}

namespace {
std::atomic<void (*)(int, int)> s_pfnCursorWarp{nullptr};
}

void SetCursorWarpHook(void (*hook)(int x, int y)) {
    s_pfnCursorWarp = hook;
}

BOOL SetCursorPos(int x, int y) {
    int width = 0, height = 0;
    DisplayClientSize(width, height);
    POINT pt;
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        // On a 640 x 480 picture (700, -5) becomes (639, 0). The inner max keeps the upper bound
        // from falling below 0 when the size is 0, which std::clamp does not allow.
        s_Cursor = POINT{std::clamp(x, 0, std::max(0, width - 1)), std::clamp(y, 0, std::max(0, height - 1))};
        pt = s_Cursor;
    }
    // Called with the clamped position after the lock is released, so the hook may itself ask for
    // the cursor.
    if (auto warp = s_pfnCursorWarp.load()) warp(pt.x, pt.y);
    return TRUE;
}

namespace {

// The game window draws the running dialogs over what it shows.
bool DialogOverlay(std::vector<uint32_t>& pixels, int& width, int& height) {
    return RunningDialogCount() > 0 && ComposeDialogPicture(pixels, width, height);
}

}  // namespace

// Runs a modal dialog: makes its record and controls, sends WM_INITDIALOG, then pumps messages
// until EndDialog has been called. A dialog opened from a procedure runs its own loop inside the
// outer one. Returns EndDialog's result, or -1 when no window could be opened, the program quits
// or the record vanished.
intptr_t DialogBoxParamA(HINSTANCE, int templateId, HWND owner, DLGPROC proc, LPARAM param) {
    HWND hDlg = nullptr;
    SetGameWindowOverlay(DialogOverlay);
    // A dialog before the main window is shown (the launcher) still needs the game
    // window to be seen in: it opens with the main window's title, over black.
    if (!IsHeadless() && !GameWindowIsOpen()) {
        std::string title;
        {
            std::lock_guard<std::mutex> lock(s_Mutex);
            for (const auto& [h, w] : s_Windows)
                if (w.bGameWindow) title = w.strTitle;
        }
        int width = 0, height = 0;
        DisplayClientSize(width, height);
        // Never a dialog without a window: nobody could see or answer it.
        if (!GameWindowOpenOrEnd(title.c_str(), width, height)) return -1;
    }
    // Without a template the dialog still runs, with its number as title, an empty rectangle and
    // no controls.
    const DIALOGTEMPLATE* t = FindDialogTemplate(templateId);
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        hDlg = reinterpret_cast<HWND>(s_nNextHandle++);
        cWindowRecord w;
        w.strClass = "#32770";
        w.strTitle = t ? (t->lpszCaption ? t->lpszCaption : "") : std::to_string(templateId);
        w.proc = reinterpret_cast<WNDPROC>(proc);
        w.dwStyle = t ? (t->dwStyle | WS_POPUP | WS_VISIBLE)
                      : WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME | WS_VISIBLE;
        w.hOwner = owner;
        w.bDialog = true;
        w.bTemplate = t != nullptr;
        w.nDefaultId = DefaultButtonOf(t);
        if (t) {
            int l, tp, r, b;
            WindowFrameOf(w.dwStyle, l, tp, r, b);
            // The template gives the client size, so the frame is added here and UpdateClientSize
            // takes it off again: 300 x 200 dots become 306 x 225 outside with a caption and
            // dialog frame.
            w.rcWindow = RECT{0, 0, DialogUnitsToDotsX(t->cx) + l + r, DialogUnitsToDotsY(t->cy) + tp + b};
            UpdateClientSize(w);
        }
        s_Windows.emplace(hDlg, std::move(w));
        s_Dialogs.push_back(hDlg);
    }
    // The template's controls, the first tab stop focused.
    bool bFocused = false;
    // The controls are made before WM_INITDIALOG, so the procedure can already fill them in.
    for (int i = 0; t && i < t->nItems; ++i) {
        const DIALOGITEM& item = t->lpItems[i];
        HWND hCtl =
            CreateDialogControl(hDlg, item.wId, item.lpszClass, item.dwStyle | WS_VISIBLE,
                                DialogUnitsToDotsX(item.x), DialogUnitsToDotsY(item.y),
                                DialogUnitsToDotsX(item.cx), DialogUnitsToDotsY(item.cy), item.lpszText);
        if (hCtl && !bFocused && (item.dwStyle & WS_TABSTOP)) {
            SetFocus(hCtl);
            bFocused = true;
        }
    }
    RegisterWindowProc(hDlg, reinterpret_cast<WNDPROC>(proc));
    // An EndDialog made in here takes effect at the first check of the loop, before any message is
    // read.
    if (proc) proc(hDlg, WM_INITDIALOG, 0, param);
    // From here on the dialog waits for its user.
    const cUserWait wait;
    // Stays -1 when the record disappears without EndDialog, as after DestroyWindow or
    // ResetWindowTable.
    intptr_t result = -1;
    int nAutoEnds = 0;
    bool bLossTurn = false;  // a turn was given to a display lost while the dialog waited
    bool bIdle = false;      // the last turn found no message
    bool bDirty = true;      // the picture in the window is behind
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(s_Mutex);
            cWindowRecord* w = Find(hDlg);
            if (!w || w->bDialogEnded) {
                if (w) result = w->nDialogResult;
                break;
            }
        }
        // A scripted answer goes before the real events of this turn, once the previous
        // one has been handled.
        if (bIdle && !HasSyntheticEvents() && ServeDialogAnswer(hDlg)) {
            bIdle = false;
            bDirty = true;
            continue;
        }
        MSG msg;
        const bool bMessage = PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
        bIdle = !bMessage;
        // Going round again skips both the wait below, which could block with answers still to
        // serve, and the automatic end without a display, so scripted input goes before the
        // default button.
        if (!bMessage && (HasSyntheticEvents() || HasDialogAnswers())) {  // the next one at the next turn
            bDirty = true;
            continue;
        }
        // Redraws only once the queue is empty, so a burst of messages costs one picture.
        if (!bMessage && bDirty) {
            bDirty = false;
            if (GameWindowIsOpen()) GameWindowRedraw();
        }
        if (!bMessage && t && IsHeadless()) {
            // A display lost while the dialog waited ends it by the close that the loss asks
            // for, as cancelled; the pump turns that request into messages only at its next
            // turn when the loss was noted after this one's (the watchdog thread looks at the
            // connection too).
            if (DisplayLost() && !bLossTurn) {
                bLossTurn = true;
                continue;
            }
            // Nobody can answer: the dialog ends as its default button, so no run waits for
            // ever; when that button does not end it, it ends as cancelled (0).
            if (nAutoEnds++ > 0) {
                std::fprintf(stderr, "dialog %d: the default button did not end it; ends with 0\n",
                             templateId);
                EndDialog(hDlg, 0);
                continue;
            }
            const int id = DefaultButtonOf(t);
            std::fprintf(stderr, "dialog %d: no input without a display; ends as its default button %d\n",
                         templateId, id);
            // Posted rather than called, so it takes the same way through the pump as a user's
            // click. If the procedure ends the dialog, the check at the top leaves the loop; if
            // not, the next empty turn finds nAutoEnds at 1 and ends it with 0.
            PostMessageA(hDlg, WM_COMMAND, static_cast<WPARAM>(id), 0);
            continue;
        }
        if (bMessage) {
            // PeekMessageA has already removed the message, so it is posted again with the same
            // exit code; otherwise an enclosing loop would never see it.
            if (msg.message == WM_QUIT) {
                // The outer loop ends the program.
                PostQuitMessage(static_cast<int>(msg.wParam));
                result = -1;
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            bDirty = true;
        } else {
            WaitMessage();
        }
    }
    // Has to come before the controls are destroyed, while the dialog is still complete.
    HandDialogPictureToSink(hDlg);
    for (HWND child : ChildrenOf(hDlg)) DestroyWindow(child);
    // The controls get WM_DESTROY but the dialog's own procedure does not, so its cleanup cannot
    // rely on that message when EndDialog closes it.
    RegisterWindowProc(hDlg, nullptr);
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Windows.erase(hDlg);
    // Removed by value, which does nothing if ResetWindowTable has already emptied the list.
    s_Dialogs.erase(std::remove(s_Dialogs.begin(), s_Dialogs.end(), hDlg), s_Dialogs.end());
    return result;
}

// Only marks the dialog. It stays in the table until the running procedure returns and the loop
// looks again, and a second call before then replaces the result. Ordinary windows are refused.
BOOL EndDialog(HWND hDlg, intptr_t result) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    cWindowRecord* w = Find(hDlg);
    if (!w || !w->bDialog) return FALSE;
    w->bDialogEnded = true;
    w->nDialogResult = result;
    return TRUE;
}

int DialogDefaultButton(HWND hDlg) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    cWindowRecord* w = Find(hDlg);
    return w ? w->nDefaultId : IDOK;
}

// Index 0 is the outermost dialog. A dialog may end between RunningDialogCount and this call, so
// callers must expect null.
HWND RunningDialogAt(int i) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    return i >= 0 && i < static_cast<int>(s_Dialogs.size()) ? s_Dialogs[static_cast<size_t>(i)] : nullptr;
}

int RunningDialogCount() {
    std::lock_guard<std::mutex> lock(s_Mutex);
    return static_cast<int>(s_Dialogs.size());
}

// Drops everything without sending WM_DESTROY. A dialog loop still running finds its record
// missing and returns -1. The handles are copied first so that they can be unregistered after the
// lock is released.
void ResetWindowTable() {
    std::vector<HWND> handles;
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        for (const auto& e : s_Windows) handles.push_back(e.first);
        s_Windows.clear();
        s_Classes.clear();
        s_Dialogs.clear();
        s_Cursor = POINT{};
    }
    for (HWND h : handles) RegisterWindowProc(h, nullptr);
    GameWindowEnd();
}

namespace {
std::atomic<EditorNoticeSink> s_pfnEditorSink{nullptr};
}

void SetEditorNoticeSink(EditorNoticeSink sink) {
    s_pfnEditorSink = sink;
}

// The sink is loaded once, so the test and the call see the same pointer even if another thread
// replaces it. With no sink set the notice is dropped.
void SendEditorNotice(HWND from, const COPYDATASTRUCT* data) {
    if (auto sink = s_pfnEditorSink.load()) sink(from, data);
}
