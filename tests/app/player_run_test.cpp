// tests/app/player_run_test.cpp
// The built player run as a process, headless, in a small fixture project.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/project_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_limit.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace player_run_test {

namespace {

std::string PlayerPath() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "player")
        .string();
}

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

int32_t ReadInt(const std::string& s, size_t at) {
    return static_cast<int32_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 |
                                static_cast<uint8_t>(s[at + 2]) << 16 |
                                static_cast<uint8_t>(s[at + 3]) << 24);
}

}  // namespace

TEST(PlayerRun, ClosesAfterItsFramesAndSavesTheLastOne) {
    TempDir dir;
    WriteFixtureProject(dir.Path(), "Direct3D=1\nWindowMode=1\nShowFps=0\nExit\n");
    const std::string bmp = dir.File("last.bmp");
    const std::string command = "'" + PlayerPath() + "' --frames 3 --save-frame '" + bmp + "' '" +
                                dir.Path().string() + "' >/dev/null 2>&1";
    const int raw = wait_limit::RunCommand(command);
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    const std::string report = Slurp(dir.Path() / "Report_Game.txt");
    EXPECT_EQ(report.rfind("App : ver 753\r\nOS : ", 0), 0u);
    // The system report, then the display report of the started library.
    for (const char* line :
         {"\r\nCPU : ", "\r\nMem Total : ", "\r\nHD Free : ", "\r\nMode : Window\r\nBpp : 32\r\n",
          "\r\n---\x83\x66\x83\x6F\x83\x43\x83\x58"
          "0\r\n",
          "\r\nDDI : 9\r\n"})
        EXPECT_NE(report.find(line), std::string::npos) << line;
    const std::string image = Slurp(bmp);
    ASSERT_GE(image.size(), 54u);
    EXPECT_EQ(image.substr(0, 2), "BM");
    EXPECT_EQ(ReadInt(image, 18), 640);
    EXPECT_EQ(ReadInt(image, 22), 480);
    // The stand-in scenes clear the picture to black.
    EXPECT_EQ(image.find_first_not_of('\0', 54), std::string::npos);
    // The window's place is kept for the next start.
    EXPECT_EQ(std::filesystem::file_size(dir.Path() / "user_data" / "Window.dat"), 32u);
}

TEST(PlayerRun, EndsWithCodeZeroOnSigterm) {
    TempDir dir;
    WriteFixtureProject(dir.Path(), "Direct3D=1\nWindowMode=1\nShowFps=0\nExit\n");
    const std::string player = PlayerPath();
    const std::string folder = dir.Path().string();
    const pid_t pid = child_process::StartChild();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(player.c_str(), player.c_str(), folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Running once the graphics library has reported its device, however long that
    // takes a loaded machine.
    const auto report = dir.Path() / "Report_Game.txt";
    ASSERT_TRUE(wait_limit::AwaitWhileRunning(
        pid, [&] { return Slurp(report).find("X8R8G8B8") != std::string::npos; },
        "the graphics library's report of its device", std::chrono::milliseconds(1)));
    ASSERT_NE(Slurp(report).find("X8R8G8B8"), std::string::npos);
    kill(pid, SIGTERM);
    const int status = wait_limit::WaitForEnd(pid, "the player's end after SIGTERM");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace player_run_test
