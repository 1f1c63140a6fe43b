// platform/file_dialog.cpp
#include "platform/file_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/dialog_controls.h"
#include "platform/dialog_templates.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/text_encoding.h"
#include "platform/window.h"

namespace {

// The template ids pair with kOpen and kSave; Run passes one of them to DialogBoxParamA. Both
// templates share the control ids, so FileDialogProc needs no split between opening and saving.
constexpr int kOpenTemplate = 0x7F01, kSaveTemplate = 0x7F02;
constexpr int kFolderList = 1120, kFileList = 1121, kNameField = 1152, kFilterLabel = 1089;

// Matches a whole name against a pattern without regard to case. A star tries the rest of the
// pattern at each later place in the name: for "*.tx?" and "a.TXT", ".tx?" fails at "a.TXT", then
// matches at ".TXT".
bool Glob(const char* p, const char* s) {
    for (; *p; ++p, ++s) {
        if (*p == '*') {
            // The end of the name is tried too, before the loop gives up, so a star may stand for
            // nothing and a closing star matches.
            for (const char* t = s;; ++t) {
                if (Glob(p + 1, t)) return true;
                if (!*t) return false;
            }
        }
        if (!*s) return false;
        if (*p != '?' &&
            std::tolower(static_cast<unsigned char>(*p)) != std::tolower(static_cast<unsigned char>(*s)))
            return false;
    }
    // The pattern is used up, so the name must be as well: "*.tx" does not match "a.txt".
    return *s == '\0';
}

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
const DIALOGITEM kItems[] = {
    {kFolderList, "listbox", kChild | WS_BORDER | WS_TABSTOP, 7, 7, 90, 110, ""},
    {kFileList, "listbox", kChild | WS_BORDER | WS_TABSTOP, 103, 7, 150, 110, ""},
    {kNameField, "edit", kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 123, 190, 14, ""},
    {kFilterLabel, "static", kChild | SS_LEFT, 7, 142, 190, 10, ""},
    {IDOK, "button", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 203, 123, 50, 14, "OK"},
    {IDCANCEL, "button", kChild | BS_PUSHBUTTON | WS_TABSTOP, 203, 140, 50, 14, "Cancel"},
};
const DIALOGTEMPLATE kOpen = {kOpenTemplate,
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                              260,
                              158,
                              "Open",
                              kItems,
                              static_cast<int>(std::size(kItems))};
const DIALOGTEMPLATE kSave = {kSaveTemplate,
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                              260,
                              158,
                              "Save",
                              kItems,
                              static_cast<int>(std::size(kItems))};

// The running file dialog (window thread; one at a time, as they are modal).
struct cFileDialogState {
    // The caller's structure, borrowed for the run. Its strings are read while the dialog is up,
    // and Confirm writes the chosen path into its buffers.
    OPENFILENAMEA* ofn = nullptr;
    bool bSave = false;
    std::string strFolder;  // program path, "" or ending in "\"
    // What ListFolder gave for strFolder, refilled by Refresh; a trailing "\" marks a folder.
    std::vector<std::string> vEntries;
};
// Points at a local of Run while the dialog is up and is null otherwise. Run also reads it to
// refuse a second file dialog.
cFileDialogState* s_lpState = nullptr;

std::string NativeName(const std::filesystem::path& p) {
    return p.filename().string();
}

// The folder list ("..\" first, then the sub-folders) and the matching files.
void Refresh(HWND hDlg, cFileDialogState& st) {
    // Runs again after each change of strFolder, since the lists do not follow it by themselves.
    st.vEntries = ListFolder(st.strFolder, st.ofn->lpstrFilter);
    // The filter starts with its description, ended by a zero, so as a plain string it gives just
    // the label; the patterns lie behind that zero.
    const char* label = st.ofn->lpstrFilter ? st.ofn->lpstrFilter : "";
    SetWindowTextA(GetDlgItem(hDlg, kFilterLabel), label);
    HWND hFolders = GetDlgItem(hDlg, kFolderList), hFiles = GetDlgItem(hDlg, kFileList);
    SendMessageA(hFolders, LB_RESETCONTENT, 0, 0);
    SendMessageA(hFiles, LB_RESETCONTENT, 0, 0);
    SendMessageA(hFolders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("..\\"));
    for (const std::string& e : st.vEntries)
        SendMessageA(e.ends_with('\\') ? hFolders : hFiles, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(e.c_str()));
}

// The text of a list box row ("" for none).
std::string RowText(HWND hList, int row) {
    const LRESULT len = SendMessageA(hList, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    if (row < 0 || len < 0) return std::string();
    // One byte more than the length, for the zero that LB_GETTEXT writes; the resize below takes
    // it off again.
    std::string text(static_cast<size_t>(len) + 1, '\0');
    SendMessageA(hList, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(len));
    return text;
}

std::string SelectedRow(HWND hList) {
    // With no row selected LB_GETCURSEL gives a negative value, which RowText turns into "".
    return RowText(hList, static_cast<int>(SendMessageA(hList, LB_GETCURSEL, 0, 0)));
}

// The folder a name opens, when it is one ("..": the parent), else false.
bool OpenFolder(cFileDialogState& st, const std::string& name) {
    // Going up is done on the text of the path: "a\b\" loses its last "\" and then its last name,
    // leaving "a\". From "" there is no name to take off, so it becomes "..\", and from there
    // "..\..\".
    if (name == "..") {
        std::string f = st.strFolder;
        if (f.empty() || f.ends_with("..\\")) {
            st.strFolder = f + "..\\";
            return true;
        }
        f.pop_back();
        st.strFolder = f.substr(0, ProgramPathNameStart(f));
        return true;
    }
    const std::string path = IsAbsoluteProgramPath(name.c_str()) ? name : st.strFolder + name;
    if (name.empty() || !PathIsDirectoryA(path.c_str())) return false;
    // Keeps the rule that a folder ends in "\", because names are appended to strFolder directly.
    st.strFolder = path + (path.back() == '\\' ? "" : "\\");
    return true;
}

void Box(HWND hDlg, const char* text) {
    MessageBoxA(hDlg, text, s_lpState && s_lpState->ofn->lpstrTitle ? s_lpState->ofn->lpstrTitle : "", MB_OK);
}

// OK: a folder opens; else the name is checked and, when it will do, returned.
bool Confirm(HWND hDlg, cFileDialogState& st) {
    // True means the path is in the caller's buffer and the dialog may end. On false the dialog
    // stays open: after a folder change, a refused name, an empty field or a No to replacing.
    char buf[5120];
    GetWindowTextA(GetDlgItem(hDlg, kNameField), buf, sizeof buf);
    std::string name = buf;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) return false;
    // Tried before the extension and the file checks, so a typed folder name browses into it, when
    // saving too.
    if (OpenFolder(st, name)) {
        SetWindowTextA(GetDlgItem(hDlg, kNameField), "");
        Refresh(hDlg, st);
        return false;
    }
    std::string path = IsAbsoluteProgramPath(name.c_str()) ? name : st.strFolder + name;
    const std::string leaf = path.substr(ProgramPathNameStart(path));
    // Only the last part of the path is searched for a dot, so one in a folder name does not
    // count: "v1.2\map" with "txt" becomes "v1.2\map.txt".
    if (st.ofn->lpstrDefExt && *st.ofn->lpstrDefExt && leaf.find('.') == std::string::npos)
        path += std::string(".") + st.ofn->lpstrDefExt;
    // The boxes name the path as it was looked for, so a name typed relative to the
    // wrong folder shows where it was sought.
    if (path.size() + 1 > st.ofn->nMaxFile) {
        Box(hDlg, (path + "\nThe path is too long.").c_str());
        return false;
    }
    // Asked after the extension is added, so both checks below look at the path that would be
    // returned.
    const bool bExists = FileExists(path.c_str());
    if ((st.ofn->Flags & OFN_FILEMUSTEXIST) && !st.bSave && !bExists) {
        Box(hDlg, (path + "\nThe file does not exist.").c_str());
        return false;
    }
    if ((st.ofn->Flags & OFN_OVERWRITEPROMPT) && st.bSave && bExists &&
        MessageBoxA(hDlg, "The file already exists. Replace it?",
                    st.ofn->lpstrTitle ? st.ofn->lpstrTitle : "", MB_YESNO | MB_ICONWARNING) != IDYES)
        return false;
    // The length check above counted the closing zero, so the copy fits in nMaxFile.
    std::memcpy(st.ofn->lpstrFile, path.c_str(), path.size() + 1);
    if (st.ofn->lpstrFileTitle && st.ofn->nMaxFileTitle > 0) {
        // A long title is cut rather than refused: with nMaxFileTitle 8, seven bytes and the zero
        // are stored. The test for more than 0 keeps the subtraction from wrapping.
        const std::string title = leaf.substr(0, st.ofn->nMaxFileTitle - 1);
        std::memcpy(st.ofn->lpstrFileTitle, title.c_str(), title.size() + 1);
    }
    return true;
}

intptr_t FileDialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    cFileDialogState* st = s_lpState;
    if (!st) return 0;
    // The caller's hook sees each message first, but its result is ignored and cannot stop the
    // handling below.
    if (st->ofn->lpfnHook && (st->ofn->Flags & OFN_ENABLEHOOK)) st->ofn->lpfnHook(hDlg, msg, wParam, lParam);
    switch (msg) {
        case WM_INITDIALOG:
            CentreDialog(hDlg);
            if (st->ofn->lpstrTitle) SetWindowTextA(hDlg, st->ofn->lpstrTitle);
            SetWindowTextA(GetDlgItem(hDlg, kNameField), st->ofn->lpstrFile);
            SetFocus(GetDlgItem(hDlg, kNameField));
            SendMessageA(GetDlgItem(hDlg, kNameField), EM_SETSEL, 0, -1);  // typing replaces it
            Refresh(hDlg, *st);
            return 1;
        case WM_COMMAND: {
            const int id = static_cast<int>(wParam & 0xFFFF);
            // The low word of wParam is the control and the high word its notification; a button
            // click has code 0, which the test further down relies on.
            const UINT code = static_cast<UINT>((wParam >> 16) & 0xFFFF);
            if ((id == kFolderList || id == kFileList) && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
                std::string row = SelectedRow(GetDlgItem(hDlg, id));
                if (row.empty()) return 1;
                if (id == kFileList) {
                    // A file fills the name field; a double click also confirms it.
                    SetWindowTextA(GetDlgItem(hDlg, kNameField), row.c_str());
                    // Confirm reads the name field, so the row has to be put there first.
                    if (code == LBN_DBLCLK && Confirm(hDlg, *st)) EndDialog(hDlg, 1);
                } else if (code == LBN_DBLCLK) {
                    // A folder opens at a double click.
                    row.pop_back();
                    // The row lost its "\" above, so "..\" arrives as "..", the form OpenFolder
                    // takes for the parent.
                    if (OpenFolder(*st, row)) Refresh(hDlg, *st);
                }
                return 1;
            }
            if (code != 0) return 1;
            if (id == IDOK && Confirm(hDlg, *st)) EndDialog(hDlg, 1);
            if (id == IDCANCEL) EndDialog(hDlg, 0);
            return 1;
        }
        case WM_CLOSE:
            EndDialog(hDlg, 0);
            return 1;
        default:
            return 0;
    }
}

