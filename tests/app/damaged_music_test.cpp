// tests/app/damaged_music_test.cpp
// The bundled game with its option screen's music damaged: the player says in the
// report log which file failed and why, and plays on without it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/player_process.h"
#include "tests/support/temp_dir.h"

using namespace player_process;

// The title's last item opens the option screen, whose music is "bgm\Option.ogg": an
// empty file, then a folder in its place.
TEST(DamagedMusic, AnOggThatCannotBeReadIsLoggedAndTheGameGoesOn) {
    struct Case {
        const char* name;
        bool bFolder;
        const char* line;
    };
    const Case cases[] = {{"an empty file", false, "\r\nOgg bgm\\Option.ogg is empty\r\n"},
                          {"a folder", true, "\r\nOgg bgm\\Option.ogg cannot be read\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path game = dir.Path() / "game", option = game / "bgm" / "Option.ogg";
        ASSERT_TRUE(CopyBundledGame(game));
        fs::remove(option);
        if (c.bFolder)
            fs::create_directory(option);
        else
            WriteText(option, "");
        WriteText(dir.Path() / "walk.txt",
                  "dialog ok\n40 -\n1 D\n3 -\n1 D\n3 -\n1 D\n3 -\n1 D\n3 -\n1 D\n3 -\n1 A\n40 -\n");
        const cPlayerResult run =
            RunPlayer({"--script", (dir.Path() / "walk.txt").string(), "--hash", game.string()}, dir.Path());
        EXPECT_EQ(run.nCode, 0) << run.strErr;
        EXPECT_EQ(run.strOut.rfind("hash scene=5 ", 0), 0u) << run.strOut;  // the option screen
        EXPECT_NE(Slurp(game / "Report_Game.txt").find(c.line), std::string::npos);
    }
}
