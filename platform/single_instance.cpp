// platform/single_instance.cpp
#include "platform/single_instance.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/inside_folder.h"

namespace {

// Holds the locked descriptor while this process is the player, -1 otherwise; closing it would
// drop the lock.
int s_nLockFd = -1;

int ReadPid(int fd) {
    char buf[32] = {};
    // One byte of the zeroed buffer stays unread, so atoi always finds an end; an empty or
    // unreadable file gives 0.
    const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
    return n > 0 ? std::atoi(buf) : 0;
}

}  // namespace

int SingleInstanceLock(const char* nativePath, int* otherPid) {
    if (otherPid) *otherPid = 0;
    if (s_nLockFd >= 0) return 1;
    // Opened without O_TRUNC, because the lock is not yet won and truncating would wipe the
    // holder's id.
    const int fd = OpenInsideGame(nativePath, O_RDWR | O_CREAT, 0644);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (otherPid) *otherPid = ReadPid(fd);
        close(fd);
        return 0;
    }
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        // The lock holds without the id; a second player then cannot name this one.
    }
    s_nLockFd = fd;
    return 1;
}

bool EndOtherInstance(const char* nativePath, int pid, int timeoutMs) {
    // An id of 0 must not reach kill, which would signal this process's whole group; the wait
    // below still runs.
    if (pid > 0 && pid != getpid()) kill(pid, SIGTERM);
    const DWORD dwStart = timeGetTime();
    for (;;) {
        const int fd = OpenInsideGame(nativePath, O_RDWR);
        if (fd < 0) return true;
        const bool bFree = flock(fd, LOCK_EX | LOCK_NB) == 0;
        close(fd);  // also drops the test lock
        if (bFree) return true;
        // Unsigned subtraction keeps the elapsed time right when the clock wraps.
        if (static_cast<int>(timeGetTime() - dwStart) >= timeoutMs) return false;
        Sleep(1);
    }
}

void SingleInstanceUnlock() {
    if (s_nLockFd < 0) return;
    flock(s_nLockFd, LOCK_UN);
    close(s_nLockFd);
    s_nLockFd = -1;
}