BOOL Run(OPENFILENAMEA* ofn, bool bSave) {
    // A null or zero-sized buffer could take no path, and a dialog already running holds
    // s_lpState; either way the call fails before anything is changed.
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0 || s_lpState) return FALSE;
    RegisterDialogTemplate(&kOpen);
    RegisterDialogTemplate(&kSave);
    cFileDialogState st;
    st.ofn = ofn;
    st.bSave = bSave;
    st.strFolder = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    // "data" becomes "data\"; an empty folder stays empty, as a "\" alone would name another
    // place.
    if (!st.strFolder.empty() && st.strFolder.back() != '\\') st.strFolder += '\\';
    s_lpState = &st;
    // Kept so that a dialog not confirmed hands the buffer back with the text it came with, even
    // if the hook wrote to it.
    const std::string before = ofn->lpstrFile;
    const intptr_t result = DialogBoxParamA(GetModuleInstance(), bSave ? kSaveTemplate : kOpenTemplate,
                                            ofn->hwndOwner, FileDialogProc, 0);
    s_lpState = nullptr;
    // Only the 1 given to EndDialog after Confirm is a success; cancel, close and a dialog that
    // could not run count alike.
    if (result == 1) return TRUE;
    std::memcpy(ofn->lpstrFile, before.c_str(), std::min<size_t>(before.size() + 1, ofn->nMaxFile));
    return FALSE;
}

}  // namespace

