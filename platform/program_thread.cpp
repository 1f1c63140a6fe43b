// platform/program_thread.cpp
#include "platform/program_thread.h"

namespace {

// Initial-exec: the fault handler reads it at a fixed place beside the thread pointer,
// nothing allocated on a first access.
thread_local bool t_bProgramThread __attribute__((tls_model("initial-exec"))) = false;

}  // namespace

void MarkProgramThread() {
    t_bProgramThread = true;
}

bool IsProgramThread() {
    return t_bProgramThread;
}
