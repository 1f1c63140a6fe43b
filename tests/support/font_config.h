// tests/support/font_config.h
// A fontconfig configuration of a test's own: "fonts.conf" in a folder, listing that
// folder's "fonts" (links to installed font files, or files the test puts there) with
// the test's rules and a cache of its own, so the machine's fonts and rules stay out.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A Latin font without Japanese characters and a Japanese font whose family is not the
// one the player asks for first (scripts/install-deps.sh installs both packages).
inline constexpr const char* kLatinFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kJapaneseFontFile = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";

// A rule that makes the Latin font the best match for every pattern, a face name or the
// "ja" language alike, as a user's preferred family does.
inline constexpr const char* kPreferLatinFont =
    "<match target=\"pattern\"><edit name=\"family\" mode=\"prepend\" binding=\"strong\">"
    "<string>DejaVu Sans</string></edit></match>";

// Writes dir/fonts.conf with dir/fonts holding links to the font files; returns its path.
inline std::filesystem::path WriteFontConfig(const std::filesystem::path& dir,
                                             const std::vector<std::string>& fontFiles,
                                             const std::string& rules = "") {
    namespace fs = std::filesystem;
    const fs::path fonts = dir / "fonts", conf = dir / "fonts.conf";
    fs::create_directories(fonts);
    for (const std::string& file : fontFiles) {
        std::error_code error;
        fs::create_symlink(file, fonts / fs::path(file).filename(), error);
    }
    std::ofstream(conf, std::ios::binary)
        << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << fonts.string() << "</dir><cachedir>"
        << (dir / "cache").string() << "</cachedir>" << rules << "</fontconfig>\n";
    return conf;
}
