// tests/support/project_fixture.h
// A small game project for start-up runs: the ten databases as empty lists (version
// word and a count of 0, from the byte writer), the project settings, world map and
// common palette as a new project has them (saved through their records), the palette
// picture and the debug sheet as 8-bit BMPs, and a "System.ini" when one is given.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "content/database.h"
#include "content/palette.h"
#include "platform/file_system.h"
#include "records/system_data.h"
#include "records/world_map.h"
#include "tests/platform/bmp_fixture.h"
#include "tests/support/byte_writer.h"

// Native form of a program path below the folder.
inline std::filesystem::path FixturePath(const std::filesystem::path& dir, const std::string& programPath) {
    std::string p = programPath;
    for (char& c : p)
        if (c == '\\') c = '/';
    return dir / p;
}

// Writes the project into dir; the program path named by omit is left out (a folder
// name leaves the whole folder out).
inline void WriteFixtureProject(const std::filesystem::path& dir, const std::string& ini,
                                const std::string& omit = "") {
    namespace fs = std::filesystem;
    const auto wanted = [&](const std::string& programPath) {
        return omit.empty() || programPath.rfind(omit, 0) != 0;
    };
    for (const char* folder : {"data\\database", "bmp\\plt"})
        if (wanted(folder)) fs::create_directories(FixturePath(dir, folder));
    for (const char* file : g_DatabaseFilePaths)
        if (wanted(file)) ByteWriter().U32(753).I32(0).WriteTo(FixturePath(dir, file).string());
    cBmpSpec pic;
    pic.nWidth = 4;
    pic.nHeight = 4;
    pic.nBitCount = 8;
    for (int i = 0; i < 256; ++i) pic.Palette.push_back(i == 0 ? 0x00FF00FFu : i * 0x010101u);
    pic.Pixels.assign(16, 1);
    if (wanted("bmp\\plt\\Palette.bmp")) WriteBmp(FixturePath(dir, "bmp\\plt\\Palette.bmp").string(), pic);
    if (wanted("bmp\\Debug.bmp")) WriteBmp(FixturePath(dir, "bmp\\Debug.bmp").string(), pic);
    if (!ini.empty()) ByteWriter().Bytes(ini).WriteTo((dir / "System.ini").string());
    // The records save through program paths, relative to the game folder.
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    FlushDirectoryCache();
    if (wanted("data\\System.dat") && fs::exists("data")) cSystemData().Save("data\\System.dat");
    if (wanted("data\\WorldMap.dat") && fs::exists("data")) cWorldMap().Save("data\\WorldMap.dat");
    if (wanted("data\\CommonPalette.cplt4") && fs::exists("data"))
        cPalette().Save("data\\CommonPalette.cplt4");
    fs::current_path(previous);
    FlushDirectoryCache();
}
