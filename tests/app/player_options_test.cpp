// tests/app/player_options_test.cpp
// The player's test options run as a process on a copy of the bundled game: the input
// script with its dialog answers (those left over told), the pictures of the scenes and
// dialogs, the hash line at the end, the renderer chosen on the command line, the usage
// asked for and the options refused (the stage player's too).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "tests/app/player_process.h"
#include "tests/app/stage_run.h"
#include "tests/support/temp_dir.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace player_options_test {

using namespace player_process;

namespace {

// What a run with --script, --bmp and --hash left behind.
struct cScriptedRun {
    cPlayerResult result;
    std::vector<std::string> pictures;
};

cScriptedRun RunScripted(const TempDir& dir, const std::string& script, std::vector<std::string> extra = {}) {
    const fs::path game = dir.Path() / "game", pictures = dir.Path() / "pictures";
    EXPECT_TRUE(CopyBundledGame(game));
    WriteText(dir.Path() / "walk.txt", script);
    std::vector<std::string> args = {"--script", (dir.Path() / "walk.txt").string(), "--bmp",
                                     pictures.string(), "--hash"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(game.string());
    cScriptedRun run;
    run.result = RunPlayer(args, dir.Path());
    run.pictures = FileNames(pictures);
    return run;
}

const std::regex kHashLine("hash scene=([0-5]) progress=([0-9a-f]{16}) play=([0-9a-f]{16})\n");

// Gives a folder's owner back the write bit when it goes, however the test ends: a user
// whom the folder's mode stops could not remove the test's folder otherwise.
struct cWritableAtEnd {
    fs::path folder;
    ~cWritableAtEnd() {
        std::error_code ec;
        fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add, ec);
    }
};

}  // namespace

// The launcher's answer comes before the first frame; the player closes by itself
// after the script's last frame with the title's picture, the dialog's and the last.
TEST(PlayerOptions, AScriptRunsTheGameAndClosesAfterItsLastFrame) {
    TempDir dir;
    const cScriptedRun run = RunScripted(dir, "dialog ok\n40 -\n");
    EXPECT_EQ(run.result.nCode, 0) << run.result.strErr;
    EXPECT_EQ(run.result.strErr.find("went unused"), std::string::npos) << run.result.strErr;
    EXPECT_EQ(run.pictures, (std::vector<std::string>{"000_dialog.bmp", "001_scene_title.bmp",
                                                      "002_scene_title_shown.bmp", "last.bmp"}));
    std::smatch m;
    ASSERT_TRUE(std::regex_match(run.result.strOut, m, kHashLine)) << run.result.strOut;
    EXPECT_EQ(m[1], "0");
    EXPECT_EQ(m[3], std::string(16, '0'));
    // Every picture is a whole 640 x 480 frame.
    for (const std::string& name : run.pictures)
        EXPECT_GE(fs::file_size(dir.Path() / "pictures" / name), 640u * 480u * 3u) << name;
    // The title's first frame is black as its fade-in starts; the frame that ends the
    // fade-in shows the title's picture.
    const auto black = [](const fs::path& file) {
        const cBitmapImage image = stage_run::ReadPicture(file);
        const std::vector<uint32_t> all = stage_run::Cell(image, 0, 0, image.nWidth, image.nHeight);
        const long lit =
            std::count_if(all.begin(), all.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0; });
        return all.empty() ? -1L : static_cast<long>(all.size()) - lit;
    };
    EXPECT_EQ(black(dir.Path() / "pictures" / "001_scene_title.bmp"), 640 * 480);
    EXPECT_LT(black(dir.Path() / "pictures" / "002_scene_title_shown.bmp"), 640 * 480 / 4);
}

TEST(PlayerOptions, ACancelledLauncherEndsTheGameBeforeAnyScene) {
    TempDir dir;
    const cScriptedRun run = RunScripted(dir, "dialog cancel\n40 -\n");
    EXPECT_EQ(run.result.nCode, 0) << run.result.strErr;
    EXPECT_EQ(run.pictures, (std::vector<std::string>{"000_dialog.bmp"}));
}

