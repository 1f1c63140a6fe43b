// platform/file_write_gate.cpp
#include "platform/file_write_gate.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

std::mutex s_Mutex;
std::condition_variable s_Changed;
int s_nRunning = 0;
bool s_bClosed = false;

}  // namespace

void BeginFileWrite() {
    std::unique_lock<std::mutex> lock(s_Mutex);
    s_Changed.wait(lock, [] { return !s_bClosed; });
    ++s_nRunning;
}

void EndFileWrite() {
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (s_nRunning > 0) --s_nRunning;
    s_Changed.notify_all();
}

bool CloseFileWriteGate(DWORD dwMs) {
    std::unique_lock<std::mutex> lock(s_Mutex);
    s_bClosed = true;
    return s_Changed.wait_for(lock, std::chrono::milliseconds(dwMs), [] { return s_nRunning == 0; });
}

void OpenFileWriteGateForTests() {
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_bClosed = false;
    s_Changed.notify_all();
}
