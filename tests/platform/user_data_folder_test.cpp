// tests/platform/user_data_folder_test.cpp
#include "platform/user_data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/temp_dir.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace user_data_folder_test {

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

// The names are where a read-only game's saves are found again: they must not change.
// The hashes are FNV-1a of the path, worked out apart from the code.
TEST(UserFolderOfGame, IsTheLeafMadeSafeAndTheHashOfTheWholePath) {
    struct Case {
        const char* game;
        const char* folder;
    };
    const Case cases[] = {
        {"/opt/games/Pixel Quest", "/home/u/.local/share/player/Pixel_Quest-062748db3d70f116"},
        {"/opt/games/Pixel Quest/", "/home/u/.local/share/player/Pixel_Quest-062748db3d70f116"},
        {"/srv/Pixel Quest", "/home/u/.local/share/player/Pixel_Quest-39d4404a4ce30766"},
    };
    for (const Case& c : cases) EXPECT_EQ(UserFolderOfGame(c.game, "/home/u/.local/share"), c.folder) << c.game;
}

TEST(FolderWritable, ProbesWithoutLeavingAFile) {
    TempDir dir;
    EXPECT_TRUE(FolderWritable(dir.Path().string()));
    EXPECT_TRUE(fs::is_empty(dir.Path()));
    SetWritableProbe([](const std::string&) { return false; });
    EXPECT_FALSE(FolderWritable(dir.Path().string()));
    SetWritableProbe(nullptr);
    EXPECT_TRUE(FolderWritable(dir.Path().string()));
}

TEST(CopyFolderOnce, CopiesAWholeFolderOnlyWhereThereIsNone) {
    TempDir dir;
    fs::create_directories(dir.Path() / "from" / "story");
    std::ofstream(dir.Path() / "from" / "story" / "Story01.dat") << "slot";
    const fs::path to = dir.Path() / "to";
    ASSERT_TRUE(CopyFolderOnce((dir.Path() / "from").string(), to.string(), nullptr));
    EXPECT_EQ(ReadText(to / "story" / "Story01.dat"), "slot");
    EXPECT_FALSE(fs::exists(dir.Path() / "to.partial"));
    // A second start keeps what the user's folder holds by then.
    std::ofstream(to / "story" / "Story01.dat") << "played";
    ASSERT_TRUE(CopyFolderOnce((dir.Path() / "from").string(), to.string(), nullptr));
    EXPECT_EQ(ReadText(to / "story" / "Story01.dat"), "played");
    // A source that cannot be read leaves nothing behind.
    std::string error;
    EXPECT_FALSE(CopyFolderOnce((dir.Path() / "none").string(), (dir.Path() / "new").string(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(dir.Path() / "new"));
    EXPECT_FALSE(fs::exists(dir.Path() / "new.partial"));
}

}  // namespace user_data_folder_test
