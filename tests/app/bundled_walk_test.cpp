// tests/app/bundled_walk_test.cpp
// One scripted headless run of the player through the bundled game, on every renderer:
// title, new game, world map, the world-map menu (save into slot 1, auto-save on), back
// to the map, the field course's two parts played to their clears, the map again (saved
// by itself), back to the title, continue from slot 1, back to the title, the challenge's
// first stage played to its clear with its replay saved and the ranking board shown,
// that replay played back from the title, the options each changed, and the exit.
// Each run ends by itself with exit code 0, pictures every scene it enters, and prints
// the same scene and progress hash on every renderer.
// One more run plays the story to its end: from a new game over the field and the cave
// to the castle, whose clear brings the map back, where the story's end starts by itself;
// the end brings the map back once more, and the slot keeps all of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "tests/app/player_process.h"
#include "tests/app/stage_run.h"
#include "tests/support/run_renderers.h"
#include "tests/support/temp_dir.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace bundled_walk_test {

using namespace player_process;

namespace {

// A kept play's file (tests/data/replays): the scripts clear their stages in playstage,
// whose run starts at the stage's first frame; in the walk each follows the 10 frames
// of the fade-out of the scene before, so its play is frame for frame the kept one.
std::string Kept(const std::string& name) {
    return Slurp(fs::path(PLAYER_REPLAY_DIR) / name);
}

// The world-map menu's last row, back to the title: its box opens on "no".
constexpr const char* kMenuToTitle = R"(1 B         # the map's menu
20 -
1 D
3 -
1 D
3 -
1 D
3 -
1 A         # back to the title
3 -
1 U         # "yes"
3 -
1 A
20 -
)";

// An option row of values: edit it, one up, done, down to the next row.
constexpr const char* kOptionUp = R"(1 A
3 -
1 U
3 -
1 A
3 -
1 D
3 -
)";

// Player 1's input, frame by frame (see shell/input_script.h). A/B are decide/cancel
// in the menus; in play R walks and A jumps. Each wait is what the screen needs before
// it takes the next key: a scene's fade-out and the next one's fade-in, the 50 frames
// before a stage's clear takes the decide button.
// From the title to the end of the field: a new game saved into slot 1 with auto-save
// on, the field course's two parts played to their clears; it ends on the map.
std::string ToTheFieldsEnd() {
    return std::string(kSaveIntoSlot1) + R"(1 B         # back to the menu's items
10 -
1 D         # auto-save
5 -
1 A
10 -
1 U         # on
5 -
1 A
10 -
1 B         # back to the map
25 -
1 R
8 -
1 R         # onto the field: its confirmation opens at once
20 -
1 U         # "challenge"
5 -
1 A
10 -
)" + Kept("s01-1.script") +
           R"(30 -
1 A         # the first clear: on to the course's second part
10 -
)" + Kept("s01-2.script") +
           R"(1 A         # the second clear: the map comes back, saved into slot 1
20 -
)";
}

// The pictures ToTheFieldsEnd() takes: the launcher's dialog, then every scene it enters
// at its first frame and as its fade-in ends (the play scene fades in again for the
// course's second part).
// clang-format off
const std::vector<std::string> kToTheFieldsEndPictures = {
    "000_dialog.bmp",                                                  // the launcher
    "001_scene_title.bmp",       "002_scene_title_shown.bmp",
    "003_scene_worldmap.bmp",    "004_scene_worldmap_shown.bmp",       // new game
    "005_scene_mapmenu.bmp",     "006_scene_mapmenu_shown.bmp",        // save, auto-save
    "007_scene_worldmap.bmp",    "008_scene_worldmap_shown.bmp",
    "009_scene_play.bmp",        "010_scene_play_shown.bmp",           // the field, part 1
    "011_scene_play_shown.bmp",                                        // part 2
    "012_scene_worldmap.bmp",    "013_scene_worldmap_shown.bmp"};      // after the course
// clang-format on

