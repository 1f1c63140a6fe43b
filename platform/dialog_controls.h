// platform/dialog_controls.h
// The controls of a dialog (static text and bitmap, the button kinds, edit, scroll bar,
// list box) as child windows of the window table: each knows its dialog and its id and
// keeps the state the program reads and sets through messages (check state, the edit
// selection as byte offsets). Their text is the window record's title. Window thread.
#pragma once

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
