// shell/checked_access.h
// Bounds-tested element access for every indexed access to the program's vectors and
// lists, and FormatString, which builds their messages. A bad index is logged, the
// main window is asked to close, and the access goes on with a harmless element so
// the frame can finish.
#pragma once

#include <concepts>
#include <cstdint>
#include <iterator>
#include <list>
#include <utility>
#include <string>
#include <vector>

// printf-style formatting into the string through a 5120-byte buffer: at most 5119
// characters are kept.
void FormatString(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Logs "err V[...]" or "err L[...]" to the trace and report logs and posts WM_CLOSE.
void ReportBadVectorIndex(int64_t index, size_t count, size_t elementSize);
void ReportBadListIndex(int64_t index, size_t count, size_t elementSize);

// The stand-in element of a bad access: one per element type, value-initialised
// again at every bad access so a caller's writes never leak into the next one.
template <class T>
T& CheckedFallback() {
    static T s_Fallback{};
    s_Fallback = T{};
    return s_Fallback;
}

template <class T, class A, std::integral I>
T& CheckedAt(std::vector<T, A>& v, I index) {
    if (std::cmp_greater_equal(index, 0) && std::cmp_less(index, v.size()))
        return v[static_cast<size_t>(index)];
    ReportBadVectorIndex(static_cast<int64_t>(index), v.size(), sizeof(T));
    if (!v.empty()) return v[0];
    return CheckedFallback<T>();
}

template <class T, class A, std::integral I>
const T& CheckedAt(const std::vector<T, A>& v, I index) {
    return CheckedAt(const_cast<std::vector<T, A>&>(v), index);
}

// The list form never returns the list's first element on a bad index.
template <class T, class A, std::integral I>
T& CheckedListAt(std::list<T, A>& l, I index) {
    if (std::cmp_greater_equal(index, 0) && std::cmp_less(index, l.size())) {
        return *std::next(l.begin(), static_cast<std::ptrdiff_t>(index));
    }
    ReportBadListIndex(static_cast<int64_t>(index), l.size(), sizeof(T));
    return CheckedFallback<T>();
}

template <class T, class A, std::integral I>
const T& CheckedListAt(const std::list<T, A>& l, I index) {
    return CheckedListAt(const_cast<std::list<T, A>&>(l), index);
}
