// tests/platform/user_data_folder_test.cpp
#include "platform/user_data_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
// whom the modes stop; links are not followed.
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

// The process's umask as the kernel reports it, left unchanged.
unsigned ProcessUmask() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "Umask:" && status >> word) return static_cast<unsigned>(std::stoul(word, nullptr, 8));
    ADD_FAILURE() << "no umask in /proc/self/status";
    return 022;
}

// The mode of a copy made by this process of a folder or file of mode `mode` that has
// no set-id bits: less the umask, with the owner's bits.
fs::perms Owned(unsigned mode, bool bFolder) {
    return P((mode & ~ProcessUmask()) | (bFolder ? 0700u : 0600u));
}

// The names a folder holds, sorted.
std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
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
    const std::string from = (dir.Path() / "from").string(), game = dir.Path().string();
    ASSERT_TRUE(CopyFolderOnce(from, to.string(), game, nullptr, nullptr));
    EXPECT_EQ(ReadText(to / "story" / "Story01.dat"), "slot");
    EXPECT_FALSE(fs::exists(dir.Path() / "to.partial"));
    // A second start keeps what the user's folder holds by then.
    std::ofstream(to / "story" / "Story01.dat") << "played";
    ASSERT_TRUE(CopyFolderOnce(from, to.string(), game, nullptr, nullptr));
    EXPECT_EQ(ReadText(to / "story" / "Story01.dat"), "played");
    // A source that cannot be read leaves nothing behind.
    std::string error;
    EXPECT_FALSE(
        CopyFolderOnce((dir.Path() / "none").string(), (dir.Path() / "new").string(), game, nullptr, &error));
    EXPECT_EQ(error, (dir.Path() / "none").string() + ": No such file or directory");
    EXPECT_FALSE(fs::exists(dir.Path() / "new"));
    EXPECT_FALSE(fs::exists(dir.Path() / "new.partial"));
}

// A read-only game's user_data/ (the game's modes as the tree gives them, a link made
// before them) copied to "to" in the test's folder, which gives every folder below it
// its owner's bits back before it is removed, however the test ended, so a user whom
// the modes stop leaves nothing behind.
class CopyOfAGame : public testing::Test {
protected:
    ~CopyOfAGame() override { OpenTree(m_Dir.Path()); }

    fs::path Game() const { return m_Dir.Path() / "game"; }
    fs::path From() const { return Game() / "user_data"; }
    fs::path To() const { return m_Dir.Path() / "to"; }
    fs::path MarkOfTo() const { return m_Dir.Path() / ".to.owned"; }
    bool Copy(std::vector<std::string>* lpLeftOut = nullptr, std::string* lpError = nullptr) const {
        return CopyFolderOnce(From().string(), To().string(), Game().string(), lpLeftOut, lpError);
    }

    TempDir m_Dir;
};

// The copy of a read-only game's user_data/ is the user's own: every folder of it takes
// new files and every file can be written, whatever the game's modes; the game's other
// bits are kept less the set-id bits and the umask (with umask 022: 0777 gives 0755,
// 0666 gives 0644, 4755 gives 0755); a link stays a link. (Copied with the game's
// modes, a user other than root could put nothing into the copy of a folder of mode 555,
// and a game could hand the user's copy a set-id program or a file all may write.)
TEST_F(CopyOfAGame, TheCopyGivesTheOwnerReadAndWriteKeepingTheOtherBits) {
    const std::vector<ModeEntry> tree = {
        {"", true, P(0555)},
        {"story", true, P(0555)},
        {"story/Story01.dat", false, P(0444)},
        {"story/old", true, P(0555)},
        {"story/old/deep", true, P(0500)},
        {"story/old/deep/Story02.dat", false, P(0400)},
        {"Option.dat", false, P(0640)},
        {"rkg", true, P(0750)},
        {"open", true, P(0777)},
        {"open/All.dat", false, P(0666)},
        {"Tool", false, P(04755)},
        {"Group.dat", false, P(02644)},
        {"Sticky.dat", false, P(01644)},
        {"shared", true, P(03775)},
        {"public", true, P(01777)},
    };
    fs::create_directories(From());
    fs::create_symlink("story/Story01.dat", From() / "Latest.dat");
    MakeTree(From(), tree);

    std::string error;
    std::error_code ec;
    EXPECT_TRUE(Copy(nullptr, &error)) << error;
    for (const ModeEntry& e : tree) {
        SCOPED_TRACE(e.path);
        // The set-id bits never, a file's sticky bit neither; a folder keeps its own.
        const unsigned kept = static_cast<unsigned>(e.mode) & (e.bFolder ? 01777u : 0777u);
        EXPECT_EQ(Mode(To() / e.path), Owned(kept, e.bFolder));
        EXPECT_EQ(Mode(From() / e.path), e.mode);  // the game's own left as they were
        if (!e.bFolder) {
            EXPECT_EQ(ReadText(To() / e.path), e.path);
        }
    }
    EXPECT_TRUE(fs::is_symlink(To() / "Latest.dat"));
    EXPECT_EQ(fs::read_symlink(To() / "Latest.dat", ec), "story/Story01.dat");
    EXPECT_FALSE(fs::exists(m_Dir.Path() / "to.partial"));
}

