// tests/support/test_main.cpp
// The main of every test executable, and the shared test helpers' code.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <unistd.h>

#include "platform/file_system.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thread_watch.h"

TempDir::TempDir(bool bMakeCurrent) : m_bMadeCurrent(bMakeCurrent) {
    static std::atomic<int> s_nCounter{0};
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        m_Path = base / ("player_test_" + std::to_string(::getpid()) + "_" + std::to_string(s_nCounter++));
        if (std::filesystem::create_directory(m_Path)) break;
    }
    if (m_bMadeCurrent) {
        m_PrevCurrent = std::filesystem::current_path();
        std::filesystem::current_path(m_Path);
    }
    FlushDirectoryCache();
}

TempDir::~TempDir() {
    if (m_bMadeCurrent) std::filesystem::current_path(m_PrevCurrent);
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
    FlushDirectoryCache();
}

int main(int argc, char** argv) {
    // Headless, as ctest runs the tests, when a test program is started by hand: without
    // it, a box of a test in a shell without X would look for a window and end the start.
    // The tests that want a display ask for one in the environment of the player they start.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    WatchThreadStarts();
    return RUN_ALL_TESTS();
}
