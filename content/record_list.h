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

// Reads a list into v, which is emptied first. The elements start as copies of one
// default element: constructed, registered at g_nDataVersion, cleared, then given its
// class defaults by applyDefaults(T&) (the two-argument form leaves it cleared), so a
// field that an older file lacks keeps the class default. False at the first failure,
// with the elements read completely before it kept.
//
// With bInPlace the vector is not emptied: the elements it already holds are read in
// place (fields an older file lacks keep their values), new ones start as the default
// element, and a count that cannot be read leaves the vector as it was.
template <class T, class A, class Defaults>
bool ReadRecordList(std::vector<T, A>& v, FILE* f, Defaults applyDefaults, bool bInPlace = false) {
    int32_t n = 0;
    bool bCounted = RecordReadCount(f, n, kMinRecordImageBytes);
    if (!bInPlace) v.clear();
    if (!bCounted) return false;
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

// Reads in place (see above) with cleared new elements.
template <class T, class A>
bool ReadRecordListInPlace(std::vector<T, A>& v, FILE* f) {
    return ReadRecordList(v, f, [](T&) {}, true);
}

template <class T, class A>
bool WriteRecordList(std::vector<T, A>& v, FILE* f) {
    bool bOk = RecordWriteI32(f, static_cast<int32_t>(v.size()));
    for (T& element : v) bOk = element.Write(f) && bOk;
    return bOk;
}
