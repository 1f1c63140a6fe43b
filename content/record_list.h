// content/record_list.h
// The stored form of a vector of records: an int32 count, then each element's image.
// Reading builds one default element and copies it, so the count is checked against
// the bytes left before anything is allocated; a failed element and those after it
// are dropped, so the vector never holds a half-read element.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "content/record_file.h"
#include "content/serial_record.h"

// The smallest record image: a field count and a string count.
constexpr int64_t kMinRecordImageBytes = 8;

// applyDefaults(T&) gives the default element its class defaults after Clear.
template <class T, class A, class Defaults>
bool ReadRecordList(std::vector<T, A>& v, FILE* f, Defaults applyDefaults) {
    int32_t n = 0;
    if (!RecordReadI32(f, n)) return false;
    v.clear();
    if (!RecordFileHasRoomFor(f, n, kMinRecordImageBytes)) {
        return RecordReadFail("a list of %d records cannot fit in the %lld bytes left", n,
                              static_cast<long long>(RecordFileBytesLeft(f)));
    }
    {
        T def;
        def.Register(g_nDataVersion);
        def.Clear();
        applyDefaults(def);
        v.resize(static_cast<size_t>(n), def);
    }
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].Read(f)) {
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i), v.end());
            return false;
        }
    }
    return true;
}

template <class T, class A>
bool ReadRecordList(std::vector<T, A>& v, FILE* f) {
    return ReadRecordList(v, f, [](T&) {});
}

template <class T, class A>
bool WriteRecordList(std::vector<T, A>& v, FILE* f) {
    bool bOk = RecordWriteI32(f, static_cast<int32_t>(v.size()));
    for (T& element : v) bOk = element.Write(f) && bOk;
    return bOk;
}
