// tests/app/bundled_replay_test.cpp
// The kept plays of the bundled game (tests/data/replays: an input script, the replay
// recorded from it with seed 1 and the logic-state hash the replay reaches): each
// replay, played by playstage on a fresh copy of the game, reaches its kept state on
// every renderer, and its script played with seed 1 for as many frames reaches the
// same logic state; the yard's play keeps timed animations in that state.
// scripts/remake-replays.sh makes the three files again when the game changes on
// purpose.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_renderers.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_limit.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace bundled_replay_test {

namespace {

namespace fs = std::filesystem;

fs::path BuildDir() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}

fs::path ReplayDir() {
    return fs::path(PLAYER_REPLAY_DIR);
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Every play kept in the folder, by its stage name. Under ThreadSanitizer the first
// stands for all: every play runs the same threads (game, window, sound, music), and
// the plays themselves are checked in the other builds.
std::vector<std::string> KeptPlays() {
    std::vector<std::string> plays;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(ReplayDir(), ec))
        if (e.path().extension() == ".script") plays.push_back(e.path().stem().string());
    std::sort(plays.begin(), plays.end());
#if defined(__SANITIZE_THREAD__)
    plays.resize(std::min<size_t>(plays.size(), 1));
#endif
    return plays;
}

// The bundled game is a full-colour game (colour mode 1), so it refuses 8-bit screens
// as any such game does; it plays on every other renderer (under a sanitizer, on one,
// the back end taking turns from play to play).
std::vector<std::string> Renderers(const std::string& play) {
    const std::vector<std::string> plays = KeptPlays();
    const size_t turn = std::find(plays.begin(), plays.end(), play) - plays.begin();
    return RunRenderers({"dd16", "dd32", "d3d16", "d3d32"}, turn);
}

struct cRun {
    int nStatus = -1;
    std::string strOut, strErr;
};

// playstage on the game copy; a run that hangs is ended by the wait limit.
cRun Playstage(const TempDir& dir, const std::string& args) {
    const std::string command = "'" + (BuildDir() / "tools" / "playstage" / "playstage").string() + "' '" +
                                dir.File("game") + "' " + args + " >'" + dir.File("out.txt") + "' 2>'" +
                                dir.File("err.txt") + "'";
    const int nRaw = wait_limit::RunCommand(command);
    return {WIFEXITED(nRaw) ? WEXITSTATUS(nRaw) : -1, Slurp(dir.File("out.txt")), Slurp(dir.File("err.txt"))};
}

// The value of the output line that starts with the key, or "" when there is none.
std::string Line(const std::string& out, const std::string& key) {
    const std::string head = key + " ";
    size_t at = out.rfind("\n" + head);
    at = at == std::string::npos ? (out.rfind(head, 0) == 0 ? 0 : std::string::npos) : at + 1;
    if (at == std::string::npos) return "";
    const size_t start = at + head.size();
    return out.substr(start, out.find('\n', start) - start);
}

// The dumped state without the start banner's counter: a play that is not a playback
// counts it, a playback shows its own banner on the other counter.
std::string LogicText(const std::string& out) {
    const size_t end = out.rfind("\nstate ");
    return std::regex_replace(out.substr(0, end == std::string::npos ? 0 : end + 1),
                              std::regex(" banner2 -?[0-9]+"), "");
}

// The first line where two texts differ, for a message that can be read.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream sa(a), sb(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool bA = static_cast<bool>(std::getline(sa, la));
        const bool bB = static_cast<bool>(std::getline(sb, lb));
        if (!bA && !bB) return "";
        if (!bA || !bB || la != lb)
            return "line " + std::to_string(n) + ":\n  replay: " + la.substr(0, 400) +
                   "\n  script: " + lb.substr(0, 400);
    }
}

// The game as the build made it, without what a player run leaves in it.
void CopyGame(const fs::path& to) {
    const fs::path from = BuildDir() / "game";
    fs::create_directories(to);
    for (const char* part : {"default", "bmp", "wave", "bgm", "System.ini"})
        fs::copy(from / part, to / part, fs::copy_options::recursive);
}

