// platform/window.h
// The window table: the program's windows (the main window and the dialogs) as
// records of class, title, procedure, style, rectangle, properties and state. The main
// window is the game window of game_window.h; the client area the program sees is
// always the picture's own size, and the desktop is that picture (640 x 480), so
// dialogs are placed and drawn inside the game window. Every call is for the window
// thread, except the look-ups marked otherwise.
#pragma once

#include <functional>

#include "platform/win_graphics_types.h"
#include "platform/win_types.h"

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_COPYDATA = 0x004A;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_QUERYNEWPALETTE = 0x030F;
constexpr UINT WM_PALETTECHANGED = 0x0311;

constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_CHILD = 0x40000000u;
constexpr DWORD WS_MINIMIZE = 0x20000000u;
constexpr DWORD WS_VISIBLE = 0x10000000u;
constexpr DWORD WS_DISABLED = 0x08000000u;
constexpr DWORD WS_MAXIMIZE = 0x01000000u;
constexpr DWORD WS_CAPTION = 0x00C00000u;
constexpr DWORD WS_BORDER = 0x00800000u;
constexpr DWORD WS_DLGFRAME = 0x00400000u;
constexpr DWORD WS_VSCROLL = 0x00200000u;
constexpr DWORD WS_HSCROLL = 0x00100000u;
constexpr DWORD WS_SYSMENU = 0x00080000u;
constexpr DWORD WS_THICKFRAME = 0x00040000u;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000u;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000u;

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

constexpr int GWL_STYLE = -16;
constexpr int GWL_HINSTANCE = -6;
constexpr int GWL_WNDPROC = -4;

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;

constexpr UINT SPI_GETWORKAREA = 0x0030;

// The system metrics the window classes use.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;

using HINSTANCE = void*;
using DLGPROC = intptr_t (*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSEXA {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    HINSTANCE hInstance = nullptr;
    const char* lpszClassName = nullptr;
};

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

struct PAINTSTRUCT {
    void* hdc = nullptr;
    RECT rcPaint;
};

struct COPYDATASTRUCT {
    uintptr_t dwData = 0;
    DWORD cbData = 0;
    void* lpData = nullptr;
};

// The module instance: one token for the program.
HINSTANCE GetModuleInstance();

// False when the class name is empty or already registered.
BOOL RegisterClassExA(const WNDCLASSEXA* wc);
BOOL UnregisterClassA(const char* className);
// Makes a window record and sends it WM_CREATE. The first top-level window of the
// program becomes the game window when it is shown. Null for an unknown class.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, void* param);
// Sends WM_DESTROY, then forgets the window; the game window closes with the main window.
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);
// Showing the main window opens the game window (headless too) and activates it
// (WM_ACTIVATEAPP 1); SW_SHOWMAXIMIZED and SW_MINIMIZE set the zoomed and iconic states.
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL IsIconic(HWND hWnd);
BOOL IsZoomed(HWND hWnd);
BOOL SetWindowPos(HWND hWnd, HWND after, int x, int y, int cx, int cy, UINT flags);
BOOL GetWindowRect(HWND hWnd, RECT* rc);
// The client area: {0, 0, width, height}; the main window's is the picture's size.
BOOL GetClientRect(HWND hWnd, RECT* rc);
BOOL ClientToScreen(HWND hWnd, POINT* pt);
BOOL ScreenToClient(HWND hWnd, POINT* pt);
LONG GetWindowLongA(HWND hWnd, int index);
LONG SetWindowLongA(HWND hWnd, int index, LONG value);
// The window procedure (GWL_WNDPROC in pointer form).
WNDPROC GetWindowProc(HWND hWnd);
WNDPROC SetWindowProc(HWND hWnd, WNDPROC proc);
BOOL SetWindowTextA(HWND hWnd, const char* text);
// Copies at most max - 1 bytes of the window's text and a terminating zero; the count.
int GetWindowTextA(HWND hWnd, char* buffer, int max);
int GetWindowTextLengthA(HWND hWnd);
BOOL SetPropA(HWND hWnd, const char* name, void* data);
void* GetPropA(HWND hWnd, const char* name);
void* RemovePropA(HWND hWnd, const char* name);
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL IsWindowEnabled(HWND hWnd);
HWND GetParent(HWND hWnd);
// Any thread: the first window of the class (and title, when given); null when none.
HWND FindWindowA(const char* className, const char* title);
// The window with the keyboard focus: the innermost running dialog, else the main window.
HWND GetFocus();
LRESULT DefWindowProcA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL TranslateMessage(const MSG* msg);
void* BeginPaint(HWND hWnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* ps);

// The metrics of the frame the window classes compute with (fixed values: the
// picture is the desktop, frames are drawn by the program itself).
int GetSystemMetrics(int index);
// The frame a style puts around the client area: the caption (any bit of WS_CAPTION)
// on top, then the sizing frame, else the dialog frame, on every side.
void WindowFrameOf(DWORD style, int& left, int& top, int& right, int& bottom);
// SPI_GETWORKAREA: the desktop, the picture's rectangle.
BOOL SystemParametersInfoA(UINT action, UINT param, void* data, UINT winIni);
// The mouse position on the desktop (the picture); tests may set it.
BOOL GetCursorPos(POINT* pt);
void SetCursorPosForTests(int x, int y);
// Moves the cursor, kept inside the desktop (the picture); the pointer follows it when
// it is over the game window (never outside it).
BOOL SetCursorPos(int x, int y);
// Where the pointer is moved on the screen: the window events set it (tests may read it).
void SetCursorWarpHook(void (*hook)(int x, int y));

// A modal dialog: a window record of the template id owned by the owner, WM_INITDIALOG
// sent to the procedure with the parameter, then a nested loop that keeps pumping the
// window thread's messages (the main window's requests included) until EndDialog.
// Returns the result given to EndDialog, or -1 when WM_QUIT arrived (it is posted
// again for the outer loop).
intptr_t DialogBoxParamA(HINSTANCE hInstance, int templateId, HWND owner, DLGPROC proc, LPARAM param);
// A registered template (dialog_templates.h) gives the frame, the size and the controls,
// and its default button answers Enter while no other push button has the focus;
// headless, once no message and no synthetic event is left, the dialog ends as that
// button (logged on stderr).
BOOL EndDialog(HWND hDlg, intptr_t result);
// The dialog's default button (the template's), else IDOK; Enter presses it while no
// other push button has the focus (DialogEnterButton).
int DialogDefaultButton(HWND hDlg);
// A test or a dialog's drawing can follow the running dialogs (innermost last).
int RunningDialogCount();
// The running dialog i (0 the outermost); null outside the range.
HWND RunningDialogAt(int i);

// Everything forgotten (tests).
void ResetWindowTable();

// Notices for the kit's editor (WM_COPYDATA to its window). No editor window exists
// here, so they go to a sink (a test's or a log's); without one they go nowhere.
using EditorNoticeSink = void (*)(HWND from, const COPYDATASTRUCT* data);
void SetEditorNoticeSink(EditorNoticeSink sink);
void SendEditorNotice(HWND from, const COPYDATASTRUCT* data);
