// shell/message_boxes.cpp
// Error boxes. In full screen the platform's box would sit behind the game's picture,
// so the graphics library's own box is used while it runs in full screen.
#include "shell/message_boxes.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "platform/message_box.h"
#include "shell/main_window_handle.h"
#include "shell/report_log.h"

namespace {
std::atomic<FullScreenBoxProc> g_pfnFullScreenBox{nullptr};
std::atomic<int> g_nErrorBoxes{0};
const char kErrorCaption[] = "\x83\x47\x83\x89\x81\x5B";  // エラー
}  // namespace

void SetFullScreenBox(FullScreenBoxProc proc) {
    g_pfnFullScreenBox = proc;
}

namespace {
// Without a display nobody sees the box, so its text goes to the report log unless
// the caller has just written it there.
int ShowBox(const char* text, const char* caption, UINT type, bool bLogged) {
    if (FullScreenBoxProc proc = g_pfnFullScreenBox.load()) return proc(text, caption, type);
    if (!bLogged && IsHeadless()) ReportLog("%s : %s", caption ? caption : "", text ? text : "");
    return MessageBoxA(nullptr, text, caption, type);
}
}  // namespace

int MesBox(const char* text, const char* caption, UINT type) {
    return ShowBox(text, caption, type, false);
}

int FailureBox(const char* text, const char* caption, UINT type) {
    ReportFailure(text ? text : "");
    ++g_nErrorBoxes;
    return ShowBox(text, caption, type, true);
}

int ErrorBox(const char* text) {
    return FailureBox(text, kErrorCaption, MB_OK);
}

int ErrorBoxLogged(const char* text) {
    NoteFailure(text);
    ++g_nErrorBoxes;
    return ShowBox(text, kErrorCaption, MB_OK, true);
}

int ErrorBoxCount() {
    return g_nErrorBoxes.load();
}

namespace {
// The formatted boxes share one 1024-byte line buffer: longer texts are cut there.
int VErrorBoxF(const char* format, va_list args) {
    char buffer[1024];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    return ErrorBox(buffer);
}
}  // namespace

int ErrorBoxF(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int nAnswer = VErrorBoxF(format, args);
    va_end(args);
    return nAnswer;
}

int DebugErrorBoxF(const char* format, ...) {
    if (EcLogEnabled() == 0) return 0;
    va_list args;
    va_start(args, format);
    int nAnswer = VErrorBoxF(format, args);
    va_end(args);
    return nAnswer;
}

void OutOfMemoryBox() {
    ErrorBox(
        "\x83\x81\x83\x82\x83\x8A\x82\xAA\x95\x73\x91\xAB\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x49");  // メモリが不足しています！
    PostCloseToMainWindow();
}
