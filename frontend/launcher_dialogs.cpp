// frontend/launcher_dialogs.cpp
#include "frontend/launcher_dialogs.h"

#include <new>

#include "platform/dialog_controls.h"
#include "platform/dialog_templates.h"
#include "platform/message_queue.h"
#include "play/front_end_hooks.h"
#include "records/project_paths.h"
#include "records/system_data.h"
#include "records/user_file_save.h"
#include "records/user_options.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "shell/scene_manager.h"
#include "shell/system_ini.h"

// Builds and runs two modal dialogs, one that picks the renderer at start and one that edits a
// short name. Both follow the same path: the constructor registers the templates, binds controls
// to variables and places the window, OnInitDialog attaches the bindings to the real controls and
// fills them, and OnCommand copies the controls back before ending with 1. The bindings point
// straight at global or hook-supplied data, so a cancelled dialog leaves that data as it was. The
// run functions at the end own the dialog objects and delete them once the modal loop returns.
template <>
cLiveDialog<cLauncherDialog>* cLiveDialog<cLauncherDialog>::s_lpLive = nullptr;
// The initializer is what makes an explicit specialization of a static member a definition;
// without it this would be one more declaration and the link would fail.
template <>
cLiveDialog<cNameEntryDialog>* cLiveDialog<cNameEntryDialog>::s_lpLive = nullptr;

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Resource 103: the launcher (modal frame with caption, 222 x 171 units).
const DIALOGITEM kLauncherItems[] = {
    {1075, "static", kChild | SS_BITMAP, 7, 7, 20, 21, ""},
    {1000, "button", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 80, 105, 50, 25,
     "\x83Q\x81[\x83\x80\x8AJ\x8En"},  // ゲーム開始
    {1001, "button", kChild | BS_PUSHBUTTON | WS_TABSTOP, 80, 140, 50, 18,
     "\x83Q\x81[\x83\x80\x92\x86\x8E~"},  // ゲーム中止
    {1006, "button", kChild | BS_GROUPBOX, 15, 15, 190, 55, "\x95`\x89\xE6\x83\x82\x81[\x83h"},  // 描画モード
    {1002, "button", kChild | BS_AUTORADIOBUTTON | WS_TABSTOP, 20, 30, 42, 10, "Direct3D"},
    {1003, "button", kChild | BS_AUTORADIOBUTTON | WS_TABSTOP, 80, 30, 45, 10, "DirectDraw"},
    // 詳細な設定は環境設定ファイル「System.ini」で行って下さい。
    {1005, "static", kChild | SS_LEFT, 20, 50, 177, 12,
     "\x8F\xDA\x8D\xD7\x82\xC8\x90\xDD\x92\xE8\x82\xCD\x8A\xC2\x8B\xAB\x90\xDD\x92\xE8\x83t\x83@\x83"
     "C\x83\x8B\x81uSystem.ini\x81v\x82\xC5\x8Ds\x82\xC1\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81"
     "B"},
    // 次回からこのダイアログを表示しない
    {1004, "button", kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 50, 85, 120, 10,
     "\x8E\x9F\x89\xF1\x82\xA9\x82\xE7\x82\xB1\x82\xCC\x83_\x83"
     "C\x83"
     "A\x83\x8D\x83O\x82\xF0\x95\x5C\x8E\xA6\x82\xB5\x82\xC8\x82\xA2"},
};
// The id 103 must match the one RunLauncherAtStart passes to the constructor.
const DIALOGTEMPLATE kLauncherTemplate = {103,
                                          WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                          222,
                                          171,
                                          "",
                                          kLauncherItems,
                                          static_cast<int>(std::size(kLauncherItems))};

