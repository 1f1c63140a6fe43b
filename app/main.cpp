// app/main.cpp
// The player's entry point:
//   player [--frames N] [--save-frame FILE.bmp] [--fail-direct3d] [GAME_FOLDER [STAGE_OR_REPLAY_FILE]]
// The game folder (the one holding data\ or default\) is the first argument, else the
// current folder; the program runs in it. A stage or replay file may follow. For
// unattended runs, --frames closes the game after N frames and --save-frame writes the
// last frame shown as a 24-bit BMP when the program ends; --fail-direct3d makes the
// textured-quad device refuse to start, so the start falls back to DirectDraw. The
// file's native name (UTF-8, "/") is handed over in the program's form (Shift-JIS, "\");
// a relative name is looked for in the current folder, then in the game folder; a name
// without a Shift-JIS form reaches the game as a file that does not exist. The time
// from the start to the first frame presented goes to standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "frontend/game_init.h"
#include "platform/bitmap_file.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/quad_device.h"
#include "platform/text_encoding.h"
#include "platform/window.h"
#include "platform/window_events.h"
#include "shell/scene_manager.h"
#include "shell/win_main.h"

namespace {

void Usage() {
    std::fprintf(
        stderr,
        "usage: player [--frames N] [--save-frame FILE.bmp] [--fail-direct3d] [GAME_FOLDER [FILE]]\n");
}

DWORD s_dwStart = 0;
int (*s_pfnPresent)(int, int) = nullptr;

// The game's present, which notes the first frame's time once.
int PresentAndNoteFirstFrame(int nFps, int bNoVBlankWait) {
    static bool s_bNoted = false;
    const int result = s_pfnPresent ? s_pfnPresent(nFps, bNoVBlankWait) : 1;
    if (!s_bNoted) {
        s_bNoted = true;
        std::fprintf(stderr, "player: first frame after %u ms\n",
                     static_cast<unsigned>(timeGetTime() - s_dwStart));
    }
    return result;
}

// The program's form of a native file name: Shift-JIS bytes with "\" separators. A
// name with no such form keeps only what converts and so names no file.
std::string ProgramFileName(const std::string& native) {
    std::string sjis = Utf8ToCp932(native);
    const bool bWhole = Cp932ToUtf8(sjis) == native;
    for (char& c : sjis)
        if (c == '/') c = '\\';
    return bWhole ? sjis : sjis + "?";
}

// The file to play as the game will look for it: an absolute name as it is; a relative
// name from the current folder when it is there, else as given, relative to the game
// folder (which becomes the current folder).
std::string FileToPlay(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path path = name;
    std::error_code ec;
    if (path.is_absolute() || !fs::exists(path, ec)) return name;
    return fs::absolute(path, ec).string();
}

}  // namespace

int main(int argc, char** argv) {
    s_dwStart = timeGetTime();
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
        } else if (a == "--fail-direct3d") {
            cQuadDeviceCaps caps = QuadDeviceCaps();
            caps.bAvailable = false;
            SetQuadDeviceCaps(caps);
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
    if (args.size() == 2) strFile = FileToPlay(args[1]);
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
    cFrameGraphics graphics = FrameGraphics();
    s_pfnPresent = graphics.pfnPresent;
    graphics.pfnPresent = PresentAndNoteFirstFrame;
    SetFrameGraphics(graphics);
    SetCloseAfterFrames(static_cast<uint32_t>(nFrames));
    const std::string strProgramFile = ProgramFileName(strFile);
    const int code = WinMain(GetModuleInstance(), nullptr, strProgramFile.c_str(), SW_SHOWNORMAL);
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
