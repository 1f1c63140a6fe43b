// shell/dialog.cpp
#include "shell/dialog.h"

#include "platform/keyboard.h"
#include "platform/keyboard_hook.h"
#include "platform/message_queue.h"
#include "shell/message_boxes.h"

// The dialogs' thread keyboard hook and Ctrl as it last saw it.
HHOOK g_hHook = nullptr;
// One value for the thread's dialogs, as the hook is one too. KeyboardProc changes it only while a
// hooked dialog is the active window, and uses it to hold back keys from modeless dialogs.
int32_t g_bCtrlDown = 0;

namespace {
constexpr UINT EN_UPDATE = 0x0400;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr char kDialogProperty[] = "DLG_CLASS";
constexpr char kHookProperty[] = "cHook";

constexpr int SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBPOSITION = 4,
              SB_THUMBTRACK = 5;

// The dialog keys that scroll: the message, its code; 0 message for other keys.
struct cScrollKey {
    UINT msg;
    int code;
};
// Home and End page sideways rather than jump to the ends. The line and page codes have the same
// numbers in both directions, so SB_LINEUP with WM_HSCROLL means one step left.
cScrollKey ScrollKeyOf(WPARAM key) {
    switch (key) {
        case 0x21:  // PageUp
            return {WM_VSCROLL, SB_PAGEUP};
        case 0x22:  // PageDown
            return {WM_VSCROLL, SB_PAGEDOWN};
        case 0x26:  // Up
            return {WM_VSCROLL, SB_LINEUP};
        case 0x28:  // Down
            return {WM_VSCROLL, SB_LINEDOWN};
        case 0x24:  // Home
            return {WM_HSCROLL, SB_PAGEUP};
        case 0x23:  // End
            return {WM_HSCROLL, SB_PAGEDOWN};
        case 0x25:  // Left
            return {WM_HSCROLL, SB_LINEUP};
        case 0x27:  // Right
            return {WM_HSCROLL, SB_LINEDOWN};
        default:
            return {0, 0};
    }
}

}  // namespace

// Returns nonzero only when the position really moved, which lets WndProc skip the redraw at
// either end.
int cScrollBar::Scroll(int code, int thumb) {
    int pos = m_nPos;
    switch (code) {
        case SB_LINEUP:
            --pos;
            break;
        case SB_LINEDOWN:
            ++pos;
            break;
        case SB_PAGEUP:
            pos -= m_nPage;
            break;
        case SB_PAGEDOWN:
            pos += m_nPage;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            pos = thumb;
            break;
        default:
            break;
    }
    // The last position still shows a full page: a range of 0 to 99 with a page of 10 ends at 90.
    const int last = m_nMax - (m_nPage > 0 ? m_nPage - 1 : 0);
    if (pos > last) pos = last;
    // Tested after the upper bound so that the minimum wins when the page exceeds the range: 0 to
    // 4 with a page of 10 gives last = -5, and the position becomes 0.
    if (pos < m_nMin) pos = m_nMin;
    const int changed = pos != m_nPos;
    m_nPos = pos;
    return changed;
}

HWND AnchorWindow(const cControl* control) {
    return control ? control->m_hCtl : nullptr;
}

void cScrollBar::Place(int x, int y, int w, int h) {
    if (m_hCtl) SetWindowPos(m_hCtl, nullptr, x, y, w, h, SWP_NOZORDER);
}

void cControlList::Show(BOOL bShow) {
    for (cWindow* w : m_lWindows)
        if (w && w->m_hWnd) ShowWindow(w->m_hWnd, bShow ? SW_SHOW : SW_HIDE);
    for (cControl* c : m_lControls)
        if (c && c->m_hCtl) ShowWindow(c->m_hCtl, bShow ? SW_SHOW : SW_HIDE);
}

void cControlList::Enable(BOOL bEnable) {
    for (cWindow* w : m_lWindows) {
        if (!w) continue;
        if (bEnable) {
            w->RemoveStyle(WS_DISABLED);
        } else {
            w->AddStyle(WS_DISABLED);
        }
    }
    for (cControl* c : m_lControls) {
        if (!c || !c->m_hCtl) continue;
        if (bEnable) {
            ClearStyleBits(c, WS_DISABLED);
        } else {
            SetStyleBits(c, WS_DISABLED);
        }
    }
}

