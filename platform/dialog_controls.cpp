// platform/dialog_controls.cpp
#include "platform/dialog_controls.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/message_queue.h"
#include "platform/text_encoding.h"

namespace {

// Keeps the record behind each dialog control and supplies the keyboard, click and list-box
// behaviour built on it. CreateDialogControl makes a child window and its record; from then on
// ControlProc answers the messages that read or change that record, and the focus, edit and list
// functions work by sending those messages. One mutex guards the records, the scroll bars and each
// dialog's focus. It is not recursive, so no function here sends a message or calls another
// locking function while holding it. Text is not stored here but in the window, which is why
// selections are fitted to it whenever they are read or set.
struct cControlState {
    HWND hDlg = nullptr;
    int nId = 0;
    int nCheck = BST_UNCHECKED;
    bool bEdit = false;
    bool bList = false;
    std::string strClass;
    // Byte offsets into the window's text. The caret is at dwSelEnd, and the start may lie after
    // it, so users of the pair order it with min and max first.
    DWORD dwSelStart = 0, dwSelEnd = 0;
    std::vector<std::string> vRows;  // list box
    int nCurSel = -1, nTopIndex = 0;
};

// Guards the three maps below. Handles are copied out and the lock dropped before a message is
// sent, because ControlProc takes it again on the same thread.
std::mutex s_Mutex;
std::map<HWND, cControlState> s_Controls;
// Keyed by window and bar kind. An entry first appears with SetScrollInfo; until then
// GetScrollInfo returns FALSE.
std::map<std::pair<HWND, int>, SCROLLINFO> s_ScrollBars;
// One focus per dialog, so a dialog opened over another leaves the focus of the one below as it
// was.
std::map<HWND, HWND> s_Focus;  // dialog -> control

constexpr const char* kClasses[] = {"static", "button", "edit", "scrollbar", "listbox"};

bool IsEdit(HWND hCtl);

// A negative position or one past the end becomes the text's length. EM_SETSEL with 0 and -1 on a
// 5-byte text therefore selects bytes 0 to 5.
DWORD ClampToText(HWND hCtl, intptr_t pos) {
    const intptr_t len = GetWindowTextLengthA(hCtl);
    return static_cast<DWORD>(pos < 0 || pos > len ? len : pos);
}

// The window procedure shared by the control classes. A handle without a record, as during
// creation or after WM_DESTROY, gets 0 for everything but the text messages.
LRESULT ControlProc(HWND hCtl, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The three text messages work on the window's own title and need no record, so they are
    // answered before the lock is taken.
    if (msg == WM_SETTEXT) {
        SetWindowTextA(hCtl, reinterpret_cast<const char*>(lParam));
        return TRUE;
    }
    if (msg == WM_GETTEXT)
        return GetWindowTextA(hCtl, reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    if (msg == WM_GETTEXTLENGTH) return GetWindowTextLengthA(hCtl);
    // The selection is kept inside the text, which may have changed since it was set.
    DWORD start = 0, end = 0;
    // The stored selection is copied under the lock, then fitted to the text with the lock
    // released, since that asks the window for its length. The record is looked up again
    // afterwards because it may have gone in between.
    if (msg == EM_GETSEL || msg == EM_SETSEL) {
        {
            std::lock_guard<std::mutex> lock(s_Mutex);
            auto it = s_Controls.find(hCtl);
            if (it == s_Controls.end()) return 0;
            start = it->second.dwSelStart;
            end = it->second.dwSelEnd;
        }
        if (msg == EM_SETSEL) {
            start = static_cast<DWORD>(wParam);
            end = static_cast<DWORD>(lParam);
        }
        start = ClampToText(hCtl, static_cast<int32_t>(start));
        end = ClampToText(hCtl, static_cast<int32_t>(end));
    }
    std::lock_guard<std::mutex> lock(s_Mutex);
    auto it = s_Controls.find(hCtl);
    if (it == s_Controls.end()) return 0;
    cControlState& c = it->second;
    switch (msg) {
        case WM_DESTROY:
            s_ScrollBars.erase({hCtl, SB_CTL});
            // The record's dialog handle is used here, so the record itself must be erased last: c
            // refers into it and is dead after the erase.
            if (s_Focus[c.hDlg] == hCtl) s_Focus.erase(c.hDlg);
            s_Controls.erase(it);
            return 0;
        case EM_GETSEL:
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
            // The packed result has 16 bits for each end, so larger offsets are capped at 0xFFFF;
            // the full values go out through the two pointers. A selection from 3 to 5 returns
            // 0x00050003.
            return static_cast<LRESULT>((std::min<DWORD>(start, 0xFFFF)) |
                                        (std::min<DWORD>(end, 0xFFFF) << 16));
        case EM_SETSEL:
            c.dwSelStart = start;
            c.dwSelEnd = end;
            return 0;
        case BM_GETCHECK:
            return c.nCheck;
        case BM_SETCHECK:
            c.nCheck = static_cast<int>(wParam);
            return 0;
        case LB_ADDSTRING:
            if (!c.bList) return LB_ERR;
            // Rows are appended in the order given, never sorted, and the result is the new row's
            // index. Null text adds an empty row.
            c.vRows.emplace_back(lParam ? reinterpret_cast<const char*>(lParam) : "");
            return static_cast<LRESULT>(c.vRows.size() - 1);
        case LB_RESETCONTENT:
            c.vRows.clear();
            c.nCurSel = -1;
            c.nTopIndex = 0;
            return 0;
        case LB_SETCURSEL: {
            // The index is read as a signed 32-bit number, so -1 is seen as -1 whether or not the
            // caller widened it. A row outside the list, -1 included, clears the selection and
            // returns LB_ERR.
            const auto row = static_cast<intptr_t>(static_cast<int32_t>(wParam));
            const bool bIn = row >= 0 && row < static_cast<intptr_t>(c.vRows.size());
            c.nCurSel = bIn ? static_cast<int>(row) : -1;
            return bIn ? c.nCurSel : LB_ERR;
        }
        case LB_GETCURSEL:
            return c.nCurSel;
        case LB_GETCOUNT:
            return static_cast<LRESULT>(c.vRows.size());
        case LB_GETTEXTLEN:
        case LB_GETTEXT: {
            // The caller's buffer must hold the row's length plus one, as the terminator is copied
            // too; LB_GETTEXTLEN gives the length without it.
            if (wParam >= c.vRows.size()) return LB_ERR;
            const std::string& row = c.vRows[wParam];
            if (msg == LB_GETTEXT && lParam)
                std::copy_n(row.c_str(), row.size() + 1, reinterpret_cast<char*>(lParam));
            return static_cast<LRESULT>(row.size());
        }
        case LB_GETTOPINDEX:
            return c.nTopIndex;
        case LB_SETTOPINDEX:
            // The maximum with 1 lets an empty list accept index 0. No fitting to the last full
            // page happens here; that is left to the callers that scroll.
            if (wParam >= std::max<size_t>(c.vRows.size(), 1)) return LB_ERR;
            c.nTopIndex = static_cast<int>(wParam);
            return 0;
        default:
            return 0;
    }
}

}  // namespace

HWND CreateDialogControl(HWND hDlg, int id, const char* className, DWORD style, int x, int y, int width,
                         int height, const char* text) {
    // The class name must match one of the list exactly, case included. Anything else returns null
    // before a window is made.
    if (!className || std::none_of(std::begin(kClasses), std::end(kClasses),
                                   [&](const char* c) { return std::string(c) == className; }))
        return nullptr;
    WNDCLASSEXA wc;
    wc.lpfnWndProc = ControlProc;
    wc.lpszClassName = className;
    RegisterClassExA(&wc);  // false when it already is
    HWND hCtl = CreateWindowExA(0, className, text, style | WS_CHILD, x, y, width, height, hDlg, nullptr);
    if (!hCtl) return nullptr;
    std::lock_guard<std::mutex> lock(s_Mutex);
    // The record is entered only once the window exists, since the handle is its key. It starts
    // unchecked, with no rows, the caret at 0 and no row selected.
    cControlState& c = s_Controls[hCtl];
    c.hDlg = hDlg;
    c.nId = id;
    c.bEdit = std::string(className) == "edit";
    c.bList = std::string(className) == "listbox";
    c.strClass = className;
    return hCtl;
}

namespace {
bool IsEdit(HWND hCtl) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    auto it = s_Controls.find(hCtl);
    return it != s_Controls.end() && it->second.bEdit;
}
}  // namespace

