// tests/app/player_run_test.cpp
// The built player run as a process, headless, in a small fixture project or a copy of
// the bundled game.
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

#include "tests/app/player_process.h"
#include "tests/support/child_process.h"
#include "tests/support/project_fixture.h"
#include "tests/support/special_files.h"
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

// What the run saves at its end and cannot is said with why, and ends the run with 1: a
// frame or picture whose write failed with the write's error (its name a link to a full
// device made in the test's folder), and a run that showed no frame at all (the bundled
// game refuses the dd8 back end) with that, for --save-frame and --bmp's last.bmp
// alike. A run the user ended before its first frame (the launcher cancelled) has no
// last.bmp to lose.
TEST(PlayerRun, WhatCouldNotBeSavedAtTheEndIsSaidWithWhy) {
    TempDir dir;
    const std::filesystem::path game = dir.Path() / "game";
    ASSERT_TRUE(player_process::CopyBundledGame(game));
    // Never the machine's own device: a fault that replaced the picture's file would
    // rename over it.
    const std::string device = dir.File("full.dev");
    const std::string noDevice = MakeOwnCharDevice(device, kFullDevice);
    const std::string linkedFrame = dir.File("frame.bmp"), linkedFolder = dir.File("linked");
    std::filesystem::create_directory(linkedFolder);
    if (noDevice.empty()) {
        std::filesystem::create_symlink(device, linkedFrame);
        std::filesystem::create_symlink(device, linkedFolder + "/last.bmp");
    }
    const std::string cancel = dir.File("cancel.txt");
    player_process::WriteText(cancel, "dialog cancel\n40 -\n");
    const std::string frame = dir.File("dd8.bmp"), pictures = dir.File("dd8"),
                      cancelled = dir.File("cancelled");
    const std::string noFrame = "no frame could be saved to ";
    struct Case {
        std::vector<std::string> args;
        int nCode;
        std::string line;  // said on standard error; "" for none with noFrame
        bool bDevice = false;
    };
    const Case cases[] = {
        {{"--renderer", "dd8", "--save-frame", frame},
         1,
         "player: " + noFrame + frame + ": no frame was shown\n"},
        {{"--renderer", "dd8", "--bmp", pictures},
         1,
         "player: " + noFrame + pictures + "/last.bmp: no frame was shown\n"},
        {{"--frames", "3", "--save-frame", linkedFrame},
         1,
         "player: " + noFrame + linkedFrame + ": No space left on device\n",
         true},
        {{"--frames", "3", "--bmp", linkedFolder},
         1,
         "player: a picture could not be saved to " + linkedFolder + "/last.bmp: No space left on device\n",
         true},
        {{"--script", cancel, "--bmp", cancelled}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2] + " " + c.args[3]);
        if (c.bDevice && !noDevice.empty()) continue;
        std::vector<std::string> args = c.args;
        args.push_back(game.string());
        const player_process::cPlayerResult r = player_process::RunPlayer(args, dir.Path());
        EXPECT_EQ(r.nCode, c.nCode) << r.strErr;
        if (c.line.empty()) {
            EXPECT_EQ(r.strErr.find(noFrame), std::string::npos) << r.strErr;
        } else {
            EXPECT_NE(r.strErr.find(c.line), std::string::npos) << r.strErr;
        }
        if (c.bDevice) {
            EXPECT_TRUE(IsCharDevice(device, kFullDevice)) << "the device was replaced";
        }
    }
    if (!noDevice.empty()) GTEST_SKIP() << "the full device's rows not run: " << noDevice;
}

}  // namespace player_run_test
