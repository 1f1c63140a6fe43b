// graphics/message_box_screen.cpp
#include "graphics/message_box_screen.h"

#include "graphics/library_core.h"
#include "graphics/scene.h"
#include "platform/display.h"
#include "platform/message_box.h"
#include "shell/report_log.h"

namespace {

void ShowTheCursor() {
    // ShowCursor changes a counter by one per call and returns the new value. The cursor is
    // visible from 0 upwards, so a single call may not be enough.
    while (ShowCursor(TRUE) < 0) {
    }
}

void HideTheCursor() {
    while (ShowCursor(FALSE) >= 0) {
    }
}

}  // namespace

bool DDSetDialogMode(BOOL bOn) {
    if (g_nWindowMode) return true;
    if (IsDirect3D()) {
        if (!lpDevice) return false;
        if (bOn) {
            // The scene is closed before the mode switch, and the next draw opens a new one
            // through DDBeginScene.
            DDEndScene();
            if (FAILED(lpDevice->SetDialogBoxMode(TRUE))) {
                EcLog("D3D_OK != lpDevice->SetDialogBoxMode(TRUE)");
                return false;
            }
            ShowTheCursor();
        } else {
            // Taking the display back runs in the reverse order: the cursor goes before dialog
            // mode ends.
            HideTheCursor();
            if (FAILED(lpDevice->SetDialogBoxMode(FALSE))) return false;
        }
        return true;
    }
    if (lpDDCon && g_lpDD) {
        if (bOn) {
            if (FAILED(g_lpDD->FlipToGDISurface())) return false;
            ShowTheCursor();
        } else {
            HideTheCursor();
        }
    }
    return true;
}

int DDMesBox(const char* text, const char* caption, UINT type) {
    if (!DDSetDialogMode(TRUE)) {
        EcLog("DDMesBox \x8E\xB8\x94s! %s, %s", text ? text : "", caption ? caption : "");  // DDMesBox 失敗!
        return 0;
    }
    // The button pressed is not passed on; the caller learns only that the box was shown.
    MessageBoxA(g_hDDWnd, text, caption, type);
    DDSetDialogMode(FALSE);
    return 1;
}
