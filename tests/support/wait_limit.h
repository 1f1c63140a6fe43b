// tests/support/wait_limit.h
// The bound on a test's wait for another thread or process to reach a state: far above
// what a loaded machine takes, so it decides nothing; it only keeps a fault that comes
// back from hanging the test until the runner's time-out with no word of what it awaited.
#pragma once

#include <chrono>
#include <string>
#include <thread>

namespace wait_limit {

inline constexpr std::chrono::minutes kLimit{3};

// For a failure's message: "within 3 minutes".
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

}  // namespace wait_limit
