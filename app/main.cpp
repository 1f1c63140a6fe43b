// app/main.cpp
// The player's entry point:
//   player [--frames N] [--save-frame FILE.bmp] [GAME_FOLDER [STAGE_OR_REPLAY_FILE]]
// The game folder (the one holding data\ or default\) is the first argument, else the
// current folder; the program runs in it. A stage or replay file may follow. For
// unattended runs, --frames closes the game after N frames and --save-frame writes the
// last frame shown as a 24-bit BMP when the program ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "frontend/game_init.h"
#include "platform/bitmap_file.h"
#include "platform/display.h"
#include "platform/window.h"
#include "platform/window_events.h"
#include "shell/win_main.h"

namespace {

void Usage() {
    std::fprintf(stderr, "usage: player [--frames N] [--save-frame FILE.bmp] [GAME_FOLDER [FILE]]\n");
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long nFrames = 0;
    std::string strSaveFrame;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            nFrames = std::strtoul(argv[++i], &end, 10);
            if (!end || *end || nFrames == 0) {
                Usage();
                return 2;
            }
        } else if (a == "--save-frame" && i + 1 < argc) {
            strSaveFrame = std::filesystem::absolute(argv[++i]).string();
        } else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else {
            args.push_back(a);
        }
    }
    if (args.size() > 2) {
        Usage();
        return 2;
    }
    std::string strFile;
    if (args.size() == 2) strFile = std::filesystem::absolute(args[1]).string();
    if (!args.empty()) {
        std::error_code ec;
        std::filesystem::current_path(args[0], ec);
        if (ec) {
            std::fprintf(stderr, "player: cannot enter the game folder %s: %s\n", args[0].c_str(),
                         ec.message().c_str());
            return 1;
        }
    }
    if (!PlatformStart()) {
        std::fprintf(stderr, "player: SDL could not be started\n");
        return 1;
    }
    InstallShellServices();
    SetCloseAfterFrames(static_cast<uint32_t>(nFrames));
    const int code = WinMain(GetModuleInstance(), nullptr, strFile.c_str(), SW_SHOWNORMAL);
    if (!strSaveFrame.empty()) {
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
        if (!DisplayLastFrame(pixels, width, height) ||
            !SaveBitmapFile(strSaveFrame, pixels.data(), width, height, width)) {
            std::fprintf(stderr, "player: no frame could be saved to %s\n", strSaveFrame.c_str());
        }
    }
    PlatformEnd();
    return code;
}
