// tests/support/child_process.h
// The one start of a child process for the tests: the child leads a process group of its
// own, so what it starts in turn can be ended with it, and starts its program as a shell
// would, with every signal's default action and none blocked, whatever the test process
// set for itself (a handler a test's platform start left would run in the child until its
// exec, where it is seen as the program's own). Each child stays listed until it is
// reaped, so the hang guard, about to end the test program, can end them first.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>

namespace child_process {

// More than the children one test has at once. Slots rather than a locked list: the hang
// guard's thread reads them while the test's own thread may be anywhere.
inline constexpr int kMaxListed = 64;
inline std::atomic<pid_t> g_Listed[kMaxListed];

inline void List(pid_t pid) {
    for (std::atomic<pid_t>& slot : g_Listed) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, pid)) return;
    }
}

// Before the child is reaped, so its number is never killed once another process may
// hold it.
inline void Unlist(pid_t pid) {
    for (std::atomic<pid_t>& slot : g_Listed) {
        pid_t listed = pid;
        if (slot.compare_exchange_strong(listed, 0)) return;
    }
}

// Kills the child with every process of its group; a child that leads none (not started
// here) alone.
inline void KillGroup(pid_t pid) {
    kill(getpgid(pid) == pid ? -pid : pid, SIGKILL);
}

// Kills the groups of every child started and not yet reaped.
inline void KillListedGroups() {
    for (std::atomic<pid_t>& slot : g_Listed)
        if (const pid_t pid = slot.load(); pid > 0) KillGroup(pid);
}

// fork() for a child that starts a program or stands for one: 0 in the child, whose
// signals are set as above; the child's id in the parent, the child listed; -1 when no
// child could be made.
inline pid_t StartChild() {
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        for (int sig = 1; sig < NSIG; ++sig)
            if (sig != SIGKILL && sig != SIGSTOP) sigaction(sig, &byDefault, nullptr);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        return 0;
    }
    if (pid < 0) return -1;
    // Here too, so the group is there before any kill, whichever of the two runs first.
    setpgid(pid, pid);
    List(pid);
    return pid;
}

}  // namespace child_process
