// platform/clock.cpp
// The millisecond clock over the monotonic clock: it never jumps with the wall time.
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

// Serves the Windows-style time calls from the C++ standard library: the steady clock for elapsed
// milliseconds, the system clock for the local date.
DWORD timeGetTime() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Keeps the low 32 bits, so a count of 4294967296 reads as 0 again; this is the wrap that
    // TimeReached allows for.
    return static_cast<DWORD>(static_cast<uint64_t>(ms));
}

UINT timeBeginPeriod(UINT) {
    return 0;
}
UINT timeEndPeriod(UINT) {
    return 0;
}

void Sleep(DWORD dwMilliseconds) {
    // A sleep of zero means giving up the rest of the time slice, so it yields explicitly.
    if (dwMilliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

void GetLocalTime(SYSTEMTIME* lpTime) {
    using namespace std::chrono;
    // One reading feeds both the calendar fields and the milliseconds, so they describe the same
    // moment.
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // tm counts years from 1900 and months from 0, while SYSTEMTIME holds the full year and
    // January as 1.
    lpTime->wYear = static_cast<WORD>(local.tm_year + 1900);
    lpTime->wMonth = static_cast<WORD>(local.tm_mon + 1);
    lpTime->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    lpTime->wDay = static_cast<WORD>(local.tm_mday);
    lpTime->wHour = static_cast<WORD>(local.tm_hour);
    lpTime->wMinute = static_cast<WORD>(local.tm_min);
    lpTime->wSecond = static_cast<WORD>(local.tm_sec % 60);  // a leap second shows as 0
    lpTime->wMilliseconds =
        static_cast<WORD>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
}
