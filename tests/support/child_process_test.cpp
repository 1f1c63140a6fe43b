// tests/support/child_process_test.cpp
// The tests' one start of a child: whatever the test process set for its own signals,
// the child starts with none caught, ignored or blocked, leads a group of its own, and
// is listed until it is reaped.
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/wait_limit.h"

namespace child_process_test {

void OnSignal(int) {}

// The line of /proc/<pid>/status that starts with the field's name, without it.
std::string StatusField(const std::string& status, const std::string& name) {
    const size_t at = status.find("\n" + name + ":");
    if (at == std::string::npos) return "(missing)";
    const size_t start = status.find_first_not_of(" \t", at + name.size() + 2);
    return status.substr(start, status.find('\n', start) - start);
}

bool Listed(pid_t pid) {
    return std::any_of(std::begin(child_process::g_Listed), std::end(child_process::g_Listed),
                       [pid](const std::atomic<pid_t>& slot) { return slot.load() == pid; });
}

}  // namespace child_process_test

using namespace child_process_test;

// A handler a test's platform start left, a signal it ignores and one it blocks: the
// child, looked at right after its start (before any exec), has none of them, and its
// group is its own.
TEST(ChildProcess, StartsWithNoSignalCaughtIgnoredOrBlockedAndLeadsItsGroup) {
    struct sigaction handler {
    }, ignore{}, wasTerm{}, wasPipe{};
    handler.sa_handler = OnSignal;
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGTERM, &handler, &wasTerm), 0);
    ASSERT_EQ(sigaction(SIGPIPE, &ignore, &wasPipe), 0);
    sigset_t usr1, wasMask;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &usr1, &wasMask), 0);

    TempDir dir;
    const std::string out = dir.File("status");
    const pid_t pid = child_process::StartChild();
    if (pid == 0) {
        // Only calls that are safe after a fork: the child copies its own status and
        // group to the file.
        const int to = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int from = open("/proc/self/status", O_RDONLY);
        char buffer[4096];
        for (ssize_t n; (n = read(from, buffer, sizeof buffer)) > 0;)
            if (write(to, buffer, static_cast<size_t>(n)) != n) _exit(1);
        char line[32];
        const int n = snprintf(line, sizeof line, "Pgrp:\t%d\n", static_cast<int>(getpgrp()));
        _exit(write(to, line, static_cast<size_t>(n)) == n ? 0 : 1);
    }
    sigaction(SIGTERM, &wasTerm, nullptr);
    sigaction(SIGPIPE, &wasPipe, nullptr);
    pthread_sigmask(SIG_SETMASK, &wasMask, nullptr);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(Listed(pid));
    const int status = wait_limit::WaitForEnd(pid, "the end of a child that copies its status");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(Listed(pid)) << "a reaped child stays listed";

    std::ifstream in(out);
    const std::string text = "\n" + std::string((std::istreambuf_iterator<char>(in)), {});
    for (const char* field : {"SigCgt", "SigIgn", "SigBlk"})
        EXPECT_EQ(StatusField(text, field), "0000000000000000") << field;
    EXPECT_EQ(StatusField(text, "Pgrp"), std::to_string(pid));
}