// The thread has one hook, set by the first dialog and shared by later ones; the property on each
// window is what leads KeyboardProc to the right cHook. Call it on the thread that runs the
// dialog, as the hook is set for the current thread. Returns 0 when no hook could be set.
int cHook::Install(HWND hWnd, int bModeless) {
    m_hWnd = hWnd;
    m_bModeless = bModeless;
    SetPropA(hWnd, kHookProperty, this);
    if (!g_hHook) g_hHook = SetWindowsHookExA(WH_KEYBOARD, KeyboardProc, nullptr, GetCurrentThreadId());
    return g_hHook ? 1 : 0;
}

// The range from VK_LEFT to VK_DOWN is the four arrows. Page Up, Page Down, Home and End are not
// among these keys and go the ordinary way.
bool cHook::IsSpecialKey(int vk) {
    return vk == VK_SPACE || (vk >= VK_LEFT && vk <= VK_DOWN) || vk == VK_DELETE ||
           (vk >= VK_F1 && vk <= VK_F8);
}

// Sends the active dialog a copy of the keys, whichever child has the focus. Each path ends in
// CallNextHookEx, so the key itself also goes on to its usual receiver.
LRESULT cHook::KeyboardProc(int code, WPARAM wParam, LPARAM lParam) {
    const auto next = [&] { return CallNextHookEx(g_hHook, code, wParam, lParam); };
    // A negative code must be passed on untouched, and HC_NOREMOVE marks a message still left in
    // the queue, which would otherwise be handled again when it is taken out.
    if (code < 0 || code == HC_NOREMOVE) return next();
    HWND active = GetActiveWindow();
    auto* hook = static_cast<cHook*>(GetPropA(active, kHookProperty));
    if (!active || !hook || hook->m_hWnd != active) return next();
    HIMC imc = ImmGetContext(active);
    if (!imc) DebugErrorBoxF("Err ImmGetContext");
    // With no buffer the call returns the length of the text being composed, so above 0 means the
    // input method is at work.
    const bool bComposing = imc && ImmGetCompositionStringA(imc, GCS_COMPSTR, nullptr, 0) > 0;
    ImmReleaseContext(active, imc);
    const int vk = static_cast<int>(wParam);
    const auto post = [&](UINT msg) {
        // A modeless dialog gets no copies while Ctrl is held; a modal one gets them regardless.
        if (!hook->m_bModeless || !g_bCtrlDown) PostMessageA(active, msg, wParam, lParam);
    };
    // Bit 31 of lParam is set when the key is released.
    if (static_cast<uint32_t>(lParam) & 0x80000000u) {
        // Cleared before the post, so a modeless dialog does see Ctrl's release, though not its
        // press: that sets the flag before posting.
        if (vk == VK_CONTROL) g_bCtrlDown = 0;
        post(WM_KEYUP);
        return next();
    }
    if (vk == VK_RETURN) {
        if (!bComposing) post(WM_KEYDOWN);
        return next();  // while composing, Enter belongs to the input method
    }
    // A press of Tab gets no copy, but its release was already posted above.
    if (vk == VK_TAB) return next();
    if (!bComposing && IsSpecialKey(vk)) {
        // Posted directly, not through post, so Ctrl does not hold these back from a modeless
        // dialog. Being no key message, UM_HOOKKEY is not taken for arrow navigation by the
        // dialog's message handling; WndProc turns it back into WM_KEYDOWN. During composition
        // these keys are posted as plain WM_KEYDOWN below.
        PostMessageA(active, UM_HOOKKEY, wParam, lParam);
        return next();
    }
    if (vk == VK_CONTROL) g_bCtrlDown = 1;
    post(WM_KEYDOWN);
    return next();
}

void UnhookKeyboard() {
    // Ends the hook for all dialogs of the thread at once; the next Install sets a new one.
    if (g_hHook) UnhookWindowsHookEx(g_hHook);
    g_hHook = nullptr;
}

void SetStyleBits(cControl* control, DWORD bits) {
    HWND h = control ? control->m_hCtl : nullptr;
    if (h)
        SetWindowLongA(h, GWL_STYLE,
                       static_cast<LONG>(static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)) | bits));
}

void ClearStyleBits(cControl* control, DWORD bits) {
    HWND h = control ? control->m_hCtl : nullptr;
    if (h)
        SetWindowLongA(h, GWL_STYLE,
                       static_cast<LONG>(static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)) & ~bits));
}

void cDialog::Init(int id, cWindow* owner, int param, void* data) {
    m_bModeless = 0;
    m_dwModalFlags = 0;
    m_nParam = param;
    Create(id, owner, data);
}

