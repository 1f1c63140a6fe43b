// tests/support/window_pump.h
// Runs a job on a worker thread (the game thread's part) while the calling thread
// pumps its messages as the window thread, until the job has finished.
#pragma once

#include <atomic>
#include <thread>
#include <utility>

#include "platform/clock.h"
#include "platform/message_queue.h"
#include "tests/support/wait_limit.h"

template <class Job>
void RunWhilePumping(Job&& job) {
    std::atomic<int> done{0};
    std::thread worker([&] {
        std::forward<Job>(job)();
        done = 1;
    });
    const wait_limit::cHangGuard guard("the end of a job run while the window thread pumps");
    while (!done) {
        MSG m;
        if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&m);
        } else {
            Sleep(1);
        }
    }
    worker.join();
}
