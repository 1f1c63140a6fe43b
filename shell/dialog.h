// shell/dialog.h
// Modal dialogs and the interfaces of what they drive: control binders (cControl and
// the scroll bar and owner-drawn area), the list of windows and controls a dialog hides
// or disables while it runs (cControlList), and the dialog's keyboard hook (cHook).
// The concrete controls, the hook's key handling and the dialogs themselves are built
// on these.
#pragma once

#include <list>
#include <vector>

#include "platform/keyboard_hook.h"
#include "shell/window.h"

constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT UM_HOOKKEY = WM_USER + 1000;

// A binder between a dialog control and a program variable. Its virtual functions, in
// order, are the ones dialogs call: enable, copy the variable into the control and
// back, react to a change, a notification, a scroll, refresh, focus loss, redraw, key.
class cControl {
public:
    virtual ~cControl() = default;
    virtual void Enable(BOOL bEnable) { EnableWindow(m_hCtl, bEnable); }
    virtual void DataToControl() {}
    virtual void ControlToData() {}
    virtual void OnChange() {}
    virtual int OnNotify(WPARAM wParam, LPARAM lParam) { return 0; }
    virtual int OnScroll(WPARAM wParam, LPARAM lParam) { return 0; }
    virtual void Reserved() {}
    virtual void Refresh() {}
    virtual void OnKillFocus() {}
    virtual void Redraw() {}
    virtual void OnKey(WPARAM key, LPARAM lParam, int bCtrl) {}

    // Takes the dialog's control of that id (null when the dialog has none: its
    // messages then go nowhere) and its place.
    void Bind(cWindow* dialog, int id);
    // The control's top-left on the screen and relative to the dialog's client area.
    void UpdateRect();
    void Resize(int cx, int cy);
    void SetText(const char* text);

    HWND m_hCtl = nullptr;
    cWindow* m_lpDialog = nullptr;
    HWND m_hDialog = nullptr;
    int32_t m_nType = 0;  // 0 text, 2 and 3 edit, 4 owner-drawn, 5 check, 6 radio, 7 and 8 lists, 11 bar
    int16_t m_wCtlId = 0;
    int32_t m_nScreenX = 0, m_nScreenY = 0;
    int32_t m_nRelX = 0, m_nRelY = 0;
    int32_t m_bBusy = 0;
    std::string m_strTip;
};

// The window of an anchor control (null when it has none).
HWND AnchorWindow(const cControl* control);

struct SCROLLBINDING {
    int16_t wId = 0;
    HWND* lpTarget = nullptr;  // the window whose bar it drives; null: the control itself
    int32_t nBar = 0;          // SB_HORZ, SB_VERT or SB_CTL
    int32_t nExtra = 0;
    int32_t nMin = 0, nMax = 0, nPage = 0;
    int32_t bRedraw = 0;
};

// A custom scroll bar of a dialog (type 11).
class cScrollBar : public cControl {
public:
    cScrollBar() { m_nType = 11; }
    // Places the bar's window (when it has one).
    void Place(int x, int y, int w, int h);
    // Moves the position by a scroll code (line, page, thumb) within min..max less the
    // page; 1 when it changed.
    int Scroll(int code, int thumb);
    // Binds the control, sets the range and page of the bar it drives and subclasses
    // the control (ScrollBarSubclassProc).
    void Bind(cWindow* dialog, const SCROLLBINDING* binding);

    HWND m_hTarget = nullptr;
    int32_t m_nBar = 0;
    int32_t m_nMin = 0, m_nMax = 0, m_nPage = 0;
    int32_t m_bRedraw = 0;
    int32_t m_nPos = 0;
    WNDPROC m_lpOldWndProc = nullptr;
};

// A bound scroll bar's procedure: a right-button release is swallowed; on WM_DESTROY
// the replaced procedure comes back.
LRESULT ScrollBarSubclassProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

// An owner-drawn area (type 4); its drawing holders stay empty in this program.
class cOwnerDrawControl : public cControl {
public:
    cOwnerDrawControl() { m_nType = 4; }
    ~cOwnerDrawControl() override {
        m_Gdi1.Release();
        m_Gdi2.Release();
    }

    cMemDC m_Gdi1, m_Gdi2;
};

// The windows and controls a modal dialog hides or disables while it runs.
class cControlList {
public:
    void Show(BOOL bShow);
    void Enable(BOOL bEnable);

    std::list<cWindow*> m_lWindows;
    std::list<cControl*> m_lControls;
};

// The main window's list, handed to every dialog as its set-up data.
extern cControlList g_MainControls;

// A dialog's keyboard hook: the keys its controls would swallow also reach the dialog,
// as WM_KEYDOWN / WM_KEYUP, or UM_HOOKKEY for the keys the hook takes for itself.
class cHook {
public:
    virtual ~cHook() = default;
    // 1 on success; the dialog's window gets the property "cHook". The one thread hook
    // is installed by the first dialog and stays until UnhookKeyboard.
    int Install(HWND hWnd, int bModeless);
    static LRESULT KeyboardProc(int code, WPARAM wParam, LPARAM lParam);
    // Space, the arrows, Delete and F1-F8.
    static bool IsSpecialKey(int vk);

    HWND m_hWnd = nullptr;
    int32_t m_bModeless = 0;
};

// The thread keyboard hook (null: not installed) and Ctrl as the hook last saw it.
extern HHOOK g_hHook;
extern int32_t g_bCtrlDown;
void UnhookKeyboard();

// GWL_STYLE of the control's window or-ed with, or cleared of, the bits.
void SetStyleBits(cControl* control, DWORD bits);
void ClearStyleBits(cControl* control, DWORD bits);

class cDialog : public cWindow {
public:
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void RefreshLists() override;
    virtual void OnInitDialog(WPARAM wParam, LPARAM lParam);

    void Init(int id, cWindow* owner, int param, void* data);
    void Create(int id, cWindow* owner, void* data);
    intptr_t RunModal(int flags);
    void End(int result);
    void DataToControls();
    void ControlsToData();
    void RestoreOwnerControls();

    int32_t m_bModeless = 0;
    uint32_t m_dwModalFlags = 0;
    WNDPROC m_lpOldWndProc = nullptr;
    int32_t m_nResult = 0;
    cHook m_Hook;
    cWindow* m_lpOwner = nullptr;
    cOwnerDrawControl m_Canvas;
    cScrollBar m_HScroll, m_VScroll;
    std::vector<cControl*> m_vControls;
};

// Looks the dialog object up through the window property "DLG_CLASS" and passes every
// message unchanged to the procedure the dialog replaced.
LRESULT DialogSubclassProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
