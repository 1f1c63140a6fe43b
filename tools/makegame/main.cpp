// tools/makegame/main.cpp
// makegame OUT: writes the bundled game into the folder OUT: the project under
// OUT/default/, the pictures under OUT/bmp/, the sounds under OUT/wave/, the music
// under OUT/bgm/ and OUT/System.ini. OUT/data/ and OUT/user_data/ are never touched.
// The same bytes on every run: no clock, fixed seeds, no font or picture read.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/file_system.h"
#include "tools/makegame/audio.h"
#include "tools/makegame/canvas.h"
#include "tools/makegame/pictures.h"
#include "tools/makegame/project.h"

namespace {

void PrintUsage(FILE* out) {
    std::fputs(
        "usage: makegame OUT\n"
        "Writes the bundled game into the folder OUT (made when missing): default\\ with the\n"
        "project files, bmp\\, wave\\, bgm\\ and System.ini. data\\ and user_data\\ are left alone.\n",
        out);
}

bool WriteSystemIni(const std::string& outDir) {
    const std::string text = "Direct3D=2\r\nWindowMode=1\r\nExit\r\n";
    return WriteFileBytes((std::filesystem::path(outDir) / "System.ini").string(),
                          std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        PrintUsage(stdout);
        return 0;
    }
    if (argc != 2 || argv[1][0] == '\0' || argv[1][0] == '-') {
        PrintUsage(stderr);
        return 2;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(argv[1], ec);
    const fs::path out = fs::absolute(argv[1], ec);
    if (ec || !fs::is_directory(out)) {
        std::fprintf(stderr, "makegame: cannot make the folder %s\n", argv[1]);
        return 1;
    }
    if (!WritePictures(out.string()) || !WriteAudio(out.string()) || !WriteSystemIni(out.string())) return 1;
    // The records save through program paths relative to the game folder.
    fs::current_path(out, ec);
    if (ec) {
        std::fprintf(stderr, "makegame: cannot enter %s\n", out.string().c_str());
        return 1;
    }
    FlushDirectoryCache();
    if (!WriteProjectFiles()) {
        std::fprintf(stderr, "makegame: the project files could not be written\n");
        return 1;
    }
    return 0;
}