bool FilePatternMatches(const std::string& pattern, const std::string& name) {
    // A pattern without a dot is held against the part after the name's last dot: "txt" matches
    // "a.b.txt", and a name with no dot fails. "*.*" takes any name, even one without a dot.
    if (pattern.find('.') != std::string::npos) {
        if (pattern == "*.*") return true;
        return Glob(pattern.c_str(), name.c_str());
    }
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    return Glob(pattern.c_str(), name.c_str() + dot + 1);
}

bool FilterMatches(const char* filter, const std::string& name) {
    if (!filter || !*filter) return true;
    // Steps over the description and its zero to the pattern list, so a filter that is not empty
    // needs a second string behind the first. Later pairs are not read.
    const char* patterns = filter + std::strlen(filter) + 1;
    std::string list = patterns;
    size_t start = 0;
    // For "*.txt; *.log" the parts start at 0 and 6; the next start, 13, is past the size 12 and
    // ends the loop. An empty list gives one empty part, which matches nothing.
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        std::string p = list.substr(start, end - start);
        // Drops the blanks after a semicolon; a part of blanks alone is erased whole and skipped.
        p.erase(0, p.find_first_not_of(' '));
        if (!p.empty() && FilePatternMatches(p, name)) return true;
        start = end + 1;
    }
    return false;
}