void cDialog::Create(int id, cWindow* owner, void* data) {
    m_hOwner = owner ? owner->m_hWnd : nullptr;
    m_lpOwner = owner;
    m_lpOldWndProc = nullptr;
    Setup(id, m_hOwner, data);
}

intptr_t cDialog::RunModal(int flags) {
    // A dialog that is already open is not started again; the caller gets 0.
    if (m_hWnd) return 0;
    // With no window yet, this just resets the result and drops binders left from the last run.
    End(0);
    m_bModeless = 0;
    m_dwModalFlags = static_cast<uint32_t>(flags);
    auto* list = static_cast<cControlList*>(m_lpData);
    // Flag 2 hides and flag 4 disables what the list holds, so 6 does both. m_lpData must then
    // point to a cControlList. It is done before the call below, which returns only when the
    // dialog has ended.
    if (list && (flags & 2)) list->Show(0);
    if (list && (flags & 4)) list->Enable(0);
    const intptr_t result = DialogBoxParamA(m_hInstance, m_wId, m_hOwner, m_lpDlgProc, 0);
    // Without this the next RunModal would take the dialog for open and return 0.
    m_hWnd = nullptr;
    // WM_DESTROY normally has done this already, and repeating it does no harm; here it also
    // covers a dialog box that could not be created.
    RestoreOwnerControls();
    return result;
}

void cDialog::End(int result) {
    m_nResult = result;
    // From here on the binders get no more calls from this list, so ControlsToData has to come
    // before End if the input is wanted.
    m_vControls.clear();
    if (!m_hWnd) return;
    if (m_bModeless) {
        DestroyWindow(m_hWnd);
    } else {
        EndDialog(m_hWnd, result);
    }
}

void cDialog::DataToControls() {
    for (cControl* c : m_vControls) c->DataToControl();
}

void cDialog::ControlsToData() {
    for (cControl* c : m_vControls) c->ControlToData();
}

void cDialog::RestoreOwnerControls() {
    auto* list = static_cast<cControlList*>(m_lpData);
    if (!list) return;
    // Uses the flags of the last RunModal; Init sets them to 0, so a dialog never run modally
    // changes nothing here.
    if (m_dwModalFlags & 2) list->Show(1);
    if (m_dwModalFlags & 4) list->Enable(1);
}

// Runs after Dispatch has handled WM_INITDIALOG. It empties the list first, so binders registered
// earlier are lost.
void cDialog::OnInitDialog(WPARAM, LPARAM) {
    m_vControls.clear();
    // Puts a modeless dialog in the shared list, so a modal dialog using the same list hides or
    // disables it too.
    if (m_bModeless && m_lpData) static_cast<cControlList*>(m_lpData)->m_lWindows.push_back(this);
    if (!m_lpOldWndProc && m_hWnd) {
        // Set before the procedure is swapped, because DialogSubclassProc returns 0 for a window
        // without it.
        SetPropA(m_hWnd, kDialogProperty, this);
        m_lpOldWndProc = SetWindowProc(m_hWnd, DialogSubclassProc);
    }
    RefreshFrame();
    if (m_nInitClientWidth || m_nInitClientHeight) Resize(m_nInitClientWidth, m_nInitClientHeight);
    // Bit 1 asks for the horizontal bar and bit 2 for the vertical one. They lie just outside the
    // view: for a view of 200 by 100 at 0,0 they start at y = 100 and x = 200. The view's size
    // must therefore be settled first.
    if (m_bScrollBars & 1) {
        m_vControls.push_back(&m_HScroll);
        m_HScroll.Place(m_nViewLeft, m_nViewTop + m_nViewHeight, m_nViewWidth,
                        GetSystemMetrics(SM_CYHSCROLL));
    }
    if (m_bScrollBars & 2) {
        m_vControls.push_back(&m_VScroll);
        m_VScroll.Place(m_nViewLeft + m_nViewWidth, m_nViewTop, GetSystemMetrics(SM_CXVSCROLL),
                        m_nViewHeight);
    }
    PlaceNearOwner();
    // A failure is only reported; the dialog still opens, without the hook's key messages.
    if (!m_Hook.Install(m_hWnd, m_bModeless)) ErrorBoxF("KeyboardHook\x82\xC9\x8E\xB8\x94\x73!");
    GetMousePos(0, 7);
    // Both positions start equal, so the first comparison shows no movement.
    m_MousePrev = m_Mouse;
}

