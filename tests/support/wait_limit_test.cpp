// tests/support/wait_limit_test.cpp
// What the wait limit ends: a child given up on, with the processes it started, and,
// when the hang guard ends the test program, the children the tests started and have not
// reaped, with theirs.
#include "tests/support/wait_limit.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace wait_limit_test {

// A shell that starts a sleeper of its own, sleeping far past the wait limit, and waits
// for it; once both run, it writes its own id and the sleeper's to the file named as its
// $0. Neither holds the test's output or any other of its files open: a death test reads
// its child's output and its pipe to their end.
pid_t StartShellWithASleeper(const std::string& file) {
    const pid_t pid = child_process::StartChild();
    if (pid == 0) {
        close_range(3, ~0U, 0);
        execl("/bin/sh", "sh", "-c",
              "exec >/dev/null 2>&1; sleep 86400 & echo $$ $! >\"$0.part\" && mv \"$0.part\" \"$0\"; wait",
              file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// The shell's id and its sleeper's, once the shell wrote them; none before.
std::vector<pid_t> ReadIds(const std::string& file) {
    std::ifstream in(file);
    pid_t shell = 0, sleeper = 0;
    if (!(in >> shell >> sleeper)) return {};
    return {shell, sleeper};
}

// No process of that id runs: none is there, or one that ended waits to be reaped by
// whoever took it over.
bool Ended(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return true;
    const size_t name = stat.rfind(')');
    return name != std::string::npos && name + 2 < stat.size() &&
           (stat[name + 2] == 'Z' || stat[name + 2] == 'X');
}

// Each process ends, however long a loaded machine takes to deliver the kill; one that
// does not is killed here, the test failing.
void ExpectEnded(const std::vector<pid_t>& ids) {
    for (const pid_t id : ids) {
        if (wait_limit::WaitUntil([id] { return Ended(id); })) continue;
        ADD_FAILURE() << "process " << id << " still runs " << wait_limit::WithinTheLimit() << " on";
        kill(id, SIGKILL);
    }
}

}  // namespace wait_limit_test

using namespace wait_limit_test;

// What a wait for a child does when the limit has passed: the test fails naming what was
// awaited, and the child is killed and reaped with the sleeper it started.
TEST(WaitLimit, AChildGivenUpOnIsEndedWithWhatItStarted) {
    TempDir dir;
    const std::string file = dir.File("ids");
    // A local of static storage: the failure's check takes no other.
    static pid_t s_nShell;
    s_nShell = StartShellWithASleeper(file);
    ASSERT_GT(s_nShell, 0);
    std::vector<pid_t> ids;
    ASSERT_TRUE(wait_limit::AwaitWhileRunning(
        s_nShell, [&] { return !(ids = ReadIds(file)).empty(); }, "the shell's sleeper"));
    ASSERT_EQ(ids.size(), 2u) << "the shell ended first";
    EXPECT_EQ(ids[0], s_nShell);
    EXPECT_NONFATAL_FAILURE(wait_limit::GiveUpOn(s_nShell, "the shell's end"),
                            "the shell's end did not come within 10 minutes; the child was killed");
    int status = 0;
    EXPECT_EQ(waitpid(s_nShell, &status, WNOHANG), -1) << "the shell was left unreaped";
    ExpectEnded({ids[1]});
}

// The guard, its limit passed, kills the group of a child started and not reaped (a
// shell, and the sleeper it started) before it ends the program; the program's end alone
// would leave them running.
TEST(HangGuard, EndsTheChildrenNotReapedWithWhatTheyStartedBeforeTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death test runs in a process this one starts: the file is named by this one's id.
    const auto idsFile = [](pid_t testProcess) {
        return (std::filesystem::temp_directory_path() / ("hang_guard_test_" + std::to_string(testProcess)))
            .string();
    };
    const std::string file = idsFile(getpid());
    std::remove(file.c_str());
    EXPECT_EXIT(
        {
            const std::string given = idsFile(getppid());
            const pid_t shell = StartShellWithASleeper(given);
            if (shell < 0 || !wait_limit::WaitUntil([&] { return !ReadIds(given).empty(); })) std::_Exit(2);
            const wait_limit::cHangGuard guard("a wait that never ends", std::chrono::milliseconds(1));
            for (;;) pause();
        },
        testing::ExitedWithCode(1), "a wait that never ends did not come within 1 ms");
    const std::vector<pid_t> ids = ReadIds(file);
    std::remove(file.c_str());
    ASSERT_EQ(ids.size(), 2u);
    ExpectEnded(ids);
}
