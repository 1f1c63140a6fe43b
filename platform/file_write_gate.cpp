// platform/file_write_gate.cpp
#include "platform/file_write_gate.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Guards s_nRunning and s_bClosed; s_bStopWaits stays outside it, since a signal handler must not
// take a mutex.
std::mutex s_Mutex;
std::condition_variable s_Changed;
int s_nRunning = 0;
bool s_bClosed = false;
std::atomic<int> s_bStopWaits{0};
static_assert(std::atomic<int>::is_always_lock_free);

}  // namespace

void BeginFileWrite() {
    std::unique_lock<std::mutex> lock(s_Mutex);
    // The gate is tested and the write counted under one hold of the lock, so a closer either sees
    // this write in the count or keeps it waiting here.
    s_Changed.wait(lock, [] { return !s_bClosed; });
    ++s_nRunning;
}

void EndFileWrite() {
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (s_nRunning > 0) --s_nRunning;
    // Wakes all, because writes held at the gate and the closer share this condition.
    s_Changed.notify_all();
}

bool CloseFileWriteGate(DWORD dwMs) {
    // A write whose reader stopped reading would hold the end for the whole wait.
    StopFileWriteWaits();
    std::unique_lock<std::mutex> lock(s_Mutex);
    s_bClosed = true;
    // On a timeout this gives false and the gate stays closed.
    return s_Changed.wait_for(lock, std::chrono::milliseconds(dwMs), [] { return s_nRunning == 0; });
}

void StopFileWriteWaits() {
    s_bStopWaits.store(1);
}

bool FileWriteWaitsStopped() {
    return s_bStopWaits.load() != 0;
}

void OpenFileWriteGateForTests() {
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_bClosed = false;
    s_bStopWaits.store(0);
    s_Changed.notify_all();
}
