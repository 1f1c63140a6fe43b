// tests/app/bundled_game_test.cpp
// The player started headless on a fresh copy of the bundled game: the first start
// makes data\ from default\ (the headless answer to its question is yes), the
// second asks nothing and clears what a killed save left.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/wait_limit.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace bundled_game_test {

namespace {

namespace fs = std::filesystem;

fs::path BuildDir() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}

std::string SlurpFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

int RunShell(const std::string& command) {
    const int raw = wait_limit::RunCommand(command);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The question's words as the headless message box prints them (UTF-8): "データが存在しません".
constexpr const char* kNoDataQuestion =
    "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF\xE3\x81\x8C\xE5\xAD\x98\xE5\x9C\xA8\xE3\x81\x97\xE3\x81\xBE\xE3\x81"
    "\x9B"
    "\xE3\x82\x93";

}  // namespace

TEST(BundledGame, FirstStartCopiesDefaultToDataAndTheSecondAsksNothing) {
    TempDir dir;
    const fs::path game = dir.Path() / "game";
    ASSERT_EQ(RunShell("'" + (BuildDir() / "tools" / "makegame" / "makegame").string() + "' '" +
                       game.string() + "' >/dev/null 2>&1"),
              0);
    const std::string player = (BuildDir() / "app" / "player").string();
    const auto start = [&](const std::string& errFile, const std::string& frame) {
        return RunShell("'" + player + "' --frames 5 --save-frame '" + frame + "' '" + game.string() +
                        "' >/dev/null 2>'" + errFile + "'");
    };
    ASSERT_EQ(start(dir.File("first.err"), dir.File("first.bmp")), 0);
    EXPECT_NE(SlurpFile(dir.File("first.err")).find(kNoDataQuestion), std::string::npos);
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(game / "default")) {
        if (!e.is_regular_file()) continue;
        const fs::path copy = game / "data" / fs::relative(e.path(), game / "default");
        ASSERT_TRUE(fs::is_regular_file(copy)) << copy;
        EXPECT_TRUE(SlurpFile(copy) == SlurpFile(e.path())) << copy;
        ++files;
    }
    EXPECT_GE(files, 20);
    // The report names no bitmap that could not be loaded.
    EXPECT_EQ(SlurpFile(game / "Report_Game.txt").find("LoadImage Err"), std::string::npos);

    // A save killed in the last run left its temporary beside the slot: the start
    // removes it and nothing else.
    const fs::path stale = game / "user_data" / "story" / "Story01.dat.tmp999999999_0";
    const fs::path other = game / "user_data" / "story" / "Story01.dat.tmp999999999";
    std::ofstream(stale) << "half";
    std::ofstream(other) << "kept";
    ASSERT_EQ(start(dir.File("second.err"), dir.File("second.bmp")), 0);
    EXPECT_EQ(SlurpFile(dir.File("second.err")).find(kNoDataQuestion), std::string::npos);
    EXPECT_GE(fs::file_size(dir.File("second.bmp")), 640u * 480u * 3u);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(other));
}

}  // namespace bundled_game_test