// Resource 102: the name entry (modal frame without caption, 110 x 65 units).
const DIALOGITEM kNameEntryItems[] = {
    {1075, "static", kChild | SS_BITMAP, 7, 7, 20, 21, ""},
    {1003, "edit", kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 75, 12, 24, 14, ""},
    {1000, "button", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 30, 35, 50, 18, "OK"},
    {1007, "static", kChild | SS_LEFT | WS_GROUP, 15, 15, 56, 16,
     "\x93o\x98^\x96\xBC(3\x95\xB6\x8E\x9A\x82\xDC\x82\xC5)"},  // 登録名(3文字まで)
};
// Control ids are local to each dialog: 1003 is the edit field here but the DirectDraw radio
// button in the launcher.
const DIALOGTEMPLATE kNameEntryTemplate = {102,
                                           WS_POPUP | WS_DLGFRAME | DS_MODALFRAME,
                                           110,
                                           65,
                                           "",
                                           kNameEntryItems,
                                           static_cast<int>(std::size(kNameEntryItems))};

// Both constructors call this before Init, so either dialog can be the first one opened, and the
// same two templates are registered again each time.
void RegisterTemplates() {
    RegisterDialogTemplate(&kLauncherTemplate);
    RegisterDialogTemplate(&kNameEntryTemplate);
}

// Where the main window is on the desktop.
POINT MainWindowOrigin() {
    int pos[2] = {};
    g_MainWindow.GetWindowPos(pos);
    return POINT{pos[0], pos[1]};
}

// The command check both dialogs ask first: every command is allowed.
bool CommandAllowed(WPARAM) {
    return true;
}

}  // namespace

cLauncherDialog::cLauncherDialog(int id, cWindow* owner, int param, void* data) {
    RegisterTemplates();
    Init(id, owner, param, data);
    // Both radio buttons share this one variable, and the last field of each binding is the value
    // its button stands for: 1 for Direct3D and 0 for DirectDraw, as the test at the end of
    // RunLauncherAtStart expects.
    int32_t* const renderer = &g_BootRecord.m_nRenderer;
    m_vRadio.resize(2);
    m_vRadio[0].bind = RADIOBINDING{1002, renderer, 1};
    m_vRadio[1].bind = RADIOBINDING{1003, renderer, 0};
    m_vCheck.resize(1);
    m_vCheck[0].bind = CHECKBINDING{1004, &g_BootRecord.m_bNoAsk};
    m_vText.resize(1);
    m_vText[0].bind = TEXTBINDING{1005};
    SetGeometry(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0, 0);
    const POINT main = MainWindowOrigin();
    // Offsets are taken from the middle of a 640 x 480 area at the main window's origin. With the
    // window at (100, 100) the dialog goes to (233, 204) and the cursor to (414, 402), the
    // fractions being cut by the casts.
    m_nPlaceX = main.x + 320 - 187;
    m_nPlaceY = main.y + 240 - 136;
    SetCursorPos(static_cast<int>(m_nPlaceX + 181.9), static_cast<int>(m_nPlaceY + 198.9));
}

void cLauncherDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    SetWindowTextA(m_hWnd, g_SystemData.m_strTitle.c_str());
    // The elements are bound only now, as the dialog's controls do not exist while the constructor
    // runs; DataToControls comes after, so that it has controls to fill.
    BindElements(*this, m_vRadio);
    BindElements(*this, m_vCheck);
    BindElements(*this, m_vText);
    DataToControls();
    if (g_SystemIni.nEnglish != 0) {
        SetWindowTextA(GetDlgItem(m_hWnd, 1006), "Drawing mode");
        SetWindowTextA(GetDlgItem(m_hWnd, 1000), "Start");
        SetWindowTextA(GetDlgItem(m_hWnd, 1001), "Cancel");
        if (cControl* c = FindControlById(m_vText, 1005))
            c->SetText("Configure the detail settings at \"System.ini\".");
        if (cControl* c = FindControlById(m_vCheck, 1004)) c->SetText("Do not ask this dialog again");
    }
    m_bReady = 1;
}

void cLauncherDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (!CommandAllowed(wParam)) return;
    cDialog::OnCommand(wParam, lParam);
    switch (wParam & 0xFFFF) {
        // The controls are copied into g_BootRecord before it is saved, otherwise the file would
        // get the old choice.
        case 1000:
            ControlsToData();
            SaveUserFile(g_BootRecord, ProjectPathTable[PATH_BOOT]);
            End(1);
            break;
        // Neither the renderer nor the check box is copied back on this path, so g_BootRecord and
        // its file keep their earlier values.
        case 1001:
        case IDCANCEL:
            End(0);
            break;
        default:
            break;
    }
}

