// platform/message_box.cpp
// Boxes are dialogs in the game window (platform/message_box_dialog.h), always run by
// the window thread. Headless, the text goes to standard error and the sink, and the
// default answer comes back at once, so no test or unattended run ever waits on a box
// nobody can see; so does a box that cannot be shown.
#include "platform/message_box.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display_loss.h"
#include "platform/message_box_dialog.h"
#include "platform/message_queue.h"
#include "platform/text_encoding.h"

namespace {

std::atomic<HeadlessBoxSink> g_pfnHeadlessSink{nullptr};
std::atomic<int> g_nHeadlessAnswer{0};

int DefaultAnswer(UINT type) {
    switch (type & 0xF) {
        case MB_YESNO:
            return IDYES;
        default:
            return IDOK;
    }
}

}  // namespace

bool IsHeadless() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) return true;
    // A lost window or display: nobody can answer any more. No display named (DISPLAY
    // unset, as on a text console) is not a run meant to be unseen: the window's open
    // finds a display of another kind or ends the start saying why.
    return DisplayLost();
}

void SetHeadlessBoxAnswer(int answer) {
    g_nHeadlessAnswer = answer;
}

void SetHeadlessBoxSink(HeadlessBoxSink sink) {
    g_pfnHeadlessSink = sink;
}

int MessageBoxA(HWND, const char* text, const char* caption, UINT type) {
    std::string utf8Text = Cp932ToUtf8(text ? text : "");
    std::string utf8Caption = Cp932ToUtf8(caption ? caption : "");
    if (IsHeadless()) {
        std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
        if (HeadlessBoxSink sink = g_pfnHeadlessSink.load()) sink(text ? text : "", caption ? caption : "");
        if (const int answer = g_nHeadlessAnswer.load()) return answer;
        return DefaultAnswer(type);
    }
    return static_cast<int>(RunOnWindowThread(
        [&]() -> LRESULT {
            if (const int answer = RunMessageBoxDialog(text ? text : "", caption ? caption : "", type))
                return answer;
            std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
            return DefaultAnswer(type);
        },
        DefaultAnswer(type)));
}
