// bench/start_time.cpp
// Runs the built player headless a few times on two games and prints the time from
// the start to the first frame that the player reports: the small fixture project
// (no music) in each renderer, and the bundled game, whose title plays MIDI music
// through the General MIDI sound font when one is installed. The bundled game's figure
// is printed beside its aim.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/midi_synth.h"
#include "tests/support/project_fixture.h"

namespace {

constexpr int kAimMs = 1000;

// The milliseconds the player reports for its first frame; -1 without a frame.
int FirstFrameMs(const std::filesystem::path& player, const std::filesystem::path& game) {
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + player.string() +
                                "' --frames 1 '" + game.string() + "' 2>&1 >/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    int ms = -1;
    char line[512];
    while (std::fgets(line, sizeof line, p))
        if (const char* at = std::strstr(line, "first frame after ")) ms = std::atoi(at + 18);
    pclose(p);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const fs::path build = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
    const fs::path player = build / "app" / "player";
    const fs::path dir = fs::temp_directory_path() / ("player_start_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const int nRuns = argc > 1 ? std::atoi(argv[1]) : 3;
    const char* kRenderers[] = {"Direct3D=1", "Direct3D=0"};
    for (const char* renderer : kRenderers) {
        WriteFixtureProject(dir / "fixture", std::string(renderer) + "\nWindowMode=1\nShowFps=0\nExit\n");
        for (int i = 0; i < nRuns; ++i)
            std::printf("fixture, %s: first frame after %d ms\n", renderer, FirstFrameMs(player, dir / "fixture"));
    }

    // The player writes its working folders into the game: it runs on a copy.
    const fs::path bundled = build / "game";
    if (!fs::exists(bundled / "System.ini")) {
        std::printf("bundled game: not built (%s)\n", bundled.c_str());
    } else {
        const std::string soundFont = FindSoundFont();
        std::printf("bundled game, sound font %s:\n", soundFont.empty() ? "(none: MIDI is silent)" : soundFont.c_str());
        std::vector<int> times;
        for (int i = 0; i < nRuns; ++i) {
            fs::remove_all(dir / "bundled");
            fs::copy(bundled, dir / "bundled", fs::copy_options::recursive);
            times.push_back(FirstFrameMs(player, dir / "bundled"));
            std::printf("  first frame after %d ms\n", times.back());
        }
        std::sort(times.begin(), times.end());
        const int median = times[times.size() / 2];
        std::printf("bundled game: median first frame after %d ms (aim <= %d ms: %s)\n", median, kAimMs,
                    median >= 0 && median <= kAimMs ? "met" : "missed");
    }
    fs::remove_all(dir);
    return 0;
}
