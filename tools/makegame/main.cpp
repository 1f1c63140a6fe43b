// tools/makegame/main.cpp
// makegame OUT: writes the bundled game into the folder OUT: the project under
// OUT/default/, the pictures under OUT/bmp/, the sounds under OUT/wave/, the music
// under OUT/bgm/ and OUT/System.ini. OUT/user_data/ is never touched; OUT/data/ is
// made anew from the new default/ only when it was an unchanged copy of the old one
// (the player's first start makes it so), so a remade game is what the next start plays.
// The same bytes on every run: no clock, fixed seeds, no font or picture read.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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
        "project files, bmp\\, wave\\, bgm\\ and System.ini. user_data\\ is left alone; data\\ is\n"
        "made again from the new default\\ when it was an unchanged copy of the old one.\n",
        out);
}

bool WriteSystemIni(const std::string& outDir) {
    const std::string text = "Direct3D=2\r\nWindowMode=1\r\nExit\r\n";
    return WriteFileBytes((std::filesystem::path(outDir) / "System.ini").string(),
                          std::vector<uint8_t>(text.begin(), text.end()));
}

namespace fs = std::filesystem;

// Every file and folder under `root`, by its path relative to it; a file maps to its
// bytes, a folder to nothing. False when the tree cannot be read whole.
bool ReadTree(const fs::path& root, std::map<std::string, std::string>* lpTree) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = fs::relative(it->path(), root, ec).generic_string();
        if (ec) return false;
        if (it->is_directory(ec)) {
            (*lpTree)[name + "/"];
            continue;
        }
        std::ifstream in(it->path(), std::ios::binary);
        if (!in) return false;
        (*lpTree)[name].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return !ec;
}

// True when data/ is the player's copy of default/ as it stands, untouched since.
bool DataIsUnchangedCopy(const fs::path& out) {
    std::error_code ec;
    if (!fs::is_directory(out / "data", ec) || !fs::is_directory(out / "default", ec)) return false;
    std::map<std::string, std::string> data, original;
    return ReadTree(out / "data", &data) && ReadTree(out / "default", &original) && data == original;
}

bool CopyDefaultToData(const fs::path& out) {
    std::error_code ec;
    fs::remove_all(out / "data", ec);
    if (!ec) fs::copy(out / "default", out / "data", fs::copy_options::recursive, ec);
    if (ec) {
        std::fprintf(stderr, "makegame: data\\ could not be made again from default\\: %s\n",
                     ec.message().c_str());
        return false;
    }
    return true;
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
    std::error_code ec;
    fs::create_directories(argv[1], ec);
    const fs::path out = fs::absolute(argv[1], ec);
    if (ec || !fs::is_directory(out)) {
        std::fprintf(stderr, "makegame: cannot make the folder %s\n", argv[1]);
        return 1;
    }
    const bool bRefreshData = DataIsUnchangedCopy(out);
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
    if (bRefreshData && !CopyDefaultToData(out)) return 1;
    return 0;
}
