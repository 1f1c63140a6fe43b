// platform/dialog_templates.h
// Dialog templates as data: the program registers its dialog resources (frame style,
// size in dialog units, caption, controls) and a modal dialog of a registered id is
// built from its template, inside the 640 x 480 picture. Dialog units are measured
// from the face the dialogs are drawn in (platform/dialog_drawing.h), as the system
// measures them from a dialog's font: 4 horizontal units are the average width of its
// Latin letters and 8 vertical ones its height, so every text sized for the resources'
// font fits its control in ours.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_BITMAP = 0xE;
constexpr DWORD ES_AUTOHSCROLL = 0x80;
constexpr DWORD WS_GROUP = 0x00020000u;
constexpr DWORD WS_TABSTOP = 0x00010000u;
constexpr DWORD DS_MODALFRAME = 0x80;

struct DIALOGITEM {
    int16_t wId;
    const char* lpszClass;  // "static", "button", "edit", "scrollbar", "listbox"
    DWORD dwStyle;
    int16_t x, y, cx, cy;  // dialog units
    const char* lpszText;  // CP932
};

struct DIALOGTEMPLATE {
    int16_t wId;
    DWORD dwStyle;
    int16_t cx, cy;  // dialog units
    const char* lpszCaption;
    const DIALOGITEM* lpItems;
    int nItems;
};

// Keeps the template (static data) for its id; a later one of the same id replaces it.
void RegisterDialogTemplate(const DIALOGTEMPLATE* t);
const DIALOGTEMPLATE* FindDialogTemplate(int id);
// Forgets the template when it is still the one of its id (a template built for one run).
void UnregisterDialogTemplate(const DIALOGTEMPLATE* t);
int DialogUnitsToDotsX(int units);
int DialogUnitsToDotsY(int units);
// The fewest dialog units that are at least that many dots.
int DotsToDialogUnitsX(int dots);
int DotsToDialogUnitsY(int dots);
// Moves the dialog to the middle of the desktop (the picture).
void CentreDialog(HWND hDlg);
// The id of the template's default push button, else IDOK.
int DefaultButtonOf(const DIALOGTEMPLATE* t);
