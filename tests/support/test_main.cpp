// tests/support/test_main.cpp
// The main of every test executable, and the shared test helpers' code.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/file_system.h"
#include "tests/support/queue_watch.h"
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
    // A mode the test set and did not give back can keep an ordinary user from removing
    // what it made: the test fails, rather than leave its folder behind unseen.
    if (ec) ADD_FAILURE() << "the test's folder " << m_Path << " could not be removed: " << ec.message();
    FlushDirectoryCache();
}

// The sanitizers' options the tests run with (tests/CMakeLists.txt), as "NAME=VALUE";
// ctest sets them in the environment, and a test program started by hand takes them
// from here: the sanitizers ask these functions at the process's start, before main, so
// they read a constant array with no library call and no sanitizer's check (its
// runtime is not ready yet).
#define PLAYER_BEFORE_SANITIZERS __attribute__((no_sanitize("address", "undefined", "thread")))

namespace {

constexpr const char* kSanitizerOptions[] = {PLAYER_SANITIZER_OPTIONS nullptr};

[[maybe_unused]] PLAYER_BEFORE_SANITIZERS const char* SanitizerOptions(const char* lpName) {
    for (const char* const* p = kSanitizerOptions; *p; ++p) {
        const char* a = *p;
        const char* b = lpName;
        while (*b && *a == *b) ++a, ++b;
        if (!*b && *a == '=') return a + 1;
    }
    return "";
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
extern "C" PLAYER_BEFORE_SANITIZERS const char* __asan_default_options() {
    return SanitizerOptions("ASAN_OPTIONS");
}
extern "C" PLAYER_BEFORE_SANITIZERS const char* __lsan_default_options() {
    return SanitizerOptions("LSAN_OPTIONS");
}
extern "C" PLAYER_BEFORE_SANITIZERS const char* __ubsan_default_options() {
    return SanitizerOptions("UBSAN_OPTIONS");
}
#endif
#if defined(__SANITIZE_THREAD__)
extern "C" PLAYER_BEFORE_SANITIZERS const char* __tsan_default_options() {
    return SanitizerOptions("TSAN_OPTIONS");
}
#endif

int main(int argc, char** argv) {
    // The programs the tests start (the player, the tools) take the same options, unless
    // the environment has its own.
    for (const char* const* p = kSanitizerOptions; *p; ++p) {
        const std::string option = *p;
        const size_t equals = option.find('=');
        setenv(option.substr(0, equals).c_str(), option.c_str() + equals + 1, 0);
    }
    // Headless, as ctest runs the tests, when a test program is started by hand: without
    // it, a box of a test in a shell without X would look for a window and end the start,
    // and the sound would look for a card. The tests that want a display ask for one in
    // the environment of the player they start.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    WatchThreadStarts();
    WatchWindowQueue();
    return RUN_ALL_TESTS();
}
