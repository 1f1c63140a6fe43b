// platform/dialog_templates.cpp
#include "platform/dialog_templates.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "platform/dialog_drawing.h"
#include "platform/window.h"

namespace {
std::mutex s_Mutex;
// Holds the caller's pointers, not copies: a template must stay alive until it is unregistered,
// and one that was found is used after the lock has been let go.
std::map<int, const DIALOGTEMPLATE*> s_Templates;
}  // namespace

void RegisterDialogTemplate(const DIALOGTEMPLATE* t) {
    if (!t) return;
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Templates[t->wId] = t;
}

const DIALOGTEMPLATE* FindDialogTemplate(int id) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    auto it = s_Templates.find(id);
    return it == s_Templates.end() ? nullptr : it->second;
}

void UnregisterDialogTemplate(const DIALOGTEMPLATE* t) {
    if (!t) return;
    std::lock_guard<std::mutex> lock(s_Mutex);
    auto it = s_Templates.find(t->wId);
    // The pointer is compared as well as the id, so unregistering a template that a later one has
    // replaced leaves the later one in place.
    if (it != s_Templates.end() && it->second == t) s_Templates.erase(it);
}

// Rounded to the nearest dot, halves away from zero, as the system's conversion does.
int DialogUnitsToDotsX(int units) {
    int cx = 0, cy = 0;
    DialogBaseUnits(cx, cy);
    // Division truncates toward zero, so half the divisor is added with the sign of the units:
    // with cx 6, 3 units give 20 / 4 = 5 and -3 give -20 / 4 = -5.
    return (units * cx + (units < 0 ? -2 : 2)) / 4;
}

int DialogUnitsToDotsY(int units) {
    int cx = 0, cy = 0;
    DialogBaseUnits(cx, cy);
    return (units * cy + (units < 0 ? -4 : 4)) / 8;
}

int DotsToDialogUnitsX(int dots) {
    int cx = 0, cy = 0;
    DialogBaseUnits(cx, cy);
    // Rounds up, so the control is never narrower than the dots asked for: with cx 7, 10 dots give
    // 46 / 7 = 6 units, which convert back to 11 dots. Zero and negative widths give 0.
    return dots > 0 ? (dots * 4 + cx - 1) / cx : 0;
}

int DotsToDialogUnitsY(int dots) {
    int cx = 0, cy = 0;
    DialogBaseUnits(cx, cy);
    return dots > 0 ? (dots * 8 + cy - 1) / cy : 0;
}

void CentreDialog(HWND hDlg) {
    RECT rc{}, desk{};
    GetWindowRect(hDlg, &rc);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &desk, 0);
    const LONG w = rc.right - rc.left, h = rc.bottom - rc.top;
    // A dialog larger than the desktop would get a negative corner; it is held at 0 so that its
    // top left stays in view.
    SetWindowPos(hDlg, nullptr, std::max<LONG>(0, (desk.right - w) / 2),
                 std::max<LONG>(0, (desk.bottom - h) / 2), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

int DefaultButtonOf(const DIALOGTEMPLATE* t) {
    for (int i = 0; t && i < t->nItems; ++i) {
        const DIALOGITEM& item = t->lpItems[i];
        // The low four bits hold the button's kind, so flags such as WS_TABSTOP are masked off
        // first. The class is checked too, because other classes give the same bits other
        // meanings.
        if (std::string(item.lpszClass) == "button" && (item.dwStyle & 0xF) == BS_DEFPUSHBUTTON)
            return item.wId;
    }
    return IDOK;
}
