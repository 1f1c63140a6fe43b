// tests/app/run_command_test.cpp
// The run command (scripts/run.sh) against a stand-in player that prints the arguments
// it was given: the options with a value are read from the player's usage, so every
// option that usage names reaches it with its value; the bundled game is played when
// no game folder is named, and a named folder and stage are kept. Nothing is built:
// the stand-in takes the built player's place.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "tests/app/player_process.h"
#include "tests/support/temp_dir.h"

using namespace player_process;

namespace run_command {

// The source tree, which holds the kept plays in tests/data/replays.
fs::path SourceDir() {
    return fs::path(PLAYER_REPLAY_DIR).parent_path().parent_path().parent_path();
}

fs::path BundledGame() {
    return SourceDir() / "build" / "game";
}

// The arguments the stand-in was given, one a line. Asked for its usage, the stand-in
// answers with the built player's, or with the usage given, on standard output.
std::vector<std::string> RunWithStandIn(const TempDir& dir, const std::vector<std::string>& args,
                                        const std::string& usage = "") {
    const fs::path standIn = dir.Path() / "player";
    const std::string help = usage.empty()
                                 ? "exec " + Quote((BuildDir() / "app" / "player").string()) + " --help"
                                 : "printf '%s\\n' " + Quote(usage) + "; exit 0";
    WriteText(standIn, "#!/bin/sh\nif [ \"$1\" = --help ]; then " + help +
                           "; fi\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done\n");
    fs::permissions(standIn, fs::perms::owner_all);
    const cPlayerResult r = RunProgram(SourceDir() / "scripts" / "run.sh", args, dir.Path(),
                                       {"env", "PLAYER_PROGRAM=" + standIn.string(), "bash"});
    EXPECT_EQ(r.nCode, 0) << r.strErr;
    EXPECT_EQ(r.strErr, "");
    std::vector<std::string> given;
    size_t start = 0;
    for (size_t end; (end = r.strOut.find('\n', start)) != std::string::npos; start = end + 1)
        given.push_back(r.strOut.substr(start, end - start));
    return given;
}

struct cUsageOption {
    std::string strName;
    bool bValue = false;
};

// The options the built player's usage names, with whether each takes a value.
std::vector<cUsageOption> PlayerOptions(const TempDir& dir) {
    const cPlayerResult r = RunPlayer({"--help"}, dir.Path());
    EXPECT_EQ(r.nCode, 0) << r.strErr;
    std::vector<cUsageOption> options;
    const std::regex option(R"(\[(--[a-z0-9-]+)( [^\]]+)?\])");
    for (std::sregex_iterator m(r.strOut.begin(), r.strOut.end(), option), end; m != end; ++m)
        options.push_back({(*m)[1], (*m)[2].matched});
    return options;
}

}  // namespace run_command

using namespace run_command;

// An option added to the player is tried here through its usage: one whose value the
// script took for the game folder would play no bundled game, and a switch taken for
// one with a value would swallow the game folder after it.
TEST(RunCommand, EveryOptionOfThePlayerReachesItWithItsValue) {
    TempDir dir;
    const std::vector<cUsageOption> options = PlayerOptions(dir);
    // Both kinds are there to try.
    ASSERT_TRUE(std::any_of(options.begin(), options.end(), [](const cUsageOption& o) { return o.bValue; }));
    ASSERT_TRUE(std::any_of(options.begin(), options.end(), [](const cUsageOption& o) { return !o.bValue; }));
    for (const cUsageOption& o : options) {
        SCOPED_TRACE(o.strName);
        if (o.bValue) {
            EXPECT_EQ(RunWithStandIn(dir, {o.strName, "value"}),
                      (std::vector<std::string>{o.strName, "value", BundledGame().string()}));
        } else {
            const std::string game = dir.Path().string();
            EXPECT_EQ(RunWithStandIn(dir, {o.strName, game}), (std::vector<std::string>{o.strName, game}));
        }
    }
}

