// platform/dialog_controls.h
// The controls of a dialog (static text and bitmap, the button kinds, edit, scroll bar,
// list box) as child windows of the window table: each knows its dialog and its id and
// keeps the state the program reads and sets through messages (check state, the edit
// selection as byte offsets). Their text is the window record's title. Window thread.
#pragma once

#include <vector>

#include "platform/window.h"

constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;

// A control window of the class ("static", "button", "edit", "scrollbar", "listbox")
// owned by the dialog; null for an unknown class.
HWND CreateDialogControl(HWND hDlg, int id, const char* className, DWORD style, int x, int y, int width,
                         int height, const char* text);
// The dialog's control of that id; null when it has none.
HWND GetDlgItem(HWND hDlg, int id);
int GetDlgCtrlID(HWND hCtl);

constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;

struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

// The scroll bar of a window (SB_HORZ, SB_VERT) or of a scroll-bar control (SB_CTL):
// the parts the mask names are set; the position stays inside the range. Returns the position.
int SetScrollInfo(HWND hWnd, int nBar, const SCROLLINFO* info, BOOL bRedraw);
BOOL GetScrollInfo(HWND hWnd, int nBar, SCROLLINFO* info);

constexpr UINT EN_KILLFOCUS_CODE = 0x0200;
constexpr UINT EN_UPDATE_CODE = 0x0400;

// The control with the keyboard focus inside its dialog (an edit gets the typed text).
HWND SetFocus(HWND hCtl);
HWND GetDialogFocus(HWND hDlg);
// Moves the focus to the next (or previous) tab-stop control of the dialog. Controls
// that are hidden or disabled take no focus, here and below.
void FocusNextTabStop(HWND hDlg, bool bBackward);
// The arrow keys on a focused button (push button, check box or radio button): the
// focus moves to the dialog's next (or previous) button, round; nothing is pressed or
// checked. False when the focus is on no button.
bool FocusNextButton(HWND hDlg, bool bBackward);
// The focused control when it is a push button, else null.
HWND FocusedPushButton(HWND hDlg);
// The id Enter presses: the focused push button's, else the dialog's default button's
// (DialogDefaultButton), as a focused push button is the default one while it has the focus.
int DialogEnterButton(HWND hDlg);
// Typing into the focused edit: the selection is replaced by the text, or Backspace
// removes it or the whole character before the caret; the dialog then gets
// WM_COMMAND (id, EN_UPDATE). False when the focus is not an edit.
bool EditTypeText(HWND hDlg, const char* cp932);
bool EditBackspace(HWND hDlg);
// Left, Right, Home and End move the focused edit's caret by whole characters (the
// selection goes); Delete removes the selection or the character after the caret.
// False when the focus is not an edit or the key none of these.
bool EditKey(HWND hDlg, int vk);
// Space on the focused button: a check box toggles, a radio button is checked and the
// dialog's other radio buttons cleared, a push button sends WM_COMMAND with its id.
bool ClickFocusedButton(HWND hDlg);

// The dialog's controls in their creation order (which is also the tab order).
std::vector<HWND> DialogControlsOf(HWND hDlg);
// A control of the given class name ("button", "listbox", ...).
bool IsControlOfClass(HWND hCtl, const char* className);
// The check state of a button (BST_CHECKED / BST_UNCHECKED).
int ControlCheckState(HWND hCtl);

// List boxes: rows of CP932 text with one selected row (-1: none) and the first row
// shown. A change of the selection by the user (keys, clicks) sends the dialog
// WM_COMMAND (id, LBN_SELCHANGE); a double click WM_COMMAND (id, LBN_DBLCLK).
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr int LB_ERR = -1;
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;
// The dots of one list-box row.
constexpr int kListRowHeight = 13;
// The rows a list box shows at once (at least one).
int ListBoxVisibleRows(HWND hList);
// The user chose row (clamped into the list): selected, scrolled into view, the dialog told.
void ListBoxUserSelect(HWND hList, int row);
// Up, Down, PageUp, PageDown, Home and End on the focused list box; false when the
// focus is no list box or the key none of these.
bool ListBoxKey(HWND hDlg, int vk);
// A double click on the list box's selected row: the dialog gets LBN_DBLCLK.
void ListBoxDoubleClick(HWND hList);
// A click on a control: it takes the focus (when it is a tab stop or an edit or a list),
// and a button then acts as on Space.
void ClickDialogControl(HWND hDlg, HWND hCtl);
