// shell/report_log.cpp
// The two logs. Every line opens, appends and closes its file: the report log must
// hold everything up to a crash, and no lock is needed between the threads that write.
#include "shell/report_log.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "platform/file_system.h"
#include "platform/inside_folder.h"
#include "platform/message_queue.h"
#include "shell/main_window_handle.h"
#include "shell/message_boxes.h"

namespace {

char g_szReportLogPath[MAX_PATH] = "";
char g_szReportLogFailure[256] = "";
int g_nEcLogEnable = 0;
char g_szEcLogPath[MAX_PATH] = "EC_Game.txt";
int g_bEcLogOpened = 0;
// The last failure, read by a tool once every thread has ended. A plain buffer: the
// game's objects may still report a bad index while the program's globals go away.
std::mutex g_FailureMutex;
char g_szLastFailure[1024] = "";

// Text files are read by Windows tools: "\n" is stored as CR LF.
void WriteTextLine(FILE* f, const char* text) {
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') std::fputc('\r', f);
        std::fputc(*p, f);
    }
    std::fputs("\r\n", f);
}

std::string VFormat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string s(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(s.data(), s.size(), format, args);
    s.resize(static_cast<size_t>(n));
    return s;
}

// The 1024-byte line buffer of the box and Ec variants: longer texts are cut there.
std::string VFormatLine(const char* format, va_list args) {
    char buffer[1024];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    return buffer;
}

// A log is the player's own file: its name resolves inside the game's folder, so a
// link the game shipped under that name never leads a line outside it. bNew empties
// it (made when missing); otherwise a line is added to its end, and a log removed
// meanwhile is not made again.
FILE* OpenLog(const char* path, bool bNew) {
    const int fd = OpenInsideGame(MapPath(path), bNew ? O_WRONLY | O_CREAT | O_TRUNC : O_WRONLY | O_APPEND);
    if (fd < 0) return nullptr;
    FILE* f = ::fdopen(fd, bNew ? "wb" : "ab");
    if (!f) ::close(fd);
    return f;
}

FILE* OpenReportLog() {
    if (!g_szReportLogPath[0]) return nullptr;
    return OpenLog(g_szReportLogPath, false);
}

}  // namespace

int ReportLogInit(const char* path) {
    if (!path || std::strlen(path) >= MAX_PATH) return 0;
    FILE* f = OpenLog(path, true);
    if (!f) {
        // The look-up inside the game's folder says a link that leads out as EXDEV.
        std::snprintf(g_szReportLogFailure, sizeof g_szReportLogFailure, "%s",
                      errno == EXDEV ? "a link leads outside the game's folder" : std::strerror(errno));
        return 0;
    }
    g_szReportLogFailure[0] = '\0';
    std::fclose(f);
    std::strcpy(g_szReportLogPath, path);
    return 1;
}

const char* ReportLogPath() {
    return g_szReportLogPath;
}

const char* ReportLogFailure() {
    return g_szReportLogFailure;
}

int ReportLog(const char* format, ...) {
    FILE* f = OpenReportLog();
    if (!f) return 0;
    va_list args;
    va_start(args, format);
    std::string text = VFormat(format, args);
    va_end(args);
    WriteTextLine(f, text.c_str());
    std::fclose(f);
    return 1;
}

void NoteFailure(const char* text) {
    std::lock_guard<std::mutex> lock(g_FailureMutex);
    std::snprintf(g_szLastFailure, sizeof g_szLastFailure, "%s", text ? text : "");
}

std::string LastFailure() {
    std::lock_guard<std::mutex> lock(g_FailureMutex);
    return g_szLastFailure;
}

namespace {
// The text goes to both logs unchanged; with bBox it is also shown while the report
// log is still open, and the log is closed when the box has been dismissed.
int ReportAndTrace(const std::string& text, bool bBox) {
    FILE* f = OpenReportLog();
    if (!f) return 0;
    WriteTextLine(f, text.c_str());
    EcLogPuts(text.c_str());
    if (bBox) {
        std::fflush(f);
        ErrorBoxLogged(text.c_str());  // shown as it is, never formatted again
    }
    std::fclose(f);
    return 1;
}
}  // namespace

int ReportLogEc(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = VFormatLine(format, args);
    va_end(args);
    return ReportAndTrace(text, false);
}

int ReportLogBox(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = VFormatLine(format, args);
    va_end(args);
    return ReportAndTrace(text, true);
}

int ReportFailure(const char* text) {
    NoteFailure(text);
    return ReportAndTrace(text ? text : "", false);
}

void EcLogInit(int nEnable, const char* path) {
    g_nEcLogEnable = nEnable;
    if (path && std::strlen(path) < MAX_PATH) std::strcpy(g_szEcLogPath, path);
}

int EcLogEnabled() {
    return g_nEcLogEnable;
}

int EcLogPuts(const char* text) {
    if (g_nEcLogEnable == 0) return 0;
    FILE* f = nullptr;
    f = OpenLog(g_szEcLogPath, !g_bEcLogOpened);
    g_bEcLogOpened = 1;
    if (!f) return 0;
    WriteTextLine(f, text);
    std::fclose(f);
    return 1;
}

int EcLogWrite(const char* text) {
    return EcLogPuts(text);
}

int EcLog(const char* format, ...) {
    if (g_nEcLogEnable == 0) return 0;
    va_list args;
    va_start(args, format);
    std::string text = VFormat(format, args);
    va_end(args);
    return EcLogPuts(text.c_str());
}

void EcLogFatal(HWND hWnd, const char* format, ...) {
    if (g_nEcLogEnable != 0) {
        va_list args;
        va_start(args, format);
        std::string text = VFormat(format, args);
        va_end(args);
        EcLogPuts(text.c_str());
    }
    PostMessageA(hWnd, WM_CLOSE, 0, 0);
}