class KeptPlay : public testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(KeptPlay, ReplaysToItsKeptStateOnEveryRendererAndSoDoesItsScript) {
    const std::string play = GetParam();
    std::string kept = Slurp(ReplayDir() / (play + ".hash"));
    kept = kept.substr(0, kept.find_first_of("\r\n"));
    ASSERT_EQ(kept.size(), 16u) << "the play " << play
                                << " has no kept hash (bash scripts/remake-replays.sh)";
    const std::string replay = (ReplayDir() / (play + ".rpl4_753")).string();
    TempDir dir;
    CopyGame(dir.Path() / "game");

    std::string replayLogic, frames;
    for (const std::string& renderer : Renderers(play)) {
        const bool bFirst = replayLogic.empty();
        const cRun run =
            Playstage(dir, "--replay '" + replay + "' --renderer " + renderer + (bFirst ? " --dump" : ""));
        ASSERT_EQ(run.nStatus, 0) << "the play " << play << " on " << renderer << ": " << run.strErr;
        EXPECT_EQ(Line(run.strOut, "state"), kept) << "the play " << play << " on " << renderer;
        if (bFirst) {
            replayLogic = LogicText(run.strOut);
            frames = Line(run.strOut, "frames");
            ASSERT_FALSE(replayLogic.empty()) << play;
        }
        // A playback ends with its last recorded frame on every renderer.
        EXPECT_EQ(Line(run.strOut, "frames"), frames) << "the play " << play << " on " << renderer;
    }

    // The recording property: the script the replay was recorded from, with the same
    // seed and for as many frames, plays to the same logic state.
    const std::string script = (ReplayDir() / (play + ".script")).string();
    const cRun run = Playstage(dir, "default/stg4/" + play + ".stg4_753 --script '" + script +
                                        "' --seed 1 --dump --frames " + frames);
    ASSERT_EQ(run.nStatus, 0) << "the script of " << play << ": " << run.strErr;
    const std::string scriptLogic = LogicText(run.strOut);
    EXPECT_TRUE(scriptLogic == replayLogic) << "the script of " << play << " and its replay part at "
                                            << FirstDifference(replayLogic, scriptLogic);
}

// The yard's acrobats plan animations that lead their commands by several frames,
// one covered by the commands before it and one cut at the flow's start, and carry
// both when the play ends: its kept hash sees the plan and what the plan starts. Like
// the plays, checked outside ThreadSanitizer.
#if !defined(__SANITIZE_THREAD__)
TEST(KeptPlays, OnePlansAnimationsLeadingTheirCommandsAndItsStateShowsThem) {
    const std::string play = "y01-1";
    TempDir dir;
    CopyGame(dir.Path() / "game");
    const cRun run = Playstage(dir, "--replay '" + (ReplayDir() / (play + ".rpl4_753")).string() +
                                        "' --renderer " + Renderers(play).front() + " --dump");
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    bool bCovered = false, bCut = false;
    const std::regex planned("\\(start (-?[0-9]+) anime [0-9]+ skip ([0-9]+) length ([0-9]+) ");
    for (std::sregex_iterator it(run.strOut.begin(), run.strOut.end(), planned), end; it != end; ++it) {
        const int nStart = std::stoi((*it)[1]), nSkip = std::stoi((*it)[2]), nLength = std::stoi((*it)[3]);
        bCovered = bCovered || (nStart > 0 && nSkip == 0 && nLength >= 6);
        bCut = bCut || (nStart == 0 && nSkip > 0 && nLength > 0);
    }
    EXPECT_TRUE(bCovered && bCut) << LogicText(run.strOut);
    EXPECT_TRUE(std::regex_search(run.strOut, std::regex(" effects \\[ \\(timed 1 [^)]*\\) \\(timed 1 ")))
        << LogicText(run.strOut);
}
#endif

INSTANTIATE_TEST_SUITE_P(BundledGame, KeptPlay, testing::ValuesIn(KeptPlays()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace bundled_replay_test