// Searches in handle order, so where two controls share an id the one with the lower handle is
// found.
HWND GetDlgItem(HWND hDlg, int id) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    for (const auto& [h, c] : s_Controls)
        if (c.hDlg == hDlg && c.nId == id) return h;
    return nullptr;
}

int GetDlgCtrlID(HWND hCtl) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    auto it = s_Controls.find(hCtl);
    return it == s_Controls.end() ? 0 : it->second.nId;
}

int SetScrollInfo(HWND hWnd, int nBar, const SCROLLINFO* info, BOOL) {
    if (!hWnd || !info || nBar < SB_HORZ || nBar > SB_CTL) return 0;
    std::lock_guard<std::mutex> lock(s_Mutex);
    SCROLLINFO& bar = s_ScrollBars[{hWnd, nBar}];
    if (info->fMask & SIF_RANGE) {
        bar.nMin = info->nMin;
        bar.nMax = info->nMax;
    }
    if (info->fMask & SIF_PAGE) bar.nPage = info->nPage;
    if (info->fMask & SIF_POS) bar.nPos = info->nPos;
    // The highest position leaves a full page in view. With range 0 to 99 and page 10 it is 99 - 9
    // = 90, so a position of 95 is stored as 90. When the page is larger than the range this falls
    // below nMin, and the outer max on the next line brings the position back to nMin.
    const int last = bar.nMax - (bar.nPage > 0 ? static_cast<int>(bar.nPage) - 1 : 0);
    bar.nPos = std::max(bar.nMin, std::min(bar.nPos, last));
    return bar.nPos;
}

