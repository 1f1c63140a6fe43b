// tests/app/read_only_game_test.cpp
// The player on a copy of the bundled game mounted read-only: the first start makes
// data\ from default\ and saves a story slot in the user's data folder, the second
// start loads that slot, and the game folder is never written. Also what cannot be
// written, refused before the start, and a folder for the pictures that fills during the
// run. The mounts live in a mount namespace of the run's own (unshare), so nothing is
// left mounted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "platform/user_data_folder.h"
#include "tests/app/player_process.h"
#include "tests/support/temp_dir.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace read_only_game_test {

using namespace player_process;

namespace {

// Mounts the folder given first read-only over itself, then runs the rest.
constexpr const char* kMountReadOnly =
    "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" || exit 97\n"
    "shift\n"
    "exec \"$@\"\n";

// The second start: the title's "continue", slot 1, on to its world map.
constexpr const char* kLoad = R"(dialog ok
40 -
1 D
10 -
1 A         # continue
20 -
1 A         # slot 1
80 -
)";

// Mounts a file system of the size given second over the folder given first, runs the
// rest, and then, before the mount goes with the namespace, writes the size and name of
// each file left in it into "FOLDER.left" beside it; ends with the run's code.
constexpr const char* kMountSmall =
    "mount -t tmpfs -o size=\"$2\" tmpfs \"$1\" || exit 97\n"
    "folder=$1\n"
    "shift 2\n"
    "\"$@\"\n"
    "code=$?\n"
    "find \"$folder\" -type f -printf '%s %f\\n' >\"$folder.left\"\n"
    "exit $code\n";

// The command that runs a program after the mount script with its words, or empty when
// this machine allows no such mount (no user namespaces and no right to mount).
std::vector<std::string> MountLauncher(const fs::path& script, const std::vector<std::string>& words) {
    for (const char* unshare : {"-rm", "-m"}) {
        std::string probe = "unshare " + std::string(unshare) + " sh " + Quote(script.string());
        for (const std::string& word : words) probe += " " + Quote(word);
        if (RunCommand(probe + " true >/dev/null 2>&1") == 0) {
            std::vector<std::string> launcher = {"unshare", unshare, "sh", script.string()};
            launcher.insert(launcher.end(), words.begin(), words.end());
            return launcher;
        }
    }
    return {};
}

// The same with the folder mounted read-only.
std::vector<std::string> ReadOnlyLauncher(const fs::path& script, const fs::path& folder) {
    return MountLauncher(script, {folder.string()});
}

std::string ProgressHash(const std::string& out) {
    std::smatch m;
    static const std::regex kHash("hash scene=(\\d) progress=([0-9a-f]{16}) ");
    return std::regex_search(out, m, kHash) ? m[1].str() + " " + m[2].str() : std::string();
}

}  // namespace

