// platform/dialog_drawing.h
// The running dialogs drawn over the picture, and the mouse on their controls. Every
// renderer hands the window the same 32-bit picture (X8R8G8B8 rows), so one drawing
// path serves every back end: the last finished frame (black before the first, as for
// the launcher) with each running dialog over it, outermost first. Text is drawn in a
// 12-dot gothic face through the font layer. Window thread, except where noted.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win_graphics_types.h"
#include "platform/win_types.h"

// Draws the running dialogs into the picture (width x height dots, rows of X8R8G8B8).
void DrawRunningDialogs(uint32_t* pixels, int width, int height);
// The last finished picture (or black of the client size before the first) with the
// running dialogs over it; false when no dialog runs (the picture is still made).
bool ComposeDialogPicture(std::vector<uint32_t>& pixels, int& width, int& height);

// Gets the picture of every dialog as it ends, before its controls go (unattended runs
// save it). hDlg is the ending dialog; null: no sink.
using DialogPictureSink = void (*)(HWND hDlg, const std::vector<uint32_t>& pixels, int width, int height);
void SetDialogPictureSink(DialogPictureSink sink);
// Called by the dialog loop as a dialog ends.
void HandDialogPictureToSink(HWND hDlg);

// A mouse button (0 left, 1 right) went down or up at the picture point (x, y), with the
// click count of the press (2 for the second press of a double click). False when no
// dialog runs. A left press focuses the control under it: an edit places the caret
// there, a list box selects the row (a double click on the selected row sends
// LBN_DBLCLK), a scroll bar sends its scroll command to the dialog; a button acts only
// when the left button is released over that same button. Every press and release also
// reaches the control's procedure as WM_xBUTTONDOWN/UP (a subclass may swallow it).
bool DialogMouseButton(int x, int y, int nButton, bool bDown, int nClicks);

// The byte offset in the text nearest to the dot offset x from its start (a whole
// character, never half of a double-byte one).
int TextOffsetAtDot(const char* cp932, int x);
// The width in dots of the first count bytes of the text in the dialog face.
int DialogTextWidth(const char* cp932, int count);

// The dialog face's base units, which turn dialog units into dots: the average width
// of its Latin letters (rounded as the system rounds it) and the height of its cell.
void DialogBaseUnits(int& cx, int& cy);
// Static text as a dialog draws it in a control width dots wide: broken at line
// breaks and before a character that would pass the width. The number of lines, and
// the widest line's dots in widest (may be null).
int WrapDialogText(const char* cp932, int width, int* widest);
// The dots that many lines of wrapped static text take from the top of the first to
// the bottom of the last.
int DialogTextHeight(int lines);
// Where a static text, check box, radio button, group box or push button draws its text
// (text) and the room it is drawn in (room), in picture dots; false for the other
// controls (a bitmap, an edit's or list's text that scrolls).
bool DialogControlTextPlace(HWND hCtl, RECT& text, RECT& room);
