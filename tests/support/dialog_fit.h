// tests/support/dialog_fit.h
// Looks at a dialog as it is drawn, while it runs (the dialog picture sink is the
// place): every text inside the room its control draws it in, every control inside
// the dialog's client area, and the dialog inside the picture. Each fault is one line.
#pragma once

#include <string>
#include <vector>

#include "platform/dialog_controls.h"
#include "platform/dialog_drawing.h"
#include "platform/window.h"

namespace dialog_fit {

inline bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

inline std::string Describe(const RECT& rc) {
    return "(" + std::to_string(rc.left) + "," + std::to_string(rc.top) + ")-(" + std::to_string(rc.right) +
           "," + std::to_string(rc.bottom) + ")";
}

inline std::vector<std::string> Faults(HWND hDlg) {
    std::vector<std::string> faults;
    RECT dialog{}, desk{};
    GetWindowRect(hDlg, &dialog);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &desk, 0);
    if (!Inside(dialog, desk)) faults.push_back("the dialog " + Describe(dialog) + " leaves the picture");
    int l = 0, t = 0, r = 0, b = 0;
    WindowFrameOf(static_cast<DWORD>(GetWindowLongA(hDlg, GWL_STYLE)), l, t, r, b);
    const RECT client{dialog.left + l, dialog.top + t, dialog.right - r, dialog.bottom - b};
    for (HWND hCtl : DialogControlsOf(hDlg)) {
        const std::string id = "control " + std::to_string(GetDlgCtrlID(hCtl));
        RECT rc{}, text{}, room{};
        GetWindowRect(hCtl, &rc);
        if (!Inside(rc, client)) faults.push_back(id + " " + Describe(rc) + " leaves the dialog");
        if (DialogControlTextPlace(hCtl, text, room) && !Inside(text, room))
            faults.push_back(id + ": its text " + Describe(text) + " is cut by " + Describe(room));
    }
    return faults;
}

// The faults of every dialog that ended since the last Clear (set Sink as the dialog
// picture sink).
inline std::vector<std::string> g_vSeen;
inline int g_nDialogs = 0;
inline void Sink(HWND hDlg, const std::vector<uint32_t>&, int, int) {
    ++g_nDialogs;
    for (std::string& f : Faults(hDlg)) g_vSeen.push_back(std::move(f));
}
inline void Clear() {
    g_vSeen.clear();
    g_nDialogs = 0;
}

}  // namespace dialog_fit