LRESULT cDialog::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Dispatch comes first and its result is the one returned; the work below is added after it
    // and cannot change the answer.
    const LRESULT result = Dispatch(hWnd, msg, wParam, lParam);
    switch (msg) {
        case WM_DESTROY:
            RestoreOwnerControls();
            break;
        case WM_NOTIFY:
            for (cControl* c : m_vControls)
                if (c->OnNotify(wParam, lParam)) break;
            break;
        case WM_KEYDOWN: {
            const cScrollKey k = ScrollKeyOf(wParam);
            if (k.msg) {
                const cScrollBar& bar = k.msg == WM_VSCROLL ? m_VScroll : m_HScroll;
                // Posted, so the scrolling happens in a later turn through the WM_HSCROLL and
                // WM_VSCROLL case, with the bar's handle in lParam as if the bar had sent it.
                PostMessageA(m_hWnd, k.msg, static_cast<WPARAM>(k.code),
                             reinterpret_cast<LPARAM>(bar.m_hCtl));
            }
            if (!m_bModeless)
                for (cControl* c : m_vControls) c->OnKey(wParam, lParam, 0);
            break;
        }
        case WM_INITDIALOG:
            OnInitDialog(wParam, lParam);
            break;
        case WM_HSCROLL:
        case WM_VSCROLL: {
            // A custom bar of that direction moves first; the view is drawn again when it did.
            const bool bVertical = msg == WM_VSCROLL;
            // lParam names the bar that sent the message; a standard window bar sends 0 there.
            const bool bOwnBar = (m_bScrollBars & (bVertical ? 2 : 1)) != 0 &&
                                 reinterpret_cast<HWND>(lParam) == (bVertical ? m_VScroll : m_HScroll).m_hCtl;
            if (bOwnBar &&
                (bVertical ? m_VScroll : m_HScroll)
                    .Scroll(static_cast<int>(wParam & 0xFFFF), static_cast<int>((wParam >> 16) & 0xFFFF)))
                OnPaint();
            for (cControl* c : m_vControls)
                if (c->OnScroll(wParam, lParam)) break;
            break;
        }
        case UM_HOOKKEY:
            // Sent back through the window as WM_KEYDOWN, so these keys take the same path as the
            // others.
            SendMessageA(m_hWnd, WM_KEYDOWN, wParam, lParam);
            break;
        default:
            break;
    }
    return result;
}

void cDialog::OnCommand(WPARAM wParam, LPARAM) {
    const int id = static_cast<int>(wParam & 0xFFFF);
    const UINT code = static_cast<UINT>((wParam >> 16) & 0xFFFF);
    // The low word of wParam is the control's id, the high word its notice. A binder that does not
    // serve the notice lets the search go on to another with the same id. Static texts, check
    // boxes and radio buttons (types 0, 5 and 6) are not served here; ControlsToData reads the
    // buttons' state.
    for (cControl* c : m_vControls) {
        if (c->m_wCtlId != id) continue;
        bool bServed = true;
        switch (c->m_nType) {
            case 2:
            case 3:
                if (code == EN_UPDATE) {
                    c->OnChange();
                } else if (code == EN_KILLFOCUS) {
                    c->OnKillFocus();
                } else {
                    bServed = false;
                }
                break;
            case 7:
                if (code == 1) {
                    c->OnChange();
                } else {
                    bServed = false;
                }
                break;
            case 8:
                if (code == 1) {
                    c->OnChange();
                } else if (code == 5) {
                    c->OnKillFocus();
                } else {
                    bServed = false;
                }
                break;
            default:
                bServed = false;
                break;
        }
        if (bServed) break;
    }
    // Runs for each command, served or not, so the type 8 controls are redrawn even when another
    // control sent it.
    for (cControl* c : m_vControls) {
        if (c->m_nType != 8) continue;
        if (c->m_hCtl) SendMessageA(c->m_hCtl, WM_SETREDRAW, FALSE, 0);
        c->Redraw();
    }
}

void cDialog::RefreshLists() {
    for (cControl* c : m_vControls)
        if (c->m_nType == 8) c->Refresh();
}

LRESULT DialogSubclassProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* dialog = static_cast<cDialog*>(GetPropA(hWnd, kDialogProperty));
    if (!dialog || !dialog->m_lpOldWndProc) return 0;
    return dialog->m_lpOldWndProc(hWnd, msg, wParam, lParam);
}