// The pictures of a run that starts with ToTheFieldsEnd(), then the ones given.
std::vector<std::string> AfterTheFieldsEnd(const std::vector<std::string>& after) {
    std::vector<std::string> all = kToTheFieldsEndPictures;
    all.insert(all.end(), after.begin(), after.end());
    return all;
}

std::string Walk() {
    return ToTheFieldsEnd() + kMenuToTitle +
           R"(1 D         # continue
3 -
1 A
3 -
1 A         # slot 1: the map as it was saved
20 -
)" + kMenuToTitle +
           R"(1 D         # challenge
3 -
1 A
20 -
1 A         # the first challenge stage
10 -
)" + Kept("c01-1.script") +
           R"(dialog ok   # the replay's proposed name
1 F1        # save the replay
dialog ok   # the name entry keeps the name
1 F3        # enter the ranking: its board
5 -
1 A
20 -
1 A         # leave the clear: the stage select
20 -
1 B         # the title
20 -
1 D
3 -
1 D
3 -
dialog file c01_00.rpl4_753
1 A         # replay: the one just saved
300 -
1 A         # its clear: the playback starts again
100 -
1 Space     # pause
5 -
1 U
3 -
1 A         # quit to the title
20 -
1 D         # options
3 -
1 A
20 -
)" + kOptionUp +
           kOptionUp + kOptionUp + kOptionUp +  // colour 1, music off, volume 8, entry mode 1
           R"(dialog text xyz
dialog ok
1 A         # ranking name
3 -
1 D
3 -
1 A         # back: the options are saved
20 -
1 D
3 -
1 A         # exit
10 -
)";
}

// The renderers the walk runs on (under a sanitizer, many times slower, one of them).
// The bundled game is a full-colour project, so its screen-mode check refuses the
// 8-bit DirectDraw mode (the "invalid screen mode" box): dd8 is not among them.
std::vector<std::string> Renderers() {
    return RunRenderers({"dd16", "dd32", "d3d16", "d3d32"}, 1);
}

// Every scene entered, in order, at its first frame and as its fade-in ends (the play
// scene fades in again for each stage it goes on to), each dialog as it ends, and the
// last frame.
// clang-format off
const std::vector<std::string> kPictures = AfterTheFieldsEnd({
    "014_scene_mapmenu.bmp",     "015_scene_mapmenu_shown.bmp",
    "016_scene_title.bmp",       "017_scene_title_shown.bmp",
    "018_scene_worldmap.bmp",    "019_scene_worldmap_shown.bmp",       // continue
    "020_scene_mapmenu.bmp",     "021_scene_mapmenu_shown.bmp",
    "022_scene_title.bmp",       "023_scene_title_shown.bmp",
    "024_scene_stageselect.bmp", "025_scene_stageselect_shown.bmp",    // challenge
    "026_scene_play.bmp",        "027_scene_play_shown.bmp",           // its first stage
    "028_dialog.bmp",            "029_dialog.bmp",                     // replay saved, name
    "030_scene_stageselect.bmp", "031_scene_stageselect_shown.bmp",
    "032_scene_title.bmp",       "033_scene_title_shown.bmp",
    "034_dialog.bmp",                                                  // the replay chosen
    "035_scene_play.bmp",        "036_scene_play_shown.bmp",           // its playback
    "037_scene_play_shown.bmp",                                        // after its clear
    "038_scene_title.bmp",       "039_scene_title_shown.bmp",
    "040_scene_option.bmp",      "041_scene_option_shown.bmp",
    "042_dialog.bmp",                                                  // the ranking name
    "043_scene_title.bmp",       "044_scene_title_shown.bmp",
    "last.bmp"});
// clang-format on

}  // namespace

