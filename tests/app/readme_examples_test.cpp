// tests/app/readme_examples_test.cpp
// The README's examples run as it writes them, read from README.md itself so that the
// test follows the text: the input script of "Input scripts" with the run command given
// there saves a replay and leaves no answer over, headless and, on a first start with
// the answer the README says it needs, in a window; the playstage command of "Playing
// one stage headless" plays to its end. Each runs from a folder laid out as the
// repository is, holding a fresh copy of the bundled game as build/game. The working
// folders "What it writes" names are those a start makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "tests/app/player_process.h"
#include "tests/app/virtual_screen.h"
#include "tests/support/temp_dir.h"

using namespace player_process;

namespace readme_examples {

fs::path RepositoryDir() {
    return fs::path(PLAYER_REPLAY_DIR).parent_path().parent_path().parent_path();
}

// The lines of the README's section under the heading, up to the next heading.
std::vector<std::string> Section(const std::string& heading) {
    std::istringstream readme(Slurp(RepositoryDir() / "README.md"));
    std::vector<std::string> lines;
    bool bIn = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("#", 0) == 0) {
            if (bIn) break;
            bIn = line == heading;
            continue;
        }
        if (bIn) lines.push_back(line);
    }
    return lines;
}

// The section's code lines (indented by four blanks), without the indent: those of the
// first block that holds a line starting with the word, or the one line that does.
std::vector<std::string> CodeBlock(const std::vector<std::string>& section, const std::string& word) {
    std::vector<std::string> block;
    bool bFound = false;
    for (const std::string& line : section) {
        if (line.rfind("    ", 0) == 0) {
            block.push_back(line.substr(4));
            bFound = bFound || block.back().rfind(word, 0) == 0;
        } else if (!line.empty()) {
            if (bFound) break;
            block.clear();
        }
    }
    return bFound ? block : std::vector<std::string>{};
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// A folder laid out as the repository is for the README's commands: build/game a fresh
// copy of the bundled game (no data\ yet), the other folders named linked to the real ones.
void LayOut(const fs::path& root, const std::vector<std::pair<std::string, fs::path>>& links) {
    ASSERT_TRUE(CopyBundledGame(root / "build" / "game"));
    for (const auto& [name, target] : links) {
        fs::create_directories((root / name).parent_path());
        fs::create_directory_symlink(target, root / name);
    }
}

}  // namespace readme_examples

using namespace readme_examples;

TEST(ReadmeExamples, TheInputScriptSavesTheReplayWithNoAnswerLeftOver) {
    const std::vector<std::string> section = Section("### Input scripts");
    const std::vector<std::string> script = CodeBlock(section, "dialog");
    const std::vector<std::string> command = CodeBlock(section, "bash scripts/run.sh");
    ASSERT_FALSE(script.empty());
    ASSERT_EQ(command.size(), 1u);
    const std::vector<std::string> words = Words(command[0]);
    const auto named = std::find(words.begin(), words.end(), "--script");
    ASSERT_TRUE(words.size() > 2 && named != words.end() && named + 1 != words.end()) << command[0];
    std::string text;
    for (const std::string& line : script) text += line + "\n";
    for (const bool bWindow : {false, true}) {
        SCOPED_TRACE(bWindow ? "a first start in a window" : "headless");
        virtual_screen::cVirtualScreen screen;
        TempDir dir;
        std::vector<std::string> launcher = {"env", "-C", dir.Path().string(),
                                             "PLAYER_PROGRAM=" + (BuildDir() / "app" / "player").string()};
        if (bWindow) {
            if (!virtual_screen::OnPath("Xvfb")) {
                std::fprintf(stderr, "Xvfb is missing: the window case is skipped\n");
                continue;
            }
            ASSERT_TRUE(screen.Start(800, 600)) << "Xvfb did not start";
            launcher.insert(launcher.end(), {"DISPLAY=" + screen.Display(), "SDL_VIDEODRIVER=x11",
                                             "SDL_RENDER_DRIVER=software", "ASAN_OPTIONS=detect_leaks=0"});
        }
        launcher.push_back(words[0]);
        LayOut(dir.Path(), {{"scripts", RepositoryDir() / "scripts"}});
        // In a window the first start's question takes an answer of its own, at the top.
        WriteText(dir.Path() / *(named + 1), (bWindow ? "dialog ok\n" : "") + text);
        const cPlayerResult r = RunProgram(words[1], std::vector<std::string>(words.begin() + 2, words.end()),
                                           dir.Path(), launcher);
        EXPECT_EQ(r.nCode, 0) << r.strErr;
        const std::vector<std::string> replays =
            FileNames(dir.Path() / "build" / "game" / "user_data" / "rpl4");
        ASSERT_EQ(replays.size(), 1u) << r.strErr;
        EXPECT_TRUE(replays[0].ends_with(".rpl4_753")) << replays[0];
        EXPECT_EQ(r.strErr.find("went unused"), std::string::npos) << r.strErr;
    }
}