// A copy an earlier start made with the game's modes (555 folders, 444 files, a set-id
// bit) is mended at the next start: what still has the game's mode gets the mode a copy
// gets now, what it holds kept and nothing copied again; a mode the user gave the copy
// (a save made read-only) stays, and a link in it is not followed, so a file outside the
// copy keeps its mode. The mending is done once: a save the user makes read-only later,
// with the game's very mode, keeps it and its bytes. A copy left half made is replaced.
TEST_F(CopyOfAGame, AnEarlierCopyWithTheGamesModesIsMendedOnce) {
    const fs::path outside = m_Dir.Path() / "outside.dat";
    MakeTree(From(), {{"", true, P(0555)},
                      {"story", true, P(0555)},
                      {"story/old", true, P(0550)},
                      {"story/Story01.dat", false, P(0444)},
                      {"story/Story02.dat", false, P(0444)},
                      {"story/Story03.dat", false, P(0444)},
                      {"Option.dat", false, P(0640)},
                      {"Kept.dat", false, P(0644)},
                      {"Tool", false, P(04755)}});
    std::ofstream(outside) << "outside";
    fs::create_directories(To() / "story");
    fs::create_symlink(outside, To() / "story" / "Outside.dat");
    MakeTree(To(), {{"", true, P(0555)},
                    {"story", true, P(0555)},
                    {"story/Story02.dat", false, P(0444)},
                    {"story/Story03.dat", false, P(0444)},
                    {"story/old", true, P(0550)},
                    {"Option.dat", false, P(0640)},
                    {"Kept.dat", false, P(0444)},
                    {"Tool", false, P(04755)}});
    fs::permissions(outside, P(0444));
    MakeTree(m_Dir.Path() / "to.partial", {{"", true, P(0555)}});

    ASSERT_TRUE(Copy());
    EXPECT_EQ(Mode(To()), Owned(0555, true));
    EXPECT_EQ(Mode(To() / "story"), Owned(0555, true));
    EXPECT_EQ(Mode(To() / "story" / "Story02.dat"), Owned(0444, false));
    EXPECT_EQ(Mode(To() / "story" / "old"), Owned(0550, true));
    EXPECT_EQ(Mode(To() / "Option.dat"), Owned(0640, false));
    EXPECT_EQ(Mode(To() / "Kept.dat"), P(0444));
    EXPECT_EQ(Mode(To() / "Tool"), Owned(0755, false));
    EXPECT_EQ(ReadText(To() / "story" / "Story02.dat"), "story/Story02.dat");
    EXPECT_FALSE(fs::exists(To() / "story" / "Story01.dat"));
    EXPECT_EQ(Mode(outside), P(0444));
    EXPECT_TRUE(fs::is_symlink(To() / "story" / "Outside.dat"));
    // The mark lies beside the copy, never among the game's files.
    EXPECT_TRUE(fs::is_regular_file(MarkOfTo()));
    EXPECT_EQ(FileNames(To()), (std::vector<std::string>{"Kept.dat", "Option.dat", "Tool", "story"}));

    // Made read-only by its user with the game's own mode, a save stays so.
    fs::permissions(To() / "story" / "Story03.dat", P(0444));
    ASSERT_TRUE(Copy());
    EXPECT_EQ(Mode(To() / "story" / "Story03.dat"), P(0444));
    EXPECT_EQ(ReadText(To() / "story" / "Story03.dat"), "story/Story03.dat");

    const fs::path next = m_Dir.Path() / "next";
    std::string error;
    ASSERT_TRUE(CopyFolderOnce(From().string(), next.string(), Game().string(), nullptr, &error)) << error;
    EXPECT_EQ(ReadText(next / "story" / "Story01.dat"), "story/Story01.dat");
    EXPECT_FALSE(fs::exists(m_Dir.Path() / "next.partial"));
}

