// tests/platform/inside_folder_test.cpp
// Names resolved only inside one folder: links are followed while they stay inside, and
// one that leads out (an absolute link, ".." above the folder, through a chain) fails
// the look-up with nothing touched outside.
#include "platform/inside_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_system.h"
#include "platform/file_write.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_dir.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace inside_folder_test {

namespace fs = std::filesystem;

namespace {

using file_text::Put;
using file_text::Slurp;

// The folder "game" inside the test's folder, with a file outside it beside.
struct cGame {
    TempDir dir;
    fs::path root = dir.Path() / "game";
    cGame() {
        Put(root / "user_data" / "story" / "Story01.dat", "slot");
        Put(dir.Path() / "victim.txt", "mine");
    }
};

// Where the name landed, as a path inside the game's folder: the folder's own path
// relative to the root, then the name; or the error.
std::string Landed(const fs::path& root, const std::string& relative) {
    const cDescriptor rootFd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    cPlace place;
    if (const std::error_code ec = ResolveInside(rootFd.Get(), relative, &place))
        return "error: " + ec.message();
    std::string text;
    if (!ReadLinkTextAt(AT_FDCWD, "/proc/self/fd/" + std::to_string(place.folder.Get()), &text))
        return "error: the folder's path";
    const fs::path folder = fs::relative(text, fs::canonical(root));
    return (folder / place.strName).lexically_normal().string();
}

}  // namespace

TEST(ResolveInside, LinksAreFollowedWhileTheyStayInside) {
    struct Case {
        const char* lpWhat;
        const char* lpLink;    // made at user_data/link, "" for none
        const char* lpName;    // looked up
        const char* lpLanded;  // where it lands, or "error: ..."
    };
    const std::string kOutside = "error: " + std::make_error_code(std::errc::cross_device_link).message();
    const std::string kLoop =
        "error: " + std::make_error_code(std::errc::too_many_symbolic_link_levels).message();
    const std::string kNotFolder = "error: " + std::make_error_code(std::errc::not_a_directory).message();
    const std::string kMissing =
        "error: " + std::make_error_code(std::errc::no_such_file_or_directory).message();
    const Case kCases[] = {
        {"a plain name", "", "user_data/story/Story01.dat", "user_data/story/Story01.dat"},
        {"a name still to make", "", "user_data/story/Story02.dat", "user_data/story/Story02.dat"},
        {"the folder itself", "", "user_data/..", "."},
        {"a link to a file inside", "story/Story01.dat", "user_data/link", "user_data/story/Story01.dat"},
        {"a link up and down again", "../user_data/story", "user_data/link/Story01.dat",
         "user_data/story/Story01.dat"},
        {"a link to a missing file inside", "story/none.dat", "user_data/link", "user_data/story/none.dat"},
        {"a link out by ..", "../../victim.txt", "user_data/link", kOutside.c_str()},
        {"a folder link out, then back by name", "../..", "user_data/link/game/user_data", kOutside.c_str()},
        {"an absolute link, even to inside", "/", "user_data/link", kOutside.c_str()},
        {"a name that climbs out", "", "../victim.txt", kOutside.c_str()},
        {"a name that climbs out and back", "", "user_data/../../game/user_data", kOutside.c_str()},
        {"a loop of links", "link", "user_data/link", kLoop.c_str()},
        {"a file on the way", "", "user_data/story/Story01.dat/x", kNotFolder.c_str()},
        {"a missing folder on the way", "", "user_data/none/x", kMissing.c_str()},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.lpWhat);
        const cGame game;
        if (*c.lpLink) fs::create_symlink(c.lpLink, game.root / "user_data" / "link");
        EXPECT_EQ(Landed(game.root, c.lpName), c.lpLanded);
    }
}

// A link is judged by where it leads, not by its text: ".." after a link steps up from
// where the link led, so a text that reads as staying inside can climb out.
TEST(ResolveInside, AChainOfLinksIsJudgedWhereItLeads) {
    const cGame game;
    fs::create_symlink(".", game.root / "user_data" / "here");
    fs::create_symlink("here/here/..", game.root / "user_data" / "up");
    EXPECT_EQ(Landed(game.root, "user_data/up/user_data"), "user_data");
    // As text "user_data/here/../.." is the game's folder; "here" is user_data itself.
    fs::create_symlink("here/../..", game.root / "user_data" / "out");
    EXPECT_EQ(Landed(game.root, "user_data/out/victim.txt"),
              "error: " + std::make_error_code(std::errc::cross_device_link).message());
}

