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

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace wait_limit {

// Ten minutes: a sanitized run of a whole stage on two loaded cores takes a few, and a
// limit that a slow machine could reach would decide what it only guards.
inline constexpr std::chrono::minutes kLimit{10};

// For a failure's message: "within 10 minutes".
inline std::string WithinTheLimit() {
    return "within " + std::to_string(kLimit.count()) + " minutes";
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

// Ends a child that a test gave up on, and reaps it. A child that leads a process group
// of its own (a command's shell) is ended with the group: the programs it started too.
inline void KillChild(pid_t pid) {
    kill(getpgid(pid) == pid ? -pid : pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
    }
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
    const bool bCame = WaitUntil([&] {
        got = wait4(pid, &status, WNOHANG, lpUsage);
        return got != 0 && !(got == pid && WIFSTOPPED(status));
    });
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
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        execl("/bin/sh", "sh", "-c", lpCommand, static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) return -1;
    // Here too, so the group is there before any kill, whichever of the two runs first.
    setpgid(pid, pid);
    return WaitForEnd(pid, "the end of the command " + command);
}

// For a wait that cannot be given up, as a thread cannot be stopped (a join, a call that
// blocks): while it lasts, a thread of the guard's own waits beside it; once the limit has
// passed, that thread says what was awaited and ends the test program, with code 1.
class cHangGuard {
public:
    explicit cHangGuard(const std::string& what) {
        const testing::TestInfo* lpTest = testing::UnitTest::GetInstance()->current_test_info();
        const std::string message =
            (lpTest ? std::string(lpTest->test_suite_name()) + "." + lpTest->name() + ": " : std::string()) +
            what + " did not come " + WithinTheLimit() +
            "; the thread that holds it cannot be stopped, so the test program ends here\n";
        m_Thread = std::thread([this, message] {
            std::unique_lock<std::mutex> lock(m_Mutex);
            if (m_Ended.wait_for(lock, kLimit, [this] { return m_bEnded; })) return;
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
