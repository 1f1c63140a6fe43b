// platform/dialog_answers.h
// Scripted answers to the dialogs of an unattended run. Each line is one answer; the
// running dialog takes them in order, one at each turn of its loop, before the real
// events of that turn:
//   text STR        STR (UTF-8) typed into the focused edit, replacing its selection
//   key NAME        a key press and release, NAME as SDL names keys ("Return", "Down")
//   click ID        a click on the control ID (a button acts, others take the focus)
//   dblclick ID     a double click on the list box ID's selected row
//   select ID ROW   row ROW (from 0) of the list box ID chosen
//   file PATH       PATH into a file dialog's name field, then OK (as typed there:
//                   relative to the folder the dialog shows, "/" read as "\")
//   ok              as Enter: the focused push button, else the default one
//   cancel          the dialog's IDCANCEL command (as Esc)
// A dialog that finds none left runs on its real input; headless it ends as its
// default button (window.h).
#pragma once

#include <cstddef>
#include <string>

#include "platform/win_types.h"

// Any thread. False, with the reason on stderr, for a line that is not one of the
// answers above (nothing is queued then).
bool QueueDialogAnswer(const std::string& line);
// Whether the line is one of the answers above; when not, why in *lpWhy.
bool CheckDialogAnswer(const std::string& line, std::string* lpWhy);
bool HasDialogAnswers();
// The answers queued that no dialog has taken yet.
size_t DialogAnswersWaiting();
void ClearDialogAnswers();
// The dialog loop: applies the next answer to the running dialog; false when none is left.
bool ServeDialogAnswer(HWND hDlg);
