// platform/message_box.cpp
// Boxes through SDL, always shown by the window thread. Headless, the text goes to
// standard error and the sink, and the default answer comes back at once, so no test
// or unattended run ever waits on a box nobody can see.
#include "platform/message_box.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display_loss.h"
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

int ShowSdlBox(const std::string& text, const std::string& caption, UINT type) {
    SDL_MessageBoxButtonData buttons[2];
    int nButtons = 0;
    switch (type & 0xF) {
        case MB_YESNO:
            buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
            buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
            nButtons = 2;
            break;
        case MB_OKCANCEL:
            buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"};
            buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"};
            nButtons = 2;
            break;
        default:
            buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                          IDOK, "OK"};
            nButtons = 1;
            break;
    }
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if ((type & 0xF0) == MB_ICONERROR) flags = SDL_MESSAGEBOX_ERROR;
    if ((type & 0xF0) == MB_ICONWARNING) flags = SDL_MESSAGEBOX_WARNING;
    SDL_MessageBoxData data{};
    data.flags = flags;
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = nButtons;
    data.buttons = buttons;
    int answer = 0;
    if (SDL_ShowMessageBox(&data, &answer) != 0 || answer < 0) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return DefaultAnswer(type);
    }
    return answer;
}

}  // namespace

bool IsHeadless() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) return true;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A lost window or display: nobody can answer any more.
    return (!(display && *display) && !(wayland && *wayland)) || DisplayLost();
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
        [&]() -> LRESULT { return ShowSdlBox(utf8Text, utf8Caption, type); }, DefaultAnswer(type)));
}