TEST(ReadOnlyGameRun, SavesInTheUsersDataFolderAndLoadsFromItOnTheNextStart) {
    TempDir dir;
    const fs::path game = dir.Path() / "game", home = dir.Path() / "home";
    ASSERT_TRUE(CopyBundledGame(game));
    WriteText(dir.Path() / "ro.sh", kMountReadOnly);
    std::vector<std::string> launcher = ReadOnlyLauncher(dir.Path() / "ro.sh", game);
    if (launcher.empty())
        GTEST_SKIP() << "no read-only mount can be made here; the redirect is tested in-process with an "
                        "injected probe (frontend ReadOnlyGame tests)";
    launcher.insert(launcher.begin(), {"env", "XDG_DATA_HOME=" + home.string()});
    const fs::path user = UserFolderOfGame(fs::canonical(game).string(), home.string());
    const std::vector<std::string> shipped = FileNames(game);
    WriteText(dir.Path() / "save.txt", kSaveIntoSlot1);
    WriteText(dir.Path() / "load.txt", kLoad);

    // The first start makes data\ (the question is answered yes headless) and saves.
    const cPlayerResult first = RunPlayer(
        {"--script", (dir.Path() / "save.txt").string(), "--hash", game.string()}, dir.Path(), launcher);
    ASSERT_EQ(first.nCode, 0) << first.strErr;
    EXPECT_NE(first.strErr.find("saves and logs go to " + user.string()), std::string::npos) << first.strErr;
    EXPECT_TRUE(fs::is_regular_file(user / "data" / "System.dat"));
    EXPECT_TRUE(fs::is_regular_file(user / "user_data" / "story" / "Story01.dat"));
    EXPECT_TRUE(fs::is_regular_file(user / "user_data" / "Window.dat"));
    EXPECT_NE(Slurp(user / "Report_Game.txt").find("App : ver 753"), std::string::npos);
    const std::string saved = ProgressHash(first.strOut);
    ASSERT_EQ(saved.substr(0, 1), "2") << first.strOut;  // ended in the world-map menu

    const cPlayerResult second = RunPlayer(
        {"--script", (dir.Path() / "load.txt").string(), "--hash", game.string()}, dir.Path(), launcher);
    ASSERT_EQ(second.nCode, 0) << second.strErr;
    // Only the first start asked to make the data (the headless box goes to stderr).
    const std::string question =
        "\xE3\x83\x87\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x88";  // デフォルト
    EXPECT_NE(first.strErr.find(question), std::string::npos) << first.strErr;
    EXPECT_EQ(second.strErr.find(question), std::string::npos) << second.strErr;
    // The slot was loaded: the world map with the saved progress.
    EXPECT_EQ(ProgressHash(second.strOut), "1" + saved.substr(1)) << second.strOut;
    EXPECT_EQ(FileNames(game), shipped);
}

// A game installed read-only as a disc image mounts or "chmod -R a-w" leaves it
// (folders 555, files 444), played by an ordinary user: data\ is made from default\ and
// the game's user_data/ copied into the user's folder as the user's own, so a story slot
// saves there and no save fails. A copy that kept the game's modes ended the start
// ("nowhere to write") where user_data/ was at 555 too; where only an empty story/ was,
// the copy was made and every slot save failed.
TEST(ReadOnlyGameRun, AnOrdinaryUserSavesASlotOfAGameWithoutWriteBits) {
    const cOrdinaryUser user;
    if (!user.bAvailable) GTEST_SKIP() << "root cannot run a program as another user here (setpriv)";
    TempDir dir;
    WriteText(dir.Path() / "save.txt", kSaveIntoSlot1);
    // "%s のセーブに失敗！", the text of a save's error box and of its report-log line.
    const std::string saveFailed = " \x82\xCC\x83\x5A\x81\x5B\x83\x75\x82\xC9\x8E\xB8\x94\x73\x81\x49";
    const std::string shippedSlot = "the game's own slot, which reads as none";
    for (const bool bShipsASlot : {true, false}) {
        SCOPED_TRACE(bShipsASlot ? "user_data/ at 555, its story/ holding a slot"
                                 : "user_data/ at 755, its story/ empty at 555");
        const std::string name = bShipsASlot ? "with_slot" : "empty_story";
        const fs::path game = dir.Path() / name, home = dir.Path() / (name + "_home");
        fs::create_directories(home);
        ASSERT_TRUE(user.Own(home));
        ASSERT_TRUE(CopyBundledGame(game));
        fs::create_directories(game / "user_data" / "story");
        if (bShipsASlot) WriteText(game / "user_data" / "story" / "Story01.dat", shippedSlot);
        SetTreeWritable(game, false);
        if (!bShipsASlot) fs::permissions(game / "user_data", fs::perms::owner_write, fs::perm_options::add);
        const std::vector<std::string> shipped = FileNames(game);
        std::vector<std::string> launcher = {"env", "HOME=" + home.string(),
                                             "XDG_DATA_HOME=" + home.string()};
        launcher.insert(launcher.end(), user.vLauncher.begin(), user.vLauncher.end());

        const cPlayerResult r =
            RunPlayer({"--script", (dir.Path() / "save.txt").string(), game.string()}, dir.Path(), launcher);
        SetTreeWritable(game, true);
        EXPECT_EQ(r.nCode, 0) << r.strErr;
        const fs::path copy = UserFolderOfGame(fs::canonical(game).string(), home.string());
        const std::string slot = Slurp(copy / "user_data" / "story" / "Story01.dat");
        EXPECT_FALSE(slot.empty()) << r.strErr;
        EXPECT_NE(slot, shippedSlot);
        const std::string report = Slurp(copy / "Report_Game.txt");
        EXPECT_NE(report.find("App : ver 753"), std::string::npos) << report;
        EXPECT_EQ(report.find(saveFailed), std::string::npos) << report;
        EXPECT_EQ(FileNames(game), shipped);
        EXPECT_EQ(FileNames(game / "user_data" / "story"),
                  bShipsASlot ? std::vector<std::string>{"Story01.dat"} : std::vector<std::string>{});
    }
}

