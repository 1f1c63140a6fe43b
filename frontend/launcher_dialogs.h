// frontend/launcher_dialogs.h
// The two modal dialogs of the player: the launcher at start (draw with Direct3D or
// DirectDraw, ask again or not; "user_data\Boot.dat") and the name entry of a ranking
// record (at most three characters). Their resources are data tables registered with
// the platform's dialog templates.
#pragma once

#include <string>
#include <vector>

#include "shell/controls.h"
#include "platform/win_types.h"
#include "shell/dialog.h"

// A dialog class with one live instance at a time: its static procedure forwards every
// message to that instance, whose destructor forgets it. WM_CLOSE cancels.
template <class Self>
class cLiveDialog : public cDialog {
public:
    cLiveDialog() {
        s_lpLive = this;
        m_lpDlgProc = DialogProc;
    }
    ~cLiveDialog() override {
        if (s_lpLive == this) s_lpLive = nullptr;
    }
    static intptr_t DialogProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        return s_lpLive ? s_lpLive->OnMessage(hWnd, msg, wParam, lParam) : 0;
    }
    LRESULT OnMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
        const LRESULT result = cDialog::WndProc(hWnd, msg, wParam, lParam);
        if (msg == WM_DESTROY) return 1;
        if (msg == WM_CLOSE) {
            End(0);
            return 1;
        }
        return result ? 1 : 0;
    }

    static cLiveDialog* s_lpLive;
};

class cLauncherDialog : public cLiveDialog<cLauncherDialog> {
public:
    cLauncherDialog(int id, cWindow* owner, int param, void* data);
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    std::vector<cRadioElement> m_vRadio;
    std::vector<cCheckElement> m_vCheck;
    std::vector<cTextElement> m_vText;
};

class cNameEntryDialog : public cLiveDialog<cNameEntryDialog> {
public:
    cNameEntryDialog(int id, cWindow* owner, int param, void* data);
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    std::vector<cEditElement> m_vEdit;
};

// The live instances.
template <>
cLiveDialog<cLauncherDialog>* cLiveDialog<cLauncherDialog>::s_lpLive;
template <>
cLiveDialog<cNameEntryDialog>* cLiveDialog<cNameEntryDialog>::s_lpLive;

// Game initialisation's launcher step: with the "System.ini" setting Direct3D at 2 or
// more, "Boot.dat" is read and, unless it says not to ask, the launcher runs; the
// renderer is then the stored choice. False when the launcher was cancelled or closed.
bool RunLauncherAtStart();
// The main window's UM_NAMEENTRY: the name-entry dialog, run and deleted.
void RunNameEntry();