// The script knows no option by name: one the usage gains, on a line of its own too,
// takes its value with it.
TEST(RunCommand, TheOptionsWithAValueAreReadFromThePlayersUsage) {
    TempDir dir;
    const std::string usage =
        "usage: player [--colour C] [--quiet]\n              [--depth N] [GAME_FOLDER [FILE]]";
    const std::string bundled = BundledGame().string(), game = dir.Path().string();
    EXPECT_EQ(RunWithStandIn(dir, {"--colour", "red", "--quiet", "--depth", "3"}, usage),
              (std::vector<std::string>{"--colour", "red", "--quiet", "--depth", "3", bundled}));
    EXPECT_EQ(RunWithStandIn(dir, {"--quiet", game}, usage), (std::vector<std::string>{"--quiet", game}));
    // An option the usage does not name goes to the player, which refuses it; the word
    // after it is no value of it.
    EXPECT_EQ(RunWithStandIn(dir, {"--frame", game}, usage), (std::vector<std::string>{"--frame", game}));
}

TEST(RunCommand, TheNamedGameAndStageAreKeptAndTheBundledGameIsTheDefault) {
    TempDir dir;
    const std::string game = (dir.Path() / "game").string();
    fs::create_directories(dir.Path() / "game" / "data" / "stg4");
    WriteText(dir.Path() / "game" / "data" / "stg4" / "w2.stg4_753", "");
    const std::string replay = (dir.Path() / "a.rpl4_753").string();
    WriteText(replay, "");
    const std::string bundled = BundledGame().string();
    struct cCase {
        std::vector<std::string> args, expected;
    };
    const cCase cases[] = {
        {{"--renderer", "d3d32", "--frames", "30"}, {"--renderer", "d3d32", "--frames", "30", bundled}},
        {{"--seed", "-5", "--hash"}, {"--seed", "-5", "--hash", bundled}},
        {{"--seed", "-5", game}, {"--seed", "-5", game}},
        // A stage's name is looked for under the game's data/stg4/.
        {{game, "w1"}, {game, "data/stg4/w1.stg4"}},
        {{game, "w1.stg4"}, {game, "data/stg4/w1.stg4"}},
        {{game, "w2.stg4_753"}, {game, "data/stg4/w2.stg4_753"}},
        {{"--frames", "30", game, "w1", "--hash"}, {"--frames", "30", game, "data/stg4/w1.stg4", "--hash"}},
        // A file that is there goes as it is.
        {{game, replay, "--script", "walk.txt"}, {game, replay, "--script", "walk.txt"}},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(RunWithStandIn(dir, c.args), c.expected);
    }
}

// An option left without its value at the end, or an empty name, reaches the player as
// it is, which names it: the run command adds no game folder for an option to take as
// its value, and the player, refusing the command line, neither plays the current folder
// as its game nor takes an empty name for no file to play.
TEST(RunCommand, AnOptionLackingItsValueOrAnEmptyNameIsLeftForThePlayerToName) {
    TempDir dir;
    const std::string game = dir.Path().string();
    struct cCase {
        std::vector<std::string> args;
        std::string message;
    };
    const cCase cases[] = {
        {{"--frames"}, "player: --frames takes a value"},
        {{"--frames", "30", "--script"}, "player: --script takes a value"},
        {{game, "--seed"}, "player: --seed takes a value"},
        {{""}, "player: an empty name \"\" is no game folder"},
        {{game, ""}, "player: an empty name \"\" is no stage or replay"},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(RunWithStandIn(dir, c.args), c.args);
    }
    // Run from a folder of its own, which a game taken from the current folder would
    // fill with its report log and user data.
    const fs::path work = dir.Path() / "work";
    fs::create_directories(work);
    for (const cCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const cPlayerResult r =
            RunProgram(SourceDir() / "scripts" / "run.sh", c.args, work,
                       {"env", "-C", work.string(),
                        "PLAYER_PROGRAM=" + (BuildDir() / "app" / "player").string(), "bash"});
        EXPECT_EQ(r.nCode, 2);
        EXPECT_NE(r.strErr.find(c.message), std::string::npos) << r.strErr;
    }
    // Nothing was written where the command ran: no report log, no user data.
    EXPECT_EQ(FileNames(work), (std::vector<std::string>{"player.err", "player.out"}));
}