BOOL GetScrollInfo(HWND hWnd, int nBar, SCROLLINFO* info) {
    if (!info) return FALSE;
    std::lock_guard<std::mutex> lock(s_Mutex);
    auto it = s_ScrollBars.find({hWnd, nBar});
    if (it == s_ScrollBars.end()) return FALSE;
    // The whole stored bar is copied whatever parts the mask asks for; the caller's own mask is
    // put back so that the structure can be used again.
    const UINT mask = info->fMask;
    *info = it->second;
    info->fMask = mask;
    return TRUE;
}

// Only records the focus: no message is sent, and whether the control is hidden or disabled is
// left to the caller. Null means that the handle is unknown or that the dialog had no focus
// before.
HWND SetFocus(HWND hCtl) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    auto it = s_Controls.find(hCtl);
    if (it == s_Controls.end()) return nullptr;
    HWND& focus = s_Focus[it->second.hDlg];
    HWND prev = focus;
    focus = hCtl;
    return prev;
}

HWND GetDialogFocus(HWND hDlg) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    auto it = s_Focus.find(hDlg);
    return it == s_Focus.end() ? nullptr : it->second;
}

namespace {

DWORD StyleOf(HWND h) {
    return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
}

// Disabling is looked for both in the style bit and in the window's enabled state; either one
// keeps the focus away.
bool CanTakeFocus(HWND h) {
    const DWORD style = StyleOf(h);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED) && IsWindowEnabled(h);
}

// The button kinds of the low style bits.
constexpr DWORD kDefPushButton = 0x1, kGroupBox = 0x7;

bool IsButton(HWND h) {
    return IsControlOfClass(h, "button") && (StyleOf(h) & 0xF) != kGroupBox;
}

// The focus moved to the control after (or before) the focused one among those the
// test keeps, round; the first of them when the focus is on none.
void FocusNextOf(HWND hDlg, bool bBackward, bool (*keep)(HWND)) {
    const HWND current = GetDialogFocus(hDlg);
    std::vector<HWND> controls = DialogControlsOf(hDlg);
    // The focused control stays in the list even if it has since been hidden or disabled, because
    // its place decides which control is next.
    std::erase_if(controls, [&](HWND h) { return !keep(h) || (h != current && !CanTakeFocus(h)); });
    if (controls.empty()) return;
    auto it = std::find(controls.begin(), controls.end(), current);
    const size_t n = controls.size();
    size_t i = it == controls.end() ? 0 : static_cast<size_t>(it - controls.begin());
    // Adding n before subtracting keeps the unsigned index from wrapping below zero. With three
    // controls, back from 0 gives (0 + 3 - 1) % 3 = 2, and forward from 2 gives 0.
    if (it != controls.end()) i = bBackward ? (i + n - 1) % n : (i + 1) % n;
    SetFocus(controls[i]);
}

}  // namespace