// Decide on the title's first item starts a new game: the world map's picture is taken
// at its first frame, the hash names it and the progress record has changed.
TEST(PlayerOptions, ANewSceneIsPicturedAndTheHashFollowsTheProgress) {
    TempDir title, map;
    const cScriptedRun stay = RunScripted(title, "dialog ok\n30 -\n1 -\n90 -\n");
    const cScriptedRun start = RunScripted(map, "dialog ok\n30 -\n1 A\n90 -\n");
    ASSERT_EQ(start.result.nCode, 0) << start.result.strErr;
    EXPECT_EQ(start.pictures, (std::vector<std::string>{"000_dialog.bmp", "001_scene_title.bmp",
                                                        "002_scene_title_shown.bmp", "003_scene_worldmap.bmp",
                                                        "004_scene_worldmap_shown.bmp", "last.bmp"}));
    std::smatch a, b;
    ASSERT_TRUE(std::regex_match(stay.result.strOut, a, kHashLine)) << stay.result.strOut;
    ASSERT_TRUE(std::regex_match(start.result.strOut, b, kHashLine)) << start.result.strOut;
    EXPECT_EQ(b[1], "1");
    EXPECT_NE(a[2], b[2]);
}

// A bad command line names the word that is wrong, with the usage, and exits with 2;
// an unknown option (a typo among them) is never taken for the game folder. A frame
// that could not be saved where --save-frame names, and a folder that is no game, end
// the start with 1 before anything is written.
TEST(PlayerOptions, BadOptionsAreRefusedBeforeTheStart) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
        int nCode = 2;
    };
    TempDir dir;
    WriteText(dir.Path() / "bad.txt", "10 -\n5 X\n");
    WriteText(dir.Path() / "answer.txt", "10 -\ndialog yes\n");
    const std::string missingFolder = (dir.Path() / "missing" / "last.bmp").string();
    const std::string longName = (dir.Path() / (std::string(300, 'x') + ".bmp")).string();
    const Case cases[] = {
        {{"--renderer", "dd24"}, "bad value \"dd24\" for --renderer"},
        {{"--seed", "1x"}, "bad value \"1x\" for --seed"},
        {{"--seed", "2147483648"}, "bad value \"2147483648\" for --seed"},
        {{"--seed", ""}, "bad value \"\" for --seed"},
        {{"--frames", "0"}, "bad value \"0\" for --frames"},
        {{"--frames", "-5"}, "bad value \"-5\" for --frames"},
        {{"--frames", "2147483648"}, "bad value \"2147483648\" for --frames"},
        // An empty name names nothing to read or write, and a folder is no script.
        {{"--bmp", ""}, "bad value \"\" for --bmp (DIR)"},
        {{"--save-frame", ""}, "bad value \"\" for --save-frame (FILE.bmp)"},
        {{"--script", ""}, "bad value \"\" for --script (FILE)"},
        {{"--script", dir.Path().string()}, "a folder, not an input script"},
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--frame", "60"}, "unknown option \"--frame\""},
        {{"-x"}, "unknown option \"-x\""},
        {{"--script", (dir.Path() / "missing.txt").string()}, "cannot open"},
        {{"--script", (dir.Path() / "bad.txt").string()}, "line 2: unknown word \"X\""},
        {{"--script", (dir.Path() / "answer.txt").string()}, "line 2: dialog answer \"yes\": unknown answer"},
        {{"--save-frame", missingFolder}, "player: cannot save the frame to " + missingFolder + ": ", 1},
        {{"--save-frame", dir.Path().string()}, "player: cannot save the frame to " + dir.Path().string(), 1},
        {{"--save-frame", longName}, "player: cannot save the frame to " + longName + ": ", 1},
        {{}, "player: the game folder " + dir.Path().string() + " holds neither data/ nor default/", 1},
    };
    for (Case c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        c.args.push_back(dir.Path().string());
        const cPlayerResult r = RunPlayer(c.args, dir.Path());
        EXPECT_EQ(r.nCode, c.nCode);
        EXPECT_NE(r.strErr.find(c.message), std::string::npos) << r.strErr;
        // Nothing started: no report or user data was written.
        EXPECT_FALSE(fs::exists(dir.Path() / "Report_Game.txt"));
        EXPECT_FALSE(fs::exists(dir.Path() / "user_data"));
    }
    // An option without its value is no game folder to enter, an empty name names
    // neither a game folder nor a file, and more than a game folder and a file is no
    // command line.
    const std::string game = dir.Path().string();
    const Case usages[] = {
        {{"--script"}, "--script takes a value (FILE) and was given none"},
        {{""}, "player: an empty name \"\" is no game folder\n"},
        {{game, ""}, "player: an empty name \"\" is no stage or replay\n"},
        {{game, "a.stg4", "b.stg4"}, "not \"b.stg4\""},
    };
    for (const Case& c : usages) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const cPlayerResult r = RunPlayer(c.args, dir.Path());
        EXPECT_EQ(r.nCode, 2);
        EXPECT_NE(r.strErr.find(c.message), std::string::npos) << r.strErr;
        EXPECT_NE(r.strErr.find("usage: player"), std::string::npos) << r.strErr;
    }
}

