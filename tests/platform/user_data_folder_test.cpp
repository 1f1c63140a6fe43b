// tests/platform/user_data_folder_test.cpp
#include "platform/user_data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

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

// The mode bits of an entry itself, a link not followed.
fs::perms Mode(const fs::path& p) {
    return fs::symlink_status(p).permissions();
}

// A tree of folders and files with the modes given, made as a read-only install leaves
// them: the modes set once everything is in place, the deepest first.
struct ModeEntry {
    const char* path;  // relative to the tree; "" for the tree itself
    bool bFolder;
    fs::perms mode;
};

void MakeTree(const fs::path& root, const std::vector<ModeEntry>& entries) {
    for (const ModeEntry& e : entries) {
        if (e.bFolder)
            fs::create_directories(root / e.path);
        else
            std::ofstream(root / e.path) << e.path;
    }
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) fs::permissions(root / it->path, it->mode);
}

// The owner's bits back on a tree, so that the test's folder can be removed by a user
// whom the modes stop.
void OpenTree(const fs::path& root) {
    std::error_code ec;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
}

constexpr fs::perms P(unsigned mode) {
    return static_cast<fs::perms>(mode);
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
    for (const Case& c : cases)
        EXPECT_EQ(UserFolderOfGame(c.game, "/home/u/.local/share"), c.folder) << c.game;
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

// The copy of a read-only game's user_data/ is the user's own: every folder of it takes
// new files and every file can be written, whatever the game's modes, the other bits
// kept; a link stays a link. (Copied with the game's modes, a user other than root could
// put nothing into the copy of a folder of mode 555.)
TEST(CopyFolderOnce, TheCopyGivesTheOwnerReadAndWriteKeepingTheOtherBits) {
    TempDir dir;
    const fs::path from = dir.Path() / "from", to = dir.Path() / "to";
    struct Case {
        ModeEntry entry;
        fs::perms copied;
    };
    const Case cases[] = {
        {{"", true, P(0555)}, P(0755)},
        {{"story", true, P(0555)}, P(0755)},
        {{"story/Story01.dat", false, P(0444)}, P(0644)},
        {{"story/old", true, P(0555)}, P(0755)},
        {{"story/old/deep", true, P(0500)}, P(0700)},
        {{"story/old/deep/Story02.dat", false, P(0400)}, P(0600)},
        {{"Option.dat", false, P(0640)}, P(0640)},
        {{"rkg", true, P(0750)}, P(0750)},
    };
    std::vector<ModeEntry> tree;
    for (const Case& c : cases) tree.push_back(c.entry);
    MakeTree(from, tree);
    fs::create_symlink("story/Story01.dat", from / "Latest.dat");

    std::string error;
    std::error_code ec;
    EXPECT_TRUE(CopyFolderOnce(from.string(), to.string(), &error)) << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.path);
        EXPECT_EQ(Mode(to / c.entry.path), c.copied);
        EXPECT_EQ(Mode(from / c.entry.path), c.entry.mode);  // the game's own left as they were
        if (!c.entry.bFolder) {
            EXPECT_EQ(ReadText(to / c.entry.path), c.entry.path);
        }
    }
    EXPECT_TRUE(fs::is_symlink(to / "Latest.dat"));
    EXPECT_EQ(fs::read_symlink(to / "Latest.dat", ec), "story/Story01.dat");
    EXPECT_FALSE(fs::exists(dir.Path() / "to.partial"));
    OpenTree(from);
}

// A copy an earlier start made with the game's modes (555 folders, 444 files) becomes
// the owner's to write at the next start, what it holds kept and nothing copied again;
// a mode the user gave the copy (a save made read-only) stays, and a link in it is not
// followed, so a file outside the copy keeps its mode. A copy left half made is
// replaced.
TEST(CopyFolderOnce, AnEarlierCopyWithTheGamesModesBecomesTheOwnersToWrite) {
    TempDir dir;
    const fs::path from = dir.Path() / "from", to = dir.Path() / "to", outside = dir.Path() / "outside.dat";
    MakeTree(from, {{"", true, P(0555)},
                    {"story", true, P(0555)},
                    {"story/old", true, P(0550)},
                    {"story/Story01.dat", false, P(0444)},
                    {"story/Story02.dat", false, P(0444)},
                    {"Option.dat", false, P(0640)},
                    {"Kept.dat", false, P(0644)}});
    std::ofstream(outside) << "outside";
    fs::permissions(outside, P(0444));
    MakeTree(to, {{"", true, P(0555)},
                  {"story", true, P(0555)},
                  {"story/Story02.dat", false, P(0444)},
                  {"story/old", true, P(0550)},
                  {"Option.dat", false, P(0640)},
                  {"Kept.dat", false, P(0444)}});
    fs::create_symlink(outside, to / "story" / "Outside.dat");
    MakeTree(dir.Path() / "next.partial", {{"", true, P(0555)}});

    ASSERT_TRUE(CopyFolderOnce(from.string(), to.string(), nullptr));
    EXPECT_EQ(Mode(to), P(0755));
    EXPECT_EQ(Mode(to / "story"), P(0755));
    EXPECT_EQ(Mode(to / "story" / "Story02.dat"), P(0644));
    EXPECT_EQ(Mode(to / "story" / "old"), P(0750));
    EXPECT_EQ(Mode(to / "Option.dat"), P(0640));
    EXPECT_EQ(Mode(to / "Kept.dat"), P(0444));
    EXPECT_EQ(ReadText(to / "story" / "Story02.dat"), "story/Story02.dat");
    EXPECT_FALSE(fs::exists(to / "story" / "Story01.dat"));
    EXPECT_EQ(Mode(outside), P(0444));
    EXPECT_TRUE(fs::is_symlink(to / "story" / "Outside.dat"));

    const fs::path next = dir.Path() / "next";
    std::string error;
    ASSERT_TRUE(CopyFolderOnce(from.string(), next.string(), &error)) << error;
    EXPECT_EQ(ReadText(next / "story" / "Story01.dat"), "story/Story01.dat");
    EXPECT_FALSE(fs::exists(dir.Path() / "next.partial"));
    OpenTree(from);
}

}  // namespace user_data_folder_test