void FocusNextTabStop(HWND hDlg, bool bBackward) {
    FocusNextOf(hDlg, bBackward, [](HWND h) { return (StyleOf(h) & 0x00010000u) != 0; });  // WS_TABSTOP
}

bool FocusNextButton(HWND hDlg, bool bBackward) {
    const HWND current = GetDialogFocus(hDlg);
    if (!current || !IsButton(current)) return false;
    FocusNextOf(hDlg, bBackward, IsButton);
    return true;
}

HWND FocusedPushButton(HWND hDlg) {
    const HWND h = GetDialogFocus(hDlg);
    // Kinds 0 and 1 are the plain and the default push button; check boxes, radio buttons and
    // group boxes have higher values.
    return h && IsControlOfClass(h, "button") && (StyleOf(h) & 0xF) <= kDefPushButton ? h : nullptr;
}

int DialogEnterButton(HWND hDlg) {
    const HWND h = FocusedPushButton(hDlg);
    return h ? GetDlgCtrlID(h) : DialogDefaultButton(hDlg);
}

namespace {

HWND FocusedEdit(HWND hDlg) {
    HWND h = GetDialogFocus(hDlg);
    return h && IsEdit(h) ? h : nullptr;
}

// Replaces the bytes from..to, puts the caret after the new text and tells the dialog. Replacing
// 1..2 of "abc" with "XY" gives "aXYc" with the caret at 3.
void ReplaceSelection(HWND hDlg, HWND hEdit, size_t from, size_t to, const std::string& with) {
    char buf[5120];
    GetWindowTextA(hEdit, buf, sizeof buf);
    std::string text = buf;
    from = std::min(from, text.size());
    to = std::min(std::max(to, from), text.size());
    text.replace(from, to - from, with);
    // The text is set before the selection, because EM_SETSEL fits the caret to the text present
    // at that moment and would cut it to the old length.
    SetWindowTextA(hEdit, text.c_str());
    const size_t caret = from + with.size();
    SendMessageA(hEdit, EM_SETSEL, caret, static_cast<LPARAM>(caret));
    const int id = GetDlgCtrlID(hEdit);
    SendMessageA(hDlg, WM_COMMAND, static_cast<WPARAM>((id & 0xFFFF) | (EN_UPDATE_CODE << 16)),
                 reinterpret_cast<LPARAM>(hEdit));
}

}  // namespace