std::vector<std::string> ListFolder(const std::string& programFolder, const char* filter) {
    std::vector<std::string> folders, files;
    const std::string native = MapPath(programFolder.empty() ? std::string(".") : programFolder);
    std::error_code ec;
    // A folder that cannot be opened sets ec and gives no entries, so the result is an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(native, ec)) {
        const std::string utf8 = NativeName(entry.path());
        const std::string cp932 = Utf8ToCp932(utf8);
        // The name must come back unchanged from CP932, or the program's path would not lead to
        // this file; such entries are left out.
        if (cp932.empty() || Cp932ToUtf8(cp932) != utf8) continue;  // no CP932 form
        // Folders skip the filter, so the user can still reach matching files below them.
        if (entry.is_directory(ec)) {
            folders.push_back(cp932 + "\\");
        } else if (FilterMatches(filter, cp932)) {
            files.push_back(cp932);
        }
    }
    // Sorted apart and then joined, folders first. The order is by bytes, so "B" comes before "a".
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    folders.insert(folders.end(), files.begin(), files.end());
    return folders;
}

// Opening and saving share Run; the flag picks the template and whether Confirm applies the
// must-exist check or the question about replacing.
BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) {
    return Run(ofn, false);
}

BOOL GetSaveFileNameA(OPENFILENAMEA* ofn) {
    return Run(ofn, true);
}