TEST(BundledWalk, TheScriptedRouteEndsCleanlyAndHashesAlikeOnEveryRenderer) {
    TempDir dir;
    WriteText(dir.Path() / "walk.txt", Walk());
    // The run ends on the title; no play scene ran its last frame.
    const std::regex hashLine("hash scene=0 progress=[0-9a-f]{16} play=0{16}\n");
    std::string firstLine;
    bool bReplayChecked = false;
    for (const std::string& renderer : Renderers()) {
        SCOPED_TRACE(renderer);
        const fs::path run = dir.Path() / renderer, game = run / "game", pictures = run / "pictures";
        ASSERT_TRUE(CopyBundledGame(game));
        const cPlayerResult r =
            RunPlayer({"--script", (dir.Path() / "walk.txt").string(), "--bmp", pictures.string(), "--hash",
                       "--renderer", renderer, "--seed", "1", game.string()},
                      run);
        EXPECT_EQ(r.nCode, 0) << r.strErr;
        EXPECT_EQ(FileNames(pictures), kPictures);
        const fs::path user = game / "user_data";
        EXPECT_TRUE(fs::is_regular_file(user / "story" / "Story01.dat"));
        EXPECT_TRUE(fs::is_regular_file(user / "challenge" / "Challenge.dat"));
        // The board was entered under the progress record's name.
        const std::vector<stage_run::cRankRow> rows = stage_run::ScoreRows(user / "challenge" / "c01.rkg");
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0], (stage_run::cRankRow{1, 90, "aaa"}));
        // Every option changed by one step, the name typed, all saved as the scene ended.
        const std::vector<uint8_t> options = stage_run::OptionDat(1, "xyz", 1, 0, 8).Data();
        EXPECT_EQ(Slurp(user / "Option.dat"), std::string(options.begin(), options.end()));
        EXPECT_TRUE(std::regex_match(r.strOut, hashLine)) << r.strOut;
        if (firstLine.empty()) firstLine = r.strOut;
        EXPECT_EQ(r.strOut, firstLine);
        // The replay saved at the challenge's clear is the kept play of that stage: played
        // back, it reaches the kept state.
        const fs::path replay = user / "rpl4" / "c01_00.rpl4_753";
        ASSERT_TRUE(fs::is_regular_file(replay));
        if (bReplayChecked) continue;
        bReplayChecked = true;
        const cPlayerResult p = RunPlaystage({game.string(), "--replay", replay.string()}, run);
        ASSERT_EQ(p.nCode, 0) << p.strErr;
        EXPECT_NE(p.strOut.find("state " + Kept("c01-1.hash")), std::string::npos) << p.strOut;
    }
}

namespace {

// The story from a new game to its end: the field as in the walk, then along the road
// to the cave and the castle, each stage played to its clear by its kept play. The
// castle opens by the score total the two areas gave; its clear brings the map back, on
// which the story's end starts by itself, and the end moves on to the map by itself.
std::string Story() {
    const auto steps = [](int n) {
        std::string s;
        for (int k = 0; k < n; ++k) s += "1 R\n8 -\n";
        return s;
    };
    constexpr const char* kChallenge = R"(20 -        # its confirmation opens at once
1 U         # "challenge"
5 -
1 A
10 -
)";
    constexpr const char* kLeaveClear = R"(60 -
1 A         # the clear: the map comes back, saved into slot 1
40 -
)";
    return ToTheFieldsEnd() + steps(7) +  // over the bridge the field's clear opened, to the cave
           kChallenge + Kept("s02-1.script") + kLeaveClear + steps(3) +  // through the wall to the castle
           kChallenge + Kept("s03-1.script") + kLeaveClear + Kept("e01-1.script") +
           R"(1 A         # the end's last line: its clear brings the map back, saved into slot 1
40 -
)";
}