bool EditTypeText(HWND hDlg, const char* cp932) {
    HWND hEdit = FocusedEdit(hDlg);
    if (!hEdit || !cp932) return false;
    DWORD s = 0, e = 0;
    SendMessageA(hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    ReplaceSelection(hDlg, hEdit, std::min(s, e), std::max(s, e), cp932);
    return true;
}

bool EditBackspace(HWND hDlg) {
    HWND hEdit = FocusedEdit(hDlg);
    if (!hEdit) return false;
    DWORD s = 0, e = 0;
    SendMessageA(hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    size_t from = std::min(s, e), to = std::max(s, e);
    if (from == to) {
        // At the start of the text there is nothing to remove, but the key still counts as
        // handled.
        if (from == 0) return true;
        char buf[5120];
        GetWindowTextA(hEdit, buf, sizeof buf);
        // The start of the character before the caret (a line break goes whole).
        size_t i = 0, prev = 0;
        // The walk starts at the beginning of the text because a trail byte can have the value of
        // an ordinary character, so looking backwards could not tell them apart. With bytes 82 A0
        // 61 and the caret at 2, the first step covers both bytes and prev stays 0, so the pair is
        // removed together.
        while (i < from) {
            prev = i;
            const auto b = static_cast<unsigned char>(buf[i]);
            if (buf[i] == '\r' && buf[i + 1] == '\n') {
                i += 2;
            } else if (IsSjisLeadByte(b) && buf[i + 1] &&
                       IsSjisTrailByte(static_cast<unsigned char>(buf[i + 1]))) {
                i += 2;
            } else {
                ++i;
            }
        }
        from = prev;
    }
    ReplaceSelection(hDlg, hEdit, from, to, "");
    return true;
}

namespace {

// The byte offsets where the text's characters start, and its end (a lead byte with
// its trail byte, and "\r\n", go whole).
std::vector<size_t> CharacterStarts(const std::string& text) {
    std::vector<size_t> starts;
    size_t i = 0;
    while (i < text.size()) {
        starts.push_back(i);
        const auto b = static_cast<unsigned char>(text[i]);
        const bool bPair = i + 1 < text.size() &&
                           ((text[i] == '\r' && text[i + 1] == '\n') ||
                            (IsSjisLeadByte(b) && IsSjisTrailByte(static_cast<unsigned char>(text[i + 1]))));
        i += bPair ? 2 : 1;
    }
    // The end is an entry too, so the caret can stand behind the last character. It also means
    // that the list is never empty: an empty text gives {0}.
    starts.push_back(text.size());
    return starts;
}

}  // namespace

bool EditKey(HWND hDlg, int vk) {
    HWND hEdit = FocusedEdit(hDlg);
    if (!hEdit) return false;
    char buf[5120];
    GetWindowTextA(hEdit, buf, sizeof buf);
    const std::string text = buf;
    DWORD s = 0, e = 0;
    SendMessageA(hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    const std::vector<size_t> starts = CharacterStarts(text);
    // The character start at or before the caret (a caret inside a character moves to its start).
    auto at = std::upper_bound(starts.begin(), starts.end(), static_cast<size_t>(e)) - 1;
    size_t caret = *at;
    switch (vk) {
        case VK_LEFT:
            // With a selection, Left and Right go to its lower or upper end without moving on by a
            // character.
            if (s != e)
                caret = std::min(s, e);
            else if (at != starts.begin())
                caret = *(at - 1);
            break;
        case VK_RIGHT:
            if (s != e)
                caret = std::max(s, e);
            else if (at + 1 != starts.end())
                caret = *(at + 1);
            break;
        case VK_HOME:
            caret = 0;
            break;
        case VK_END:
            caret = text.size();
            break;
        case VK_DELETE:
            // Returns directly after the change because ReplaceSelection has already placed the
            // caret; the shared EM_SETSEL below would use the value from before. At the end of the
            // text nothing changes, yet the key counts as handled.
            if (s != e) {
                ReplaceSelection(hDlg, hEdit, std::min(s, e), std::max(s, e), "");
            } else if (at + 1 != starts.end()) {
                ReplaceSelection(hDlg, hEdit, caret, *(at + 1), "");
            }
            return true;
        default:
            return false;
    }
    SendMessageA(hEdit, EM_SETSEL, caret, static_cast<LPARAM>(caret));
    return true;
}

bool ClickFocusedButton(HWND hDlg) {
    HWND h = GetDialogFocus(hDlg);
    if (!h) return false;
    const DWORD kind = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)) & 0xF;
    // The handles of the dialog's other controls are gathered under the lock and used after it is
    // released, as the style test and the messages below must run without it.
    std::vector<HWND> radios;
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        for (const auto& [other, c] : s_Controls)
            if (c.hDlg == hDlg && other != h) radios.push_back(other);
    }
    std::erase_if(radios,
                  [](HWND r) { return (static_cast<DWORD>(GetWindowLongA(r, GWL_STYLE)) & 0xF) != 0x9; });
    switch (kind) {
        case 0x3:  // auto check box
            SendMessageA(h, BM_SETCHECK,
                         SendMessageA(h, BM_GETCHECK, 0, 0) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
            break;
        case 0x9:  // auto radio button
            for (HWND r : radios) SendMessageA(r, BM_SETCHECK, BST_UNCHECKED, 0);
            SendMessageA(h, BM_SETCHECK, BST_CHECKED, 0);
            break;
        case 0x0:
        case 0x1:  // push buttons
            // Posted rather than sent, so the dialog's handler runs from the message loop after
            // this function has returned.
            PostMessageA(hDlg, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(h) & 0xFFFF),
                         reinterpret_cast<LPARAM>(h));
            break;
        default:
            return false;
    }
    return true;
}

// Returns a copy, so callers can send messages to the controls, which take the lock, while they
// walk the list.
std::vector<HWND> DialogControlsOf(HWND hDlg) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    std::vector<HWND> controls;
    for (const auto& [h, c] : s_Controls)
        if (c.hDlg == hDlg) controls.push_back(h);  // handles grow with creation
    return controls;
}

bool IsControlOfClass(HWND hCtl, const char* className) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    auto it = s_Controls.find(hCtl);
    return it != s_Controls.end() && className && it->second.strClass == className;
}

