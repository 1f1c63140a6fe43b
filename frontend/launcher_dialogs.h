// frontend/launcher_dialogs.h
// The two modal dialogs of the player: the launcher at start (draw with Direct3D or
// DirectDraw, ask again or not; "user_data\Boot.dat") and the name entry of a ranking
// record (at most three characters). Their resources are data tables registered with
// the platform's dialog templates.
#pragma once

#include <string>
#include <vector>

#include "shell/controls.h"
#include "shell/dialog.h"

class cLauncherDialog : public cDialog {
public:
    cLauncherDialog(int id, cWindow* owner, int param, void* data);
    ~cLauncherDialog() override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    static intptr_t DialogProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

    std::vector<cRadioElement> m_vRadio;
    std::vector<cCheckElement> m_vCheck;
    std::vector<cTextElement> m_vText;

    static cLauncherDialog* s_lpLive;
};

class cNameEntryDialog : public cDialog {
public:
    cNameEntryDialog(int id, cWindow* owner, int param, void* data);
    ~cNameEntryDialog() override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    static intptr_t DialogProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

    std::vector<cEditElement> m_vEdit;

    static cNameEntryDialog* s_lpLive;
};

// The running play's player name, when a play scene exists (null otherwise); the play
// scene sets the source.
extern std::string* (*g_pfnPlayerNameForEntry)();

// Game initialisation's launcher step: with the "System.ini" setting Direct3D at 2 or
// more, "Boot.dat" is read and, unless it says not to ask, the launcher runs; the
// renderer is then the stored choice. False when the launcher was cancelled or closed.
bool RunLauncherAtStart();
// The main window's UM_NAMEENTRY: the name-entry dialog, run and deleted.
void RunNameEntry();