// The values a name has in the dump tool's JSON of a record file, in order: each the
// text after "name": up to the end of its value (a number, or a list in brackets).
std::vector<std::string> DumpedValues(const fs::path& file, const std::string& kind, const std::string& name,
                                      const fs::path& outDir) {
    const cPlayerResult r =
        RunProgram(BuildDir() / "tools" / "datadump" / "datadump", {"--record", kind, file.string()}, outDir);
    EXPECT_EQ(r.nCode, 0) << file << ": " << r.strErr;
    const std::regex value("\"" + name + "\": (\\[[^\\]]*\\]|-?[0-9]+)");
    std::vector<std::string> values;
    for (auto it = std::sregex_iterator(r.strOut.begin(), r.strOut.end(), value);
         it != std::sregex_iterator(); ++it)
        values.push_back((*it)[1].str());
    return values;
}

}  // namespace

TEST(BundledWalk, TheStoryPlaysFromANewGameThroughTheCastleToItsEnd) {
    TempDir dir;
    const fs::path game = dir.Path() / "game", pictures = dir.Path() / "pictures";
    ASSERT_TRUE(CopyBundledGame(game));
    WriteText(dir.Path() / "story.txt", Story());
    const cPlayerResult r =
        RunPlayer({"--script", (dir.Path() / "story.txt").string(), "--bmp", pictures.string(), "--hash",
                   "--renderer", "d3d32", "--seed", "1", game.string()},
                  dir.Path());
    EXPECT_EQ(r.nCode, 0) << r.strErr;
    // The castle's clear leads to the map, the map straight on to the story's end, and
    // the end back to the map.
    // clang-format off
    const std::vector<std::string> scenes = AfterTheFieldsEnd({
        "014_scene_play.bmp",        "015_scene_play_shown.bmp",           // the cave
        "016_scene_worldmap.bmp",    "017_scene_worldmap_shown.bmp",
        "018_scene_play.bmp",        "019_scene_play_shown.bmp",           // the castle
        "020_scene_worldmap.bmp",    "021_scene_worldmap_shown.bmp",
        "022_scene_play.bmp",        "023_scene_play_shown.bmp",           // the story's end
        "024_scene_worldmap.bmp",    "025_scene_worldmap_shown.bmp",
        "last.bmp"});
    // clang-format on
    EXPECT_EQ(FileNames(pictures), scenes);
    EXPECT_TRUE(std::regex_match(r.strOut, std::regex("hash scene=1 progress=[0-9a-f]{16} play=0{16}\n")))
        << r.strOut;

    // Slot 1 was saved as the map came back after the end: all three areas cleared
    // (switches 1 to 3) and the end seen (switch 4), the castle's best score kept, and a
    // score total that opens the castle (the map's only entry that needs one).
    const fs::path slot = game / "user_data" / "story" / "Story01.dat";
    ASSERT_TRUE(fs::is_regular_file(slot));
    const auto dumped = [&](const fs::path& file, const char* kind, const char* name) {
        const std::vector<std::string> values = DumpedValues(file, kind, name, dir.Path());
        EXPECT_FALSE(values.empty()) << name;
        return values;
    };
    const std::vector<std::string> switches = dumped(slot, "cProgressState", "m_vecSwitch");
    ASSERT_FALSE(switches.empty());
    EXPECT_TRUE(std::regex_search(switches[0], std::regex("^\\[-?[0-9]+, 1, 1, 1, 1, 0,"))) << switches[0];
    const std::string dump = RunProgram(BuildDir() / "tools" / "datadump" / "datadump",
                                        {"--record", "cProgressState", slot.string()}, dir.Path())
                                 .strOut;
    EXPECT_TRUE(std::regex_search(
        dump, std::regex(R"("m_nBest": [1-9][0-9]*,\s*"m_strStage": "data\\\\stg4\\\\s03\.")")))
        << dump;
    const std::vector<std::string> total = dumped(slot, "cProgressState", "m_nBestTotal");
    int need = 0;
    for (const std::string& v : dumped(game / "data" / "WorldMap.dat", "cWorldMap", "m_nNeedTotal"))
        need = std::max(need, std::stoi(v));
    EXPECT_GT(need, 0);
    ASSERT_FALSE(total.empty());
    EXPECT_GE(std::stoi(total[0]), need);
}

}  // namespace bundled_walk_test
