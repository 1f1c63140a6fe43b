// platform/program_name.cpp
#include "platform/program_name.h"

#include <atomic>

namespace {

// Read by whichever thread says a line (the audio device's opener among them).
std::atomic<const char*> s_lpProgramName{"player"};

}  // namespace

const char* ProgramName() {
    return s_lpProgramName.load(std::memory_order_acquire);
}

void SetProgramName(const char* lpName) {
    s_lpProgramName.store(lpName, std::memory_order_release);
}
