// bench/start_time.cpp
// Writes the small fixture project into a fresh folder and runs the built player on it
// headless a few times in each renderer, printing the time from the start to the first
// frame that the player reports.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/project_fixture.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const fs::path player = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "player";
    const fs::path dir = fs::temp_directory_path() / ("player_start_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const int nRuns = argc > 1 ? std::atoi(argv[1]) : 3;
    const char* kRenderers[] = {"Direct3D=1", "Direct3D=0"};
    for (const char* renderer : kRenderers) {
        WriteFixtureProject(dir, std::string(renderer) + "\nWindowMode=1\nShowFps=0\nExit\n");
        for (int i = 0; i < nRuns; ++i) {
            std::printf("%s: ", renderer);
            std::fflush(stdout);
            const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + player.string() +
                                        "' --frames 1 '" + dir.string() +
                                        "' 2>&1 >/dev/null | grep 'first frame'";
            if (std::system(command.c_str()) != 0) std::printf("no frame\n");
        }
    }
    fs::remove_all(dir);
    return 0;
}