// The copies of a read-only game's files give the user no more than the user's own,
// played by an ordinary user whose umask is 027: user_data/'s folder of 0777, save of
// 0666 and set-user-ID file, and default/'s set-user-ID file copied to data/, become 750,
// 640 and 750. A link of either that leads out of the game's folder is not copied and is
// said: on standard error for user_data/, in the report log for default/. A save its
// user made read-only in the copy stays so at the next start, though it has the game's
// mode. A game file that user cannot read ends a first start, named with why.
TEST(ReadOnlyGameRun, TheCopiesGiveNoMoreThanTheUsersOwnAndSayWhatTheyLeaveOut) {
    const cOrdinaryUser user;
    if (!user.bAvailable) GTEST_SKIP() << "root cannot run a program as another user here (setpriv)";
    TempDir dir;
    const fs::path game = dir.Path() / "game", outside = dir.Path() / "outside.dat";
    // Every write bit back before the folder is removed, however the test ended.
    struct cWritableAgain {
        fs::path root;
        ~cWritableAgain() { SetTreeWritable(root, true); }
    } writableAgain{game};
    ASSERT_TRUE(CopyBundledGame(game));
    WriteText(outside, "outside");
    const fs::path userData = game / "user_data";
    fs::create_directories(userData / "open");
    for (const char* file : {"open/Shared.dat", "Tool", "Kept.dat"}) WriteText(userData / file, file);
    WriteText(game / "default" / "Tool", "tool");
    fs::create_symlink("../../outside.dat", userData / "Escape");
    fs::create_symlink(outside, game / "default" / "Escape.dat");
    const struct {
        const char* path;
        unsigned mode, copied;
    } modes[] = {
        {"user_data/open", 0777, 0750},  {"user_data/open/Shared.dat", 0666, 0640},
        {"user_data/Tool", 04755, 0750}, {"user_data/Kept.dat", 0444, 0640},
        {"default/Tool", 04755, 0750},
    };
    for (const auto& m : modes) fs::permissions(game / m.path, static_cast<fs::perms>(m.mode));
    fs::permissions(game, static_cast<fs::perms>(0555));
    const auto Launcher = [&](const fs::path& home) {
        fs::create_directories(home);
        EXPECT_TRUE(user.Own(home));
        std::vector<std::string> launcher = {"env", "HOME=" + home.string(),
                                             "XDG_DATA_HOME=" + home.string()};
        launcher.insert(launcher.end(), user.vLauncher.begin(), user.vLauncher.end());
        launcher.insert(launcher.end(), {"sh", "-c", "umask 027 && exec \"$@\"", "sh"});
        return launcher;
    };
    const fs::path real = fs::canonical(game), home = dir.Path() / "home";
    const fs::path copy = UserFolderOfGame(real.string(), home.string());

    const cPlayerResult first = RunPlayer({"--frames", "3", game.string()}, dir.Path(), Launcher(home));
    ASSERT_EQ(first.nCode, 0) << first.strErr;
    for (const auto& m : modes) {
        SCOPED_TRACE(m.path);
        const std::string path = m.path;
        const fs::path copied = copy / (path.rfind("default/", 0) == 0 ? "data" + path.substr(7) : path);
        EXPECT_EQ(fs::symlink_status(copied).permissions(), static_cast<fs::perms>(m.copied));
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(copy / "user_data" / "Escape")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(copy / "data" / "Escape.dat")));
    EXPECT_NE(first.strErr.find("player: " + (real / "user_data" / "Escape").string() +
                                " leads outside the game's folder: not copied\n"),
              std::string::npos)
        << first.strErr;
    const std::string report = Slurp(copy / "Report_Game.txt");
    EXPECT_NE(report.find("\"" + (real / "default" / "Escape.dat").string() +
                          "\" leads outside the game's folder: not copied"),
              std::string::npos)
        << report;

    // Made read-only with the game's own mode, a save of the copy stays so.
    fs::permissions(copy / "user_data" / "Kept.dat", static_cast<fs::perms>(0444));
    const cPlayerResult second = RunPlayer({"--frames", "3", game.string()}, dir.Path(), Launcher(home));
    EXPECT_EQ(second.nCode, 0) << second.strErr;
    EXPECT_EQ(fs::status(copy / "user_data" / "Kept.dat").permissions(), static_cast<fs::perms>(0444));
    EXPECT_EQ(second.strErr.find("leads outside"), std::string::npos) << second.strErr;

    fs::create_directories(userData / "story");
    WriteText(userData / "story" / "Story01.dat", "slot");
    fs::permissions(userData / "story" / "Story01.dat", fs::perms::none);
    const cPlayerResult unreadable =
        RunPlayer({"--frames", "3", game.string()}, dir.Path(), Launcher(dir.Path() / "other_home"));
    EXPECT_EQ(unreadable.nCode, 1) << unreadable.strErr;
    EXPECT_NE(unreadable.strErr.find("player: nowhere to write saves and logs: " +
                                     (real / "user_data" / "story" / "Story01.dat").string() +
                                     ": Permission denied\n"),
              std::string::npos)
        << unreadable.strErr;
}

