// platform/dialog_controls.cpp
#include "platform/dialog_controls.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "platform/message_queue.h"

namespace {

struct cControlState {
    HWND hDlg = nullptr;
    int nId = 0;
    int nCheck = BST_UNCHECKED;
    DWORD dwSelStart = 0, dwSelEnd = 0;
};

std::mutex s_Mutex;
std::map<HWND, cControlState> s_Controls;
std::map<std::pair<HWND, int>, SCROLLINFO> s_ScrollBars;

constexpr const char* kClasses[] = {"static", "button", "edit", "scrollbar", "listbox"};

DWORD ClampToText(HWND hCtl, intptr_t pos) {
    const intptr_t len = GetWindowTextLengthA(hCtl);
    return static_cast<DWORD>(pos < 0 || pos > len ? len : pos);
}

LRESULT ControlProc(HWND hCtl, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SETTEXT) {
        SetWindowTextA(hCtl, reinterpret_cast<const char*>(lParam));
        return TRUE;
    }
    if (msg == WM_GETTEXT)
        return GetWindowTextA(hCtl, reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    if (msg == WM_GETTEXTLENGTH) return GetWindowTextLengthA(hCtl);
    // The selection is kept inside the text, which may have changed since it was set.
    DWORD start = 0, end = 0;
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
            s_Controls.erase(it);
            return 0;
        case EM_GETSEL:
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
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
        default:
            return 0;
    }
}

}  // namespace

HWND CreateDialogControl(HWND hDlg, int id, const char* className, DWORD style, int x, int y, int width,
                         int height, const char* text) {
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
    cControlState& c = s_Controls[hCtl];
    c.hDlg = hDlg;
    c.nId = id;
    return hCtl;
}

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
    const int last = bar.nMax - (bar.nPage > 0 ? static_cast<int>(bar.nPage) - 1 : 0);
    bar.nPos = std::max(bar.nMin, std::min(bar.nPos, last));
    return bar.nPos;
}

BOOL GetScrollInfo(HWND hWnd, int nBar, SCROLLINFO* info) {
    if (!info) return FALSE;
    std::lock_guard<std::mutex> lock(s_Mutex);
    auto it = s_ScrollBars.find({hWnd, nBar});
    if (it == s_ScrollBars.end()) return FALSE;
    const UINT mask = info->fMask;
    *info = it->second;
    info->fMask = mask;
    return TRUE;
}
