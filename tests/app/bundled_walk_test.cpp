// tests/app/bundled_walk_test.cpp
// One scripted headless run of the player through the bundled game, on every renderer:
// title, new game, world map, the world-map menu (save into slot 1, auto-save on), back
// to the map, the field stage played to its clear, on into the stage's second part.
// Each run ends by itself with exit code 0, pictures every scene it enters, saves the
// story slot, and prints the same scene and progress hash on every renderer.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/app/player_process.h"
#include "tests/support/run_renderers.h"
#include "tests/support/temp_dir.h"

using namespace player_process;

namespace {

// Player 1's input, frame by frame (see shell/input_script.h). A/B are decide/cancel
// in the menus; in play R walks and A jumps.
const std::string kWalk = std::string(kSaveIntoSlot1) + R"(1 B         # back to the menu's items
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
80 -
1 R
8 -
1 R         # onto the field: its confirmation opens at once
20 -
1 U         # "challenge"
5 -
1 A
400 R       # the stage: walk right to the star
60 -
1 A         # the clear waits for a key
120 -       # the course's second part starts
)";

// The renderers the walk runs on (under a sanitizer, many times slower, one of them).
// The bundled game is a full-colour project, so its screen-mode check refuses the
// 8-bit DirectDraw mode (the "invalid screen mode" box): dd8 is not among them.
std::vector<std::string> Renderers() { return RunRenderers({"dd16", "dd32", "d3d16", "d3d32"}, 1); }

}  // namespace

TEST(BundledWalk, TheScriptedRouteEndsCleanlyAndHashesAlikeOnEveryRenderer) {
    TempDir dir;
    WriteText(dir.Path() / "walk.txt", kWalk);
    const std::regex hashLine("(hash scene=4 progress=[0-9a-f]{16}) play=([0-9a-f]{16})\n");
    std::string firstLine;
    for (const std::string& renderer : Renderers()) {
        SCOPED_TRACE(renderer);
        const fs::path run = dir.Path() / renderer, game = run / "game", pictures = run / "pictures";
        ASSERT_TRUE(CopyBundledGame(game));
        const cPlayerResult r =
            RunPlayer({"--script", (dir.Path() / "walk.txt").string(), "--bmp", pictures.string(), "--hash",
                       "--renderer", renderer, "--seed", "1", game.string()},
                      run);
        EXPECT_EQ(r.nCode, 0) << r.strErr;
        // Every scene entered, in order, at its first frame and faded in (the play scene
        // fades in again for the stage's second part), then the last frame.
        EXPECT_EQ(FileNames(pictures),
                  (std::vector<std::string>{"000_dialog.bmp", "001_scene_title.bmp", "002_scene_title_shown.bmp",
                                            "003_scene_worldmap.bmp", "004_scene_worldmap_shown.bmp",
                                            "005_scene_mapmenu.bmp", "006_scene_mapmenu_shown.bmp",
                                            "007_scene_worldmap.bmp", "008_scene_worldmap_shown.bmp",
                                            "009_scene_play.bmp", "010_scene_play_shown.bmp",
                                            "011_scene_play_shown.bmp", "last.bmp"}));
        // The menu saved into slot 1.
        EXPECT_TRUE(fs::is_regular_file(game / "user_data" / "story" / "Story01.dat"));
        std::smatch m;
        ASSERT_TRUE(std::regex_match(r.strOut, m, hashLine)) << r.strOut;
        EXPECT_NE(m[2], std::string(16, '0'));
        // The scene, the progress record and the play's logic state agree on every
        // renderer: the recorded attempt takes the given seed, not the clock's.
        if (firstLine.empty()) firstLine = m[0];
        EXPECT_EQ(m[0], firstLine);
    }
}