// What cannot be written ends the start with 1 before anything is played or written: a
// read-only game whose user's data folder cannot be made either (it lies in the same
// mount), and a frame, a replay or the pictures to save into a read-only folder.
TEST(ReadOnlyGameRun, WhatCannotBeWrittenEndsTheStartWithOne) {
    TempDir dir;
    const fs::path game = dir.Path() / "game", out = dir.Path() / "out";
    ASSERT_TRUE(CopyBundledGame(game));
    fs::create_directories(out);
    WriteText(dir.Path() / "ro.sh", kMountReadOnly);
    const std::vector<std::string> gameReadOnly = ReadOnlyLauncher(dir.Path() / "ro.sh", game);
    const std::vector<std::string> outReadOnly = ReadOnlyLauncher(dir.Path() / "ro.sh", out);
    if (gameReadOnly.empty() || outReadOnly.empty()) GTEST_SKIP() << "no read-only mount can be made here";
    std::vector<std::string> nowhere = gameReadOnly;
    nowhere.insert(nowhere.begin(), {"env", "XDG_DATA_HOME=" + (game / "home").string()});
    const std::vector<std::string> shipped = FileNames(game);
    const std::string frame = (out / "last.bmp").string(), replay = (out / "s01-1.rpl4_753").string();
    struct Case {
        bool bPlaystage;
        std::vector<std::string> launcher, args;
        std::string message;
    };
    const Case cases[] = {
        {false, nowhere, {"--frames", "3", game.string()}, "player: nowhere to write saves and logs"},
        {false,
         outReadOnly,
         {"--frames", "3", "--save-frame", frame, game.string()},
         "player: cannot save the frame to " + frame + ": Read-only file system"},
        {true,
         outReadOnly,
         {game.string(), "default/stg4/s01-1.stg4_753", "--frames", "3", "--record", replay},
         "playstage: cannot save the replay to " + replay + ": Read-only file system"},
        {false,
         outReadOnly,
         {"--frames", "3", "--bmp", out.string(), game.string()},
         "player: cannot save pictures in the folder " + out.string() + ": Read-only file system"},
        {true,
         outReadOnly,
         {game.string(), "default/stg4/s01-1.stg4_753", "--frames", "3", "--bmp", out.string()},
         "playstage: cannot save pictures in the folder " + out.string() + ": Read-only file system"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const cPlayerResult r = c.bPlaystage ? RunPlaystage(c.args, dir.Path(), c.launcher)
                                             : RunPlayer(c.args, dir.Path(), c.launcher);
        EXPECT_EQ(r.nCode, 1) << r.strErr;
        EXPECT_NE(r.strErr.find(c.message), std::string::npos) << r.strErr;
        EXPECT_EQ(r.strErr.find("first frame"), std::string::npos) << "nothing was played";
        EXPECT_EQ(FileNames(game), shipped);
        EXPECT_TRUE(FileNames(out).empty());
    }
}

// A folder for the pictures that fills during the run (a file system that holds one
// 640 x 480 picture): the pictures it could not take are said once, counted, with the
// first one's name, and the run exits with 1; the stage player still prints its hashes.
// Each picture left in the folder is whole: one that could not be saved leaves nothing
// under its name, nor a part of itself.
TEST(FullPictureFolder, PicturesNotSavedAreCountedOnceAndEndTheRunWithOne) {
    TempDir dir;
    const fs::path game = dir.Path() / "game", out = dir.Path() / "out";
    ASSERT_TRUE(CopyBundledGame(game));
    fs::create_directories(out);
    WriteText(dir.Path() / "small.sh", kMountSmall);
    const std::vector<std::string> launcher = MountLauncher(dir.Path() / "small.sh", {out.string(), "1m"});
    if (launcher.empty()) GTEST_SKIP() << "no file system can be mounted here";
    WriteText(dir.Path() / "title.txt", "dialog ok\n40 -\n");
    const std::string pictures = " pictures could not be saved, the first to " + out.string() + "/";
    struct Case {
        bool bPlaystage;
        std::vector<std::string> args;
        std::string line;
    };
    const Case cases[] = {
        // The launcher's picture fills the folder; the title's two and last.bmp are lost.
        {false,
         {"--script", (dir.Path() / "title.txt").string(), "--bmp", out.string(), game.string()},
         "player: 3" + pictures + "001_scene_title.bmp: No space left on device\n"},
        {true,
         {game.string(), "default/stg4/s01-1.stg4_753", "--frames", "3", "--bmp", out.string()},
         "playstage: 2" + pictures + "frame_00002.bmp: No space left on device\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const cPlayerResult r = c.bPlaystage ? RunPlaystage(c.args, dir.Path(), launcher)
                                             : RunPlayer(c.args, dir.Path(), launcher);
        EXPECT_EQ(r.nCode, 1) << r.strErr;
        EXPECT_NE(r.strErr.find(c.line), std::string::npos) << r.strErr;
        // One line names the folder, however many pictures it lost.
        EXPECT_EQ(r.strErr.find(out.string() + "/"), r.strErr.rfind(out.string() + "/")) << r.strErr;
        if (c.bPlaystage) {
            EXPECT_NE(r.strOut.find("frames 3\n"), std::string::npos) << r.strOut;
        }
        const std::string left = Slurp(out.string() + ".left");
        const std::string first = c.line.substr(c.line.rfind('/') + 1, c.line.size() - c.line.rfind('/') - 2);
        EXPECT_EQ(left.find(" " + first + "\n"), std::string::npos) << left;
        // 54 bytes of headers and 640 x 480 pixels of three bytes.
        EXPECT_EQ(left.rfind("921654 ", 0), 0u) << left;
        size_t nLines = 0;
        for (size_t at = 0; (at = left.find('\n', at)) != std::string::npos; ++at) ++nLines;
        EXPECT_EQ(nLines, 1u) << left;
    }
}

}  // namespace read_only_game_test
