// tests/support/queue_watch.cpp
// A listener looks at the window thread's queue after each test, when the test ran on
// it (the window thread being the test's own).
#include "tests/support/queue_watch.h"

#include <gtest/gtest.h>

#include "platform/message_queue.h"

namespace {

class cQueueListener : public testing::EmptyTestEventListener {
public:
    void OnTestEnd(const testing::TestInfo& info) override {
        if (!IsWindowThread()) return;
        MSG first;
        if (!PeekMessageA(&first, nullptr, 0, 0, PM_NOREMOVE)) return;
        const int nLeft = DiscardQueuedMessages();
        ADD_FAILURE_AT(info.file() ? info.file() : "", info.line())
            << "this test leaves " << nLeft << " message(s) in the window thread's queue, the first 0x"
            << std::hex << first.message << " to window " << first.hwnd << " (wParam 0x" << first.wParam
            << "): what it causes and does not read must be discarded at its end (DiscardQueuedMessages)";
    }
};

}  // namespace

void WatchWindowQueue() {
    testing::UnitTest::GetInstance()->listeners().Append(new cQueueListener);
}

int DiscardQueuedMessages() {
    int n = 0;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ++n;
    return n;
}
