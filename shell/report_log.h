// shell/report_log.h
// The report log "Report_Game.txt", which survives the run, and the trace log
// "EC_Game.txt", which has the same calls but is switched off in the player. Every
// line opens, writes and closes its file, so nothing is lost when the program dies,
// and no lock is taken around a line: lines of two threads may interleave. The last
// line that told of a failure is kept for tools that end on one.
#pragma once

#include <string>

#include "platform/win_types.h"

// The logs' file names in the game folder.
inline constexpr char kReportLogName[] = "Report_Game.txt";
inline constexpr char kTraceLogName[] = "EC_Game.txt";

// Creates or truncates the report log and keeps its path. 0 when it cannot be created.
int ReportLogInit(const char* path);
// One printf-style line appended to the report log ("\n" added, stored as CR LF).
// A missing log is not created again: the line is then lost and 0 returned.
int ReportLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats into a 1024-byte buffer and writes the text unchanged to the report log
// and to the trace log.
int ReportLogEc(const char* format, ...) __attribute__((format(printf, 1, 2)));
// As ReportLogEc, then shows the same text in an error box (ErrorBoxLogged, which keeps
// it as the last failure); nothing at all when the report log cannot be opened.
int ReportLogBox(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A line that tells of a failure (a bad index, a file that could not be read, the text
// of an error box): written unchanged to both logs, as ReportLogEc writes, and kept as
// the run's last failure.
int ReportFailure(const char* text);
// Keeps the text as the last failure without writing it (its line is in the log already).
void NoteFailure(const char* text);
// The text of the run's last failure, empty while there was none (tools that end on an
// error print it).
std::string LastFailure();

// The trace log: enable word 0 makes every call below write nothing.
void EcLogInit(int nEnable, const char* path);
int EcLogEnabled();
int EcLogPuts(const char* text);
int EcLogWrite(const char* text);
int EcLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes the line to the trace log (when enabled) and posts WM_CLOSE to the window in every case.
void EcLogFatal(HWND hWnd, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Path of the report log, empty before ReportLogInit (tests read the file back).
const char* ReportLogPath();
// Why the last ReportLogInit failed (the system's text: a link the game shipped under
// the log's name that leads outside its folder is refused), empty when it did not.
const char* ReportLogFailure();
