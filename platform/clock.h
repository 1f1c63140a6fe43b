// platform/clock.h
// The millisecond clock and the sleep that the frame timing is built on. Times are
// unsigned 32-bit milliseconds that wrap after 49.7 days, so compare them only by
// unsigned difference (TimeReached) or as a subtraction, never with < on raw values.
#pragma once

#include "platform/win_types.h"

// Milliseconds since an arbitrary start, wrapping at 2^32.
DWORD timeGetTime();
// Accepted and ignored: the clock above always has 1 ms resolution.
UINT timeBeginPeriod(UINT uPeriod);
UINT timeEndPeriod(UINT uPeriod);
void Sleep(DWORD dwMilliseconds);

// True when `now` is at or after `deadline`, correct across the 32-bit wrap as long
// as the two are less than 2^31 ms apart.
inline bool TimeReached(DWORD now, DWORD deadline) { return static_cast<int32_t>(now - deadline) >= 0; }

// A wall-clock date and time as the stored files hold it (eight little-endian words;
// wDayOfWeek 0 is Sunday).
struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16);

// The local date and time now.
void GetLocalTime(SYSTEMTIME* lpTime);