cNameEntryDialog::cNameEntryDialog(int id, cWindow* owner, int param, void* data) {
    RegisterTemplates();
    Init(id, owner, param, data);
    SetGeometry(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0, 0);
    // Outside window mode the place is counted from the screen's corner: the dialog goes to (240,
    // 220) and the cursor to (320, 285).
    const POINT main = g_SystemIni.nWindowMode != 0 ? MainWindowOrigin() : POINT{0, 0};
    m_nPlaceX = main.x + 240;
    m_nPlaceY = main.y + 220;
    SetCursorPos(m_nPlaceX + 80, m_nPlaceY + 65);
    // Title choice 5 edits the name kept in the options; otherwise the installed hook says which
    // string to edit. With no hook, or a null from it, m_vEdit stays empty and the field is bound
    // to nothing.
    std::string* name = nullptr;
    if (g_SceneManager.m_nTitleChoice == 5) {
        name = &g_Option.m_strName;
    } else if (g_pfnPlayerNameForEntry) {
        name = g_pfnPlayerNameForEntry();
    }
    if (name) {
        m_vEdit.resize(1);
        SetEditBinding(&m_vEdit[0].bind, 1003, name, 3, 1);
    }
}

void cNameEntryDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    if (!m_vEdit.empty()) {
        BindElements(*this, m_vEdit);
        DataToControls();
        HWND hEdit = m_vEdit[0].item.m_hCtl;
        SetFocus(hEdit);
        // Selects the whole text, so that the first key typed replaces the old name.
        SendMessageA(hEdit, EM_SETSEL, 0, 0x7FFFFFFF);
    }
    if (g_SystemIni.nEnglish != 0) SetWindowTextA(GetDlgItem(m_hWnd, 1007), "     Name");
    m_bReady = 1;
}

void cNameEntryDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (!CommandAllowed(wParam)) return;
    cDialog::OnCommand(wParam, lParam);
    switch (wParam & 0xFFFF) {
        case 1000:
            // Writes the field into the bound string itself, which is why RunNameEntry need not
            // look at the dialog's result.
            ControlsToData();
            End(1);
            break;
        case 1001:
            End(0);
            break;
        default:
            break;
    }
}

bool RunLauncherAtStart() {
    // Settings 0 and 1 already name a renderer, so the stored record is not even read for them.
    if (g_SystemIni.nDirect3D < 2) return true;
    g_BootRecord.Load(ProjectPathTable[PATH_BOOT]);  // a missing file leaves the defaults
    if (g_BootRecord.m_bNoAsk == 0) {
        // The game's window opens for the launcher with the main window's title: the
        // game's, which the start gives it again once the screen is set up.
        if (g_MainWindow.m_hWnd) SetWindowTextA(g_MainWindow.m_hWnd, g_SystemData.m_strTitle.c_str());
        auto* dialog = new (std::nothrow) cLauncherDialog(103, &g_MainWindow, 1, &g_MainControls);
        if (!dialog) {
            OutOfMemoryBox();
            return false;
        }
        // The result is kept apart from the dialog so that the object can be deleted before either
        // return. Any value but 1 stops here, with nDirect3D still unchanged.
        const intptr_t result = dialog->RunModal(0);
        delete dialog;
        if (result != 1) return false;
    }
    // Replaces the "ask" setting of 2 or more by a plain 0 or 1, also when the launcher was
    // skipped; a stored renderer other than 1 counts as DirectDraw.
    g_SystemIni.nDirect3D = g_BootRecord.m_nRenderer == 1 ? 1 : 0;
    return true;
}

void RunNameEntry() {
    auto* dialog = new (std::nothrow) cNameEntryDialog(102, &g_MainWindow, 1, &g_MainControls);
    if (!dialog) {
        OutOfMemoryBox();
        return;
    }
    dialog->RunModal(0);
    delete dialog;
}