// A copy this version makes is marked as made: a save its user makes read-only keeps its
// mode at the next start, even with the game's very mode. A mark lost with a kill right
// after the copy's rename only brings a mending that changes nothing the copy was made
// with. A mark whose copy is gone is made anew with the next copy.
TEST_F(CopyOfAGame, ACopyOfThisVersionIsNeverMended) {
    MakeTree(From(), {{"", true, P(0555)}, {"Story01.dat", false, P(0444)}, {"Option.dat", false, P(0644)}});
    ASSERT_TRUE(Copy());
    EXPECT_TRUE(fs::is_regular_file(MarkOfTo()));
    const fs::perms option = Mode(To() / "Option.dat");
    fs::permissions(To() / "Story01.dat", P(0444));
    ASSERT_TRUE(Copy());
    EXPECT_EQ(Mode(To() / "Story01.dat"), P(0444));

    fs::permissions(To() / "Story01.dat", Owned(0444, false));
    fs::remove(MarkOfTo());
    ASSERT_TRUE(Copy());
    EXPECT_EQ(Mode(To()), Owned(0555, true));
    EXPECT_EQ(Mode(To() / "Story01.dat"), Owned(0444, false));
    EXPECT_EQ(Mode(To() / "Option.dat"), option);
    EXPECT_TRUE(fs::is_regular_file(MarkOfTo()));

    fs::remove_all(To());
    ASSERT_TRUE(Copy());
    EXPECT_TRUE(fs::is_regular_file(MarkOfTo()));
    EXPECT_EQ(ReadText(To() / "Story01.dat"), "Story01.dat");
}

// A link is copied only where following it from its place in the game stays inside the
// game's folder, judged on the file system: its whole chain, the links in the folders it
// passes, each ".." taken after the link before it. The others are left out and listed.
TEST_F(CopyOfAGame, LinksLeadingOutsideTheGamesFolderAreLeftOutAndListed) {
    const fs::path elsewhere = m_Dir.Path() / "elsewhere";
    fs::create_directories(elsewhere / "sub");
    std::ofstream(elsewhere / "x") << "outside";
    fs::create_directories(From() / "story" / "a" / "b");
    fs::create_directory_symlink(Game(), m_Dir.Path() / "alias");
    std::ofstream(Game() / "System.ini") << "ini";
    struct Case {
        const char* link;
        std::string target;
        bool bCopied;
    };
    const Case cases[] = {
        {"InUserData", "story", true},
        {"InTheGame", "../System.ini", true},
        // An absolute link is never followed by the player's own names, which resolve
        // inside the folder; in the copy it would lead out of the user's folder.
        {"AbsoluteInTheGame", (Game() / "System.ini").string(), false},
        {"ThroughAnAliasOfTheGame", (m_Dir.Path() / "alias" / "System.ini").string(), false},
        {"MissingInside", "story/none.dat", true},
        {"Deep", "story/a/b", true},
        // By its text it climbs out; through "Deep", three folders down, it stays.
        {"ClimbsBackThroughALink", "Deep/../../../../System.ini", true},
        {"Up", "../../elsewhere/x", false},
        {"Absolute", (elsewhere / "x").string(), false},
        {"MissingOutside", "../../elsewhere/none/x", false},
        {"Elsewhere", (elsewhere / "sub").string(), false},
        // By its text it stays; through "Elsewhere" it ends beside that link's target.
        {"StaysByTextOnly", "Elsewhere/../x", false},
        {"ThroughAnOutsideLink", "Up", false},
        {"story/Up", "../../../elsewhere/x", false},
        {"Loop", "Loop", false},
        {"Root", "/", false},
    };
    for (const Case& c : cases) fs::create_symlink(c.target, From() / c.link);
    MakeTree(From(), {{"", true, P(0555)}});

    std::vector<std::string> leftOut;
    std::string error;
    ASSERT_TRUE(Copy(&leftOut, &error)) << error;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        std::error_code ec;
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(To() / c.link, ec)), c.bCopied);
        if (c.bCopied) {
            EXPECT_EQ(fs::read_symlink(To() / c.link, ec), c.target);
        } else {
            expected.push_back((From() / c.link).string());
        }
    }
    std::sort(leftOut.begin(), leftOut.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(leftOut, expected);
    EXPECT_EQ(ReadText(elsewhere / "x"), "outside");
}

// A copy that fails leaves nothing and names the game's entry that could not be copied,
// with why: not the user's folder it was to go to.
TEST_F(CopyOfAGame, AFailedCopyNamesTheGamesFileThatCouldNotBeCopied) {
    struct Case {
        const char* file;
        bool bFifo;  // else a file of mode 000
        const char* why;
    };
    const Case cases[] = {
        {"story/Story01.dat", false, "Permission denied"},
        {"story/Pipe", true, "Operation not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (!c.bFifo && ::geteuid() == 0) continue;  // root reads past the modes
        fs::create_directories(From() / "story");
        if (c.bFifo) {
            ASSERT_EQ(::mkfifo((From() / c.file).c_str(), 0644), 0);
        } else {
            std::ofstream(From() / c.file) << "slot";
            fs::permissions(From() / c.file, fs::perms::none);
        }
        std::string error;
        EXPECT_FALSE(Copy(nullptr, &error));
        EXPECT_EQ(error, (From() / c.file).string() + ": " + c.why);
        EXPECT_FALSE(fs::exists(To()));
        EXPECT_FALSE(fs::exists(m_Dir.Path() / "to.partial"));
        EXPECT_FALSE(fs::exists(MarkOfTo()));
        fs::remove(From() / c.file);
    }
}

}  // namespace user_data_folder_test