int ControlCheckState(HWND hCtl) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    auto it = s_Controls.find(hCtl);
    return it == s_Controls.end() ? BST_UNCHECKED : it->second.nCheck;
}

int ListBoxVisibleRows(HWND hList) {
    RECT rc{};
    GetWindowRect(hList, &rc);
    // Less the one-dot border above and below.
    return std::max(1, static_cast<int>(rc.bottom - rc.top - 2) / kListRowHeight);
}

namespace {

// The id goes in the low word and the code in the high word. The message is posted, so the caller
// has finished updating the list before the dialog reacts.
void NotifyList(HWND hList, UINT code) {
    HWND hDlg = GetParent(hList);
    const int id = GetDlgCtrlID(hList);
    PostMessageA(hDlg, WM_COMMAND, static_cast<WPARAM>((id & 0xFFFF) | (code << 16)),
                 reinterpret_cast<LPARAM>(hList));
}

}  // namespace

void ListBoxUserSelect(HWND hList, int row) {
    const int count = static_cast<int>(SendMessageA(hList, LB_GETCOUNT, 0, 0));
    if (count <= 0) return;
    row = std::clamp(row, 0, count - 1);
    const int before = static_cast<int>(SendMessageA(hList, LB_GETCURSEL, 0, 0));
    SendMessageA(hList, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    const int shown = ListBoxVisibleRows(hList);
    int top = static_cast<int>(SendMessageA(hList, LB_GETTOPINDEX, 0, 0));
    // Scrolls no further than needed to show the row. With 5 rows shown from row 0, choosing row 7
    // makes the top 7 - 5 + 1 = 3, which shows rows 3 to 7.
    if (row < top) top = row;
    if (row >= top + shown) top = row - shown + 1;
    SendMessageA(hList, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    // Choosing the row that is already selected may scroll it into view but sends no notice.
    // LB_SETCURSEL itself never notifies, so a selection set by the program stays silent.
    if (row != before) NotifyList(hList, LBN_SELCHANGE);
}

bool ListBoxKey(HWND hDlg, int vk) {
    HWND hList = GetDialogFocus(hDlg);
    if (!hList || !IsControlOfClass(hList, "listbox")) return false;
    const int count = static_cast<int>(SendMessageA(hList, LB_GETCOUNT, 0, 0));
    const int sel = static_cast<int>(SendMessageA(hList, LB_GETCURSEL, 0, 0));
    // A page is one row less than is shown, which keeps one row in common between two pages; the
    // minimum of 1 keeps the keys moving in a box of one row.
    const int page = std::max(1, ListBoxVisibleRows(hList) - 1);
    int row = 0;
    switch (vk) {
        case VK_UP:
            row = sel < 0 ? 0 : sel - 1;
            break;
        case VK_DOWN:
            // With nothing selected, sel is -1 and this gives row 0. Results outside the list,
            // such as Up from row 0, are clamped by ListBoxUserSelect, which also ignores an empty
            // list.
            row = sel + 1;
            break;
        case VK_PRIOR:
            row = sel < 0 ? 0 : sel - page;
            break;
        case VK_NEXT:
            row = sel < 0 ? 0 : sel + page;
            break;
        case VK_HOME:
            row = 0;
            break;
        case VK_END:
            row = count - 1;
            break;
        default:
            return false;
    }
    ListBoxUserSelect(hList, row);
    return true;
}

void ListBoxDoubleClick(HWND hList) {
    if (SendMessageA(hList, LB_GETCURSEL, 0, 0) >= 0) NotifyList(hList, LBN_DBLCLK);
}

void ClickDialogControl(HWND hDlg, HWND hCtl) {
    if (!hCtl || !IsWindowEnabled(hCtl)) return;
    const DWORD style = static_cast<DWORD>(GetWindowLongA(hCtl, GWL_STYLE));
    if (style & WS_DISABLED) return;
    const bool bButton = IsControlOfClass(hCtl, "button");
    // Static text and scroll bars end here, so a click on them leaves the focus where it was.
    if (!bButton && !IsControlOfClass(hCtl, "edit") && !IsControlOfClass(hCtl, "listbox")) return;
    // The focus must move first, because ClickFocusedButton acts on whichever control has it.
    SetFocus(hCtl);
    if (bButton) ClickFocusedButton(hDlg);
}