// The stage player refuses its bad command lines the same way, before it reads the
// project; a folder for its pictures that cannot be made fails the run before it plays.
TEST(PlayerOptions, PlaystageNamesTheWordItRefuses) {
    struct Case {
        std::vector<std::string> args;
        int nCode;
        std::string message;
    };
    TempDir dir;
    const std::string project = dir.Path().string();
    WriteText(dir.Path() / "a.stg4", "");
    const std::string file = (dir.Path() / "a.stg4").string();
    const Case cases[] = {
        {{project, "a.stg4", "--bogus"}, 2, "unknown option \"--bogus\""},
        {{project, "a.stg4", "--frame", "60"}, 2, "unknown option \"--frame\""},
        {{project, "a.stg4", "--renderer", "vga"}, 2, "bad value \"vga\" for --renderer"},
        {{project, "a.stg4", "--frames", "0"}, 2, "bad value \"0\" for --frames"},
        {{project, "a.stg4", "--seed", ""}, 2, "bad value \"\" for --seed"},
        {{project, "a.stg4", "--seed"}, 2, "--seed takes a value (N) and was given none"},
        {{project, "a.stg4", "--record", ""}, 2, "bad value \"\" for --record (FILE)"},
        {{project, "a.stg4", "--bmp", ""}, 2, "bad value \"\" for --bmp (DIR)"},
        {{project, "a.stg4", "--script", ""}, 2, "bad value \"\" for --script (FILE)"},
        {{project, "a.stg4", "b.stg4"}, 2, "not \"b.stg4\""},
        {{"", ""}, 2, "an empty name is no project or stage"},
        {{project, "a.stg4", "--script", project}, 2, "a folder, not an input script"},
        {{project, "a.stg4", "--bmp", file}, 1, "playstage: cannot save pictures in the folder " + file},
        {{project, "a.stg4", "--record", project + "/missing/a.rpl4_753"},
         1,
         "playstage: cannot save the replay to " + project +
             "/missing/a.rpl4_753: No such file or directory"},
        {{project, "a.stg4", "--record", project}, 1, "playstage: cannot save the replay to " + project},
        {{project, "a.stg4", "--bmp", project + "/" + std::string(300, 'x')},
         1,
         "cannot save pictures in the folder " + project + "/" + std::string(300, 'x') +
             ": File name too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const cPlayerResult r = RunPlaystage(c.args, dir.Path());
        EXPECT_EQ(r.nCode, c.nCode);
        EXPECT_NE(r.strErr.find(c.message), std::string::npos) << r.strErr;
        EXPECT_EQ(r.strOut, "");
    }
}

// A frame that cannot be written at the end of the run (a full device, a file system
// that takes no new file, a FIFO nobody reads, which is not waited for) is no success:
// the run ends with 1, naming the file.
TEST(PlayerOptions, AFrameNotSavedAtTheEndExitsWithOne) {
    TempDir dir;
    const fs::path game = dir.Path() / "game";
    ASSERT_TRUE(CopyBundledGame(game));
    const std::string fifo = (dir.Path() / "frame.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& frame : {std::string("/dev/full"), std::string("/proc/frame.bmp"), fifo}) {
        SCOPED_TRACE(frame);
        const cPlayerResult r =
            RunPlayer({"--frames", "3", "--save-frame", frame, game.string()}, dir.Path());
        EXPECT_EQ(r.nCode, 1) << r.strErr;
        EXPECT_NE(r.strErr.find(std::string(" to ") + frame), std::string::npos) << r.strErr;
    }
}

// A folder for the pictures that this user may not write (mode 555) ends the start with
// 1 before anything is played or written, in both programs. Root passes the mode bits,
// so as root they run as another user, the game folder open to it.
TEST(PlayerOptions, APictureFolderTheUserMayNotWriteEndsTheStartWithOne) {
    TempDir dir;
    const fs::path game = dir.Path() / "game", out = dir.Path() / "out";
    ASSERT_TRUE(CopyBundledGame(game));
    fs::create_directories(out);
    fs::permissions(out, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const cOrdinaryUser user;
    if (!user.bAvailable) GTEST_SKIP() << "root cannot run a program as another user here (setpriv)";
    const std::vector<std::string>& launcher = user.vLauncher;
    fs::permissions(game, fs::perms::all);
    const std::vector<std::string> shipped = FileNames(game);
    const std::string message =
        "cannot save pictures in the folder " + out.string() + ": Permission denied\n";
    for (const bool bPlaystage : {false, true}) {
        SCOPED_TRACE(bPlaystage ? "playstage" : "player");
        const cPlayerResult r =
            bPlaystage
                ? RunPlaystage(
                      {game.string(), "default/stg4/s01-1.stg4_753", "--frames", "3", "--bmp", out.string()},
                      dir.Path(), launcher)
                : RunPlayer({"--frames", "3", "--bmp", out.string(), game.string()}, dir.Path(), launcher);
        EXPECT_EQ(r.nCode, 1) << r.strErr;
        EXPECT_NE(r.strErr.find((bPlaystage ? "playstage: " : "player: ") + message), std::string::npos)
            << r.strErr;
        EXPECT_EQ(r.strErr.find("first frame"), std::string::npos) << "nothing was played";
        EXPECT_EQ(r.strOut, "");
        EXPECT_EQ(FileNames(game), shipped);
        EXPECT_TRUE(FileNames(out).empty());
    }
}

// The check before the run asks what the write at its end would: where a regular file's
// temporary goes (its folder) and whether the file is this user's to replace. A file
// open to all in a folder the user may not write, a read-only file of the user's own (no
// write bit: root is refused too) and another user's file in a folder open to all end
// the start with 1, the frame's or the replay's line naming why, and the file keeps its
// bytes. As root the rows for an ordinary user run as uid 65534.
TEST(PlayerOptions, ANameTheWriteWouldRefuseEndsTheStartWithOne) {
    TempDir dir;
    const fs::path game = dir.Path() / "game";
    ASSERT_TRUE(CopyBundledGame(game));
    const bool bRoot = ::geteuid() == 0;
    const cOrdinaryUser user;
    if (!user.bAvailable) GTEST_SKIP() << "root cannot run a program as another user here (setpriv)";
    const std::vector<std::string>& asOther = user.vLauncher;
    if (bRoot) fs::permissions(dir.Path(), fs::perms::all);
    const uid_t other = bRoot ? 65534 : ::geteuid();
    const auto make = [&](const fs::path& file, fs::perms mode, uid_t owner) {
        WriteText(file, "kept");
        fs::permissions(file, mode);
        return ::chown(file.c_str(), owner, static_cast<gid_t>(-1)) == 0;
    };
    using fs::perms;
    const perms kAll = perms::owner_read | perms::owner_write | perms::group_read | perms::group_write |
                       perms::others_read | perms::others_write;
    const perms kReadOnly = perms::owner_read | perms::group_read | perms::others_read;
    fs::create_directories(dir.Path() / "locked");
    fs::create_directories(dir.Path() / "shared");
    ASSERT_TRUE(make(dir.Path() / "locked" / "open.rpl", kAll, other));
    fs::permissions(dir.Path() / "locked", perms::owner_all | perms::group_exec | perms::others_exec |
                                               perms::group_read | perms::others_read);
    fs::permissions(dir.Path() / "shared", perms::all);
    ASSERT_TRUE(make(dir.Path() / "mine.rpl", kReadOnly, other));
    ASSERT_TRUE(make(dir.Path() / "root.rpl", kReadOnly, 0) || !bRoot);
    ASSERT_TRUE(make(dir.Path() / "shared" / "theirs.rpl", perms::owner_read | perms::owner_write, 0) ||
                !bRoot);
    struct Case {
        const char* lpFile;
        bool bAsOther;
    };
    std::vector<Case> cases = {{"locked/open.rpl", true}, {"mine.rpl", true}};
    const cWritableAtEnd unlock{dir.Path() / "locked"};
    if (bRoot) {
        cases.push_back({"root.rpl", false});
        cases.push_back({"shared/theirs.rpl", true});
    } else {
        // The locked folder is the user's own here: its mode alone keeps the user out.
        fs::permissions(dir.Path() / "locked", perms::owner_write, fs::perm_options::remove);
    }
    for (const Case& c : cases) {
        const std::string file = (dir.Path() / c.lpFile).string();
        for (const bool bPlaystage : {false, true}) {
            SCOPED_TRACE(std::string(bPlaystage ? "playstage " : "player ") + c.lpFile);
            const std::vector<std::string> launcher = c.bAsOther ? asOther : std::vector<std::string>{};
            const cPlayerResult r =
                bPlaystage
                    ? RunPlaystage(
                          {game.string(), "default/stg4/s01-1.stg4_753", "--frames", "3", "--record", file},
                          dir.Path(), launcher)
                    : RunPlayer({"--frames", "3", "--save-frame", file, game.string()}, dir.Path(), launcher);
            EXPECT_EQ(r.nCode, 1) << r.strErr;
            const std::string line = bPlaystage ? "playstage: cannot save the replay to " + file
                                                : "player: cannot save the frame to " + file;
            EXPECT_NE(r.strErr.find(line + ": Permission denied\n"), std::string::npos) << r.strErr;
            EXPECT_EQ(r.strErr.find("first frame"), std::string::npos) << "nothing was played";
            EXPECT_EQ(Slurp(file), "kept");
        }
    }
}

// Asked for, the usage goes to standard output, so that it can be paged, and the
// program ends at once with 0.
TEST(PlayerOptions, HelpPrintsTheUsageOnStandardOutput) {
    TempDir dir;
    for (const bool bPlaystage : {false, true}) {
        for (const char* help : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(bPlaystage ? "playstage " : "player ") + help);
            const cPlayerResult r =
                bPlaystage ? RunPlaystage({help}, dir.Path()) : RunPlayer({help}, dir.Path());
            EXPECT_EQ(r.nCode, 0);
            EXPECT_EQ(r.strErr, "");
            EXPECT_EQ(r.strOut.rfind(bPlaystage ? "usage: playstage " : "usage: player ", 0), 0u) << r.strOut;
            // The options both take are written once: the same words in both usages.
            for (const char* word : {"[--frames N]", "[--seed N]", "[--script FILE]", "[--bmp DIR]",
                                     "[--renderer dd8|dd16|dd32|d3d16|d3d32]"})
                EXPECT_NE(r.strOut.find(word), std::string::npos) << word;
        }
    }
    EXPECT_FALSE(fs::exists(dir.Path() / "Report_Game.txt"));
}

// Answers the script holds that no dialog took are told at the end: the launcher takes
// the first, nothing opens for the rest.
TEST(PlayerOptions, DialogAnswersLeftOverAreCounted) {
    TempDir dir;
    const cScriptedRun run = RunScripted(dir, "dialog ok\n10 -\n# none opens\ndialog ok\ndialog cancel\n");
    EXPECT_EQ(run.result.nCode, 0) << run.result.strErr;
    EXPECT_NE(run.result.strErr.find(
                  "player: 2 dialog answers of the script went unused, the first \"ok\" (line 4)\n"),
              std::string::npos)
        << run.result.strErr;
}

}  // namespace player_options_test
