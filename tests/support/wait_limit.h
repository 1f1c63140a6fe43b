// tests/support/wait_limit.h
// The bound on a test's wait for another thread or process to reach a state: far above
// what a loaded machine takes, so it decides nothing; it only keeps a fault that comes
// back from hanging the test until the runner's time-out with no word of what it awaited.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "tests/support/child_process.h"

namespace wait_limit {

// Ten minutes: a sanitized run of a whole stage on two loaded cores takes a few, and a
// limit that a slow machine could reach would decide what it only guards.
inline constexpr std::chrono::minutes kLimit{10};

// For a failure's message: "within 10 minutes" (a shorter limit, given to test the
// support itself, in milliseconds).
inline std::string WithinTheLimit(std::chrono::steady_clock::duration limit = kLimit) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(limit).count();
    return "within " +
           (ms % 60000 == 0 ? std::to_string(ms / 60000) + " minutes" : std::to_string(ms) + " ms");
}

class cDeadline {
public:
    cDeadline() : m_End(std::chrono::steady_clock::now() + kLimit) {}
    bool Passed() const { return std::chrono::steady_clock::now() >= m_End; }

private:
    std::chrono::steady_clock::time_point m_End;
};

// Asks done() every interval until it holds (true) or the limit has passed (false).
template <class Done>
bool WaitUntil(Done&& done, std::chrono::steady_clock::duration interval = std::chrono::milliseconds(10)) {
    const cDeadline deadline;
    while (!done()) {
        if (deadline.Passed()) return false;
        std::this_thread::sleep_for(interval);
    }
    return true;
}

// Whether the child has ended, looked at without reaping it (the wait for its end
// that follows still gets its status).
inline bool ProcessEnded(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

// Reaps the child once it has ended (waiting for that when bWait), its raw status in
// status: its id then, 0 while it runs, -1 when it is no child of this process. It leaves
// the list of children before it is reaped; the stops of a thread traced through ptrace
// are no end.
inline pid_t ReapIfEnded(pid_t pid, int& status, bool bWait = false, rusage* lpUsage = nullptr) {
    siginfo_t info{};
    const int options = WEXITED | WNOWAIT | (bWait ? 0 : WNOHANG);
    int looked = 0;
    while ((looked = waitid(P_PID, static_cast<id_t>(pid), &info, options)) != 0 && errno == EINTR) {
    }
    if (looked != 0) return -1;
    if (info.si_pid != pid) return 0;
    child_process::Unlist(pid);
    pid_t got = 0;
    while (((got = wait4(pid, &status, 0, lpUsage)) == pid && WIFSTOPPED(status)) ||
           (got < 0 && errno == EINTR)) {
    }
    return got;
}

// Ends a child that a test gave up on, with every process of its group (those it
// started), and reaps it.
inline void KillChild(pid_t pid) {
    child_process::KillGroup(pid);
    int status = 0;
    ReapIfEnded(pid, status, true);
}

// What a wait for a child does when the limit has passed: the child is killed, and the
// test fails saying what was awaited.
inline void GiveUpOn(pid_t pid, const std::string& what) {
    KillChild(pid);
    ADD_FAILURE() << what << " did not come " << WithinTheLimit() << "; the child was killed";
}

// The child's raw status, however long a loaded machine takes it to end (the stops of a
// thread traced through ptrace are no end), with its resource use when asked; -1 when it
// cannot be waited for, or when it was given up on.
inline int WaitForEnd(pid_t pid, const std::string& what, rusage* lpUsage = nullptr) {
    int status = 0;
    pid_t got = 0;
    const bool bCame = WaitUntil([&] { return (got = ReapIfEnded(pid, status, false, lpUsage)) != 0; });
    if (bCame) return got == pid ? status : -1;
    GiveUpOn(pid, what);
    return -1;
}

// Waits until done() holds or the child has ended (left to the wait for its end), asking
// every interval. False when neither came within the limit: the child was given up on.
template <class Done>
bool AwaitWhileRunning(pid_t pid, Done&& done, const std::string& what,
                       std::chrono::steady_clock::duration interval = std::chrono::milliseconds(10)) {
    if (WaitUntil([&] { return done() || ProcessEnded(pid); }, interval)) return true;
    GiveUpOn(pid, what);
    return false;
}

// The answer to "go on?" for a wait that asks it between its own looks (a read that
// calls back): yes while the child runs, within the limit; once the limit has passed, the
// child is given up on and the answer stays no.
class cWhileRunning {
public:
    cWhileRunning(pid_t pid, std::string what) : m_Pid(pid), m_strWhat(std::move(what)) {}
    bool operator()() {
        if (m_bGivenUp || ProcessEnded(m_Pid)) return false;
        if (!m_Deadline.Passed()) return true;
        GiveUpOn(m_Pid, m_strWhat);
        m_bGivenUp = true;
        return false;
    }

private:
    pid_t m_Pid;
    std::string m_strWhat;
    cDeadline m_Deadline;
    bool m_bGivenUp = false;
};

// Runs a shell command as std::system does and gives its raw status, however long a
// loaded machine takes; -1 when it cannot be run. The shell leads a process group of its
// own, so a command not ended within the limit is killed with every program it started
// (one that makes a group of its own, as timeout does, would escape: the limit stands in
// for it), and the test fails naming the command.
inline int RunCommand(const std::string& command) {
    const char* lpCommand = command.c_str();
    const pid_t pid = child_process::StartChild();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", lpCommand, static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) return -1;
    return WaitForEnd(pid, "the end of the command " + command);
}

// For a wait that cannot be given up, as a thread cannot be stopped (a join, a call that
// blocks): while it lasts, a thread of the guard's own waits beside it; once the limit has
// passed (the shared one; a shorter one only to test the guard itself), that thread kills
// the groups of the children the tests started and have not reaped, which would outlive
// the program, says what was awaited and ends the test program, with code 1.
class cHangGuard {
public:
    explicit cHangGuard(const std::string& what, std::chrono::steady_clock::duration limit = kLimit) {
        const testing::TestInfo* lpTest = testing::UnitTest::GetInstance()->current_test_info();
        const std::string message =
            (lpTest ? std::string(lpTest->test_suite_name()) + "." + lpTest->name() + ": " : std::string()) +
            what + " did not come " + WithinTheLimit(limit) +
            "; the thread that holds it cannot be stopped, so the test program ends here\n";
        m_Thread = std::thread([this, message, limit] {
            std::unique_lock<std::mutex> lock(m_Mutex);
            if (m_Ended.wait_for(lock, limit, [this] { return m_bEnded; })) return;
            child_process::KillListedGroups();
            std::fputs(message.c_str(), stderr);
            std::fflush(stderr);
            std::_Exit(1);
        });
    }
    ~cHangGuard() {
        {
            const std::lock_guard<std::mutex> lock(m_Mutex);
            m_bEnded = true;
        }
        m_Ended.notify_one();
        m_Thread.join();
    }
    cHangGuard(const cHangGuard&) = delete;
    cHangGuard& operator=(const cHangGuard&) = delete;

private:
    std::mutex m_Mutex;
    std::condition_variable m_Ended;
    bool m_bEnded = false;
    std::thread m_Thread;
};

}  // namespace wait_limit