TEST(ReadmeExamples, ThePlaystageCommandPlaysTheStageToItsEnd) {
    const std::vector<std::string> command =
        CodeBlock(Section("## Playing one stage headless"), "build/tools/playstage/playstage");
    ASSERT_EQ(command.size(), 1u);
    const std::vector<std::string> words = Words(command[0]);
    TempDir dir;
    LayOut(dir.Path(), {{"build/tools", BuildDir() / "tools"}, {"tests", RepositoryDir() / "tests"}});
    const cPlayerResult r = RunProgram(words[0], std::vector<std::string>(words.begin() + 1, words.end()),
                                       dir.Path(), {"env", "-C", dir.Path().string()});
    EXPECT_EQ(r.nCode, 0) << r.strErr;
    EXPECT_NE(r.strOut.find("state "), std::string::npos) << r.strOut;
    EXPECT_NE(r.strOut.find("\nframes "), std::string::npos) << r.strOut;
}

// The working folders "What it writes" names, as paths: each group of the list after
// "missing:" (groups end with ";") is "`PARENT/` with `CHILD/`, ..." or top-level folders
// alone.
std::vector<std::string> NamedWorkFolders() {
    std::string text;
    for (const std::string& line : Section("### What it writes")) text += line + " ";
    const size_t start = text.find("missing:"), end = text.find(". ", start);
    if (start == std::string::npos || end == std::string::npos) return {};
    std::vector<std::string> folders;
    std::istringstream groups(text.substr(start + 8, end - start - 8));
    for (std::string group; std::getline(groups, group, ';');) {
        std::vector<std::string> names;
        for (size_t at = group.find('`'); at != std::string::npos; at = group.find('`', at + 1)) {
            const size_t close = group.find('`', at + 1);
            names.push_back(group.substr(at + 1, close - at - 2));  // without the last "/"
            at = close;
        }
        const bool bParent = group.find(" with ") != std::string::npos;
        for (size_t i = 0; i < names.size(); ++i)
            folders.push_back(bParent && i > 0 ? names[0] + "/" + names[i] : names[i]);
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

// A start makes the working folders the README names, and no other: in a folder that
// holds only an empty data/ (the start then ends, as no database is there).
TEST(ReadmeExamples, AStartMakesTheWorkingFoldersWhatItWritesNames) {
    const std::vector<std::string> named = NamedWorkFolders();
    ASSERT_GT(named.size(), 5u);
    TempDir dir;
    const fs::path game = dir.Path() / "game";
    fs::create_directories(game / "data");
    RunPlayer({"--frames", "3", game.string()}, dir.Path());
    std::vector<std::string> made;
    for (const auto& e : fs::recursive_directory_iterator(game))
        if (e.is_directory()) made.push_back(fs::relative(e.path(), game).string());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, named);
}