// The player's own writes: a save, a log, the lock file and a working folder through a
// link the game shipped that leads outside fail, and the user's file outside keeps its
// bytes; through a link that stays inside they land where it leads. The game's folder
// itself may be a link (the user named it).
TEST(InsideGame, ThePlayersOwnWritesNeverLeaveTheGamesFolder) {
    const cGame game;
    const fs::path linkedGame = game.dir.Path() / "game_link";
    fs::create_symlink("game", linkedGame);
    const fs::path previous = fs::current_path();
    fs::current_path(linkedGame);
    fs::create_symlink("../../victim.txt", game.root / "user_data" / "Window.dat");
    fs::create_symlink("../victim.txt", game.root / "Report_Game.txt");
    fs::create_symlink("../..", game.root / "user_data" / "up");
    fs::create_symlink("story", game.root / "user_data" / "saves");

    const std::string bytes = "written";
    EXPECT_FALSE(WriteWholeFile("user_data/Window.dat", bytes.data(), bytes.size(), eWriteSync::kSynced,
                                eWriteReach::kInsideGame));
    EXPECT_EQ(errno, EXDEV);
    EXPECT_EQ(FileWriteRefusal("user_data/Window.dat", eWriteReach::kInsideGame),
              std::errc::cross_device_link);
    EXPECT_EQ(OpenInsideGame("Report_Game.txt", O_WRONLY | O_CREAT | O_TRUNC), -1);
    EXPECT_EQ(OpenInsideGame("user_data/up/victim.txt", O_RDWR | O_CREAT), -1);
    EXPECT_FALSE(MakeFolderInsideGame("user_data/up/made"));
    EXPECT_EQ(Slurp(game.dir.Path() / "victim.txt"), "mine");
    EXPECT_FALSE(fs::exists(game.dir.Path() / "made"));
    // A name the user gave is followed wherever it leads.
    EXPECT_TRUE(WriteWholeFile("user_data/Window.dat", bytes.data(), bytes.size()));
    EXPECT_EQ(Slurp(game.dir.Path() / "victim.txt"), bytes);

    EXPECT_TRUE(WriteWholeFile("user_data/saves/Story01.dat", bytes.data(), bytes.size(), eWriteSync::kSynced,
                               eWriteReach::kInsideGame));
    EXPECT_EQ(Slurp(game.root / "user_data" / "story" / "Story01.dat"), bytes);
    EXPECT_TRUE(fs::is_symlink(game.root / "user_data" / "saves"));
    EXPECT_TRUE(MakeFolderInsideGame("user_data/saves/made"));
    EXPECT_TRUE(fs::is_directory(game.root / "user_data" / "story" / "made"));
    // An absolute name inside the game's folder, by the path the current folder has.
    const std::string absolute = fs::current_path().string() + "/user_data/story/Story03.dat";
    EXPECT_TRUE(
        WriteWholeFile(absolute, bytes.data(), bytes.size(), eWriteSync::kSynced, eWriteReach::kInsideGame));
    EXPECT_EQ(FileWriteRefusal((game.dir.Path() / "victim.txt").string(), eWriteReach::kInsideGame),
              std::errc::cross_device_link);
    fs::current_path(previous);
}

// A log or the lock file is a regular file: a FIFO the game shipped under its name
// would hold the open for ever, and is refused at once.
TEST(InsideGame, OnlyARegularFileOpensAsTheLogOrTheLock) {
    TempDir dir(true);
    ASSERT_EQ(::mkfifo("Report_Game.txt", 0600), 0);
    fs::create_directories("user_data/Instance.lock");
    EXPECT_EQ(OpenInsideGame("Report_Game.txt", O_WRONLY | O_CREAT | O_TRUNC), -1);
    EXPECT_EQ(errno, ENXIO);
    EXPECT_EQ(OpenInsideGame("user_data/Instance.lock", O_RDWR | O_CREAT), -1);
    EXPECT_EQ(errno, EISDIR);
    const int fd = OpenInsideGame("user_data/new.txt", O_WRONLY | O_CREAT | O_TRUNC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "the file is written as usual";
    ::close(fd);
}

// A game folder that cannot be written keeps the player's files in the user's folder of
// the game: its names resolve inside that folder, a link there included.
TEST(InsideGame, TheUsersFolderOfTheGameIsTheirFolder) {
    TempDir dir(true);
    const fs::path user = dir.Path() / "user";
    Put(user / "user_data" / "Option.dat", "old");
    Put(dir.Path() / "victim.txt", "mine");
    fs::create_symlink("../../victim.txt", user / "user_data" / "Boot.dat");
    SetWriteRedirect({user.string(), dir.Path().string(), {"user_data"}, {}});
    const std::string bytes = "written";
    EXPECT_TRUE(WriteWholeFile(MapPath("user_data\\Option.dat"), bytes.data(), bytes.size(),
                               eWriteSync::kSynced, eWriteReach::kInsideGame));
    EXPECT_FALSE(WriteWholeFile(MapPath("user_data\\Boot.dat"), bytes.data(), bytes.size(),
                                eWriteSync::kSynced, eWriteReach::kInsideGame));
    SetWriteRedirect({});
    EXPECT_EQ(Slurp(user / "user_data" / "Option.dat"), bytes);
    EXPECT_EQ(Slurp(dir.Path() / "victim.txt"), "mine");
}

}  // namespace inside_folder_test
