// shell/checked_access.cpp
// The messages of a bad index: one line to the trace log and one to the report log,
// then the main window is asked to close. Each bad access reports on its own.
#include "shell/checked_access.h"

#include <cstdarg>
#include <cstdio>

#include "shell/main_window_handle.h"
#include "shell/report_log.h"

void FormatString(std::string& out, const char* format, ...) {
    char buffer[5120];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    out = buffer;
}

namespace {
void ReportBadIndex(const char* format, int64_t index, size_t count, size_t elementSize) {
    std::string message;
    FormatString(message, format, static_cast<int>(index), static_cast<int>(count),
                 static_cast<int>(elementSize));
    ReportFailure(message.c_str());
    PostCloseToMainWindow();
}
}  // namespace

void ReportBadVectorIndex(int64_t index, size_t count, size_t elementSize) {
    ReportBadIndex("err V[%d] ( %d , %d )", index, count, elementSize);
}

void ReportBadListIndex(int64_t index, size_t count, size_t elementSize) {
    ReportBadIndex("err L[%d] ( %d , %d )", index, count, elementSize);
}
