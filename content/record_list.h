// content/record_list.h
// The stored form of a vector of records: an int32 count, then each element's image.
// The count is checked against the bytes left, and the vector grows as elements are
// read, so a count that claims more than the file holds costs no memory before the
// read fails; a failed element and those after it are dropped, so the vector never
// holds a half-read element.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <type_traits>
#include <vector>

#include "content/record_file.h"
#include "content/serial_record.h"

// The smallest record image: a field count and a string count.
constexpr int64_t kMinRecordImageBytes = 8;

// The capacity a list being read grows to from n elements: a megabyte's worth at
// first, then twice what it holds.
template <class T>
size_t NextRecordListCapacity(size_t n) {
    return std::max<size_t>({16, (size_t{1} << 20) / sizeof(T), n * 2});
}

// While a list is read on this thread: the count it declares and the element its
// unread entries start as. An entry that refers to a later entry of its own list
// (palette inheritance) sees it as it will start, without the list holding it yet.
template <class T, class A>
struct cListBeingRead {
    const std::vector<T, A>* pList = nullptr;
    size_t nCount = 0;
    const T* pDefault = nullptr;
};

template <class T, class A>
cListBeingRead<T, A>& ListBeingRead() {
    static thread_local cListBeingRead<T, A> t_State;
    return t_State;
}

// The length of v as it will be once read (its size when it is not being read).
template <class T, class A>
size_t ListLengthAsRead(const std::vector<T, A>& v) {
    const cListBeingRead<T, A>& state = ListBeingRead<T, A>();
    return state.pList == &v ? state.nCount : v.size();
}

// Entry i (below ListLengthAsRead) of v: an entry not read yet is the default element.
template <class T, class A>
const T& ListEntryAsRead(const std::vector<T, A>& v, size_t i) {
    const cListBeingRead<T, A>& state = ListBeingRead<T, A>();
    return state.pList == &v && i >= v.size() ? *state.pDefault : v[i];
}

namespace record_list_detail {

// The element built by applyDefaults: constructed, registered at g_nDataVersion,
// cleared, then given its class defaults.
template <class T, class Defaults>
void BuildDefault(std::optional<T>& def, Defaults& applyDefaults) {
    def.emplace();
    def->Register(g_nDataVersion);
    def->Clear();
    applyDefaults(*def);
}

// The list read of ReadRecordList after its count n: defaultElement() gives the
// element new entries start as (called once, when the first one is needed).
template <class T, class A, class DefaultElement>
bool ReadElements(std::vector<T, A>& v, FILE* f, int32_t n, DefaultElement defaultElement) {
    const size_t nCount = static_cast<size_t>(n);
    if (v.size() > nCount) v.erase(v.begin() + n, v.end());
    // Most nested lists are empty.
    if (nCount == 0) return true;
    size_t i = 0;
    cListBeingRead<T, A>& state = ListBeingRead<T, A>();
    const cListBeingRead<T, A> outer = state;
    try {
        const T* pDefault = nullptr;
        if (nCount > v.size()) {
            pDefault = &defaultElement();
            state = {&v, nCount, pDefault};
        }
        for (; i < nCount; ++i) {
            if (i == v.size()) {
                if (v.size() == v.capacity())
                    v.reserve(std::min(nCount, NextRecordListCapacity<T>(v.size())));
                v.push_back(*pDefault);
            }
            if (!v[i].Read(f)) break;
        }
        state = outer;
    } catch (const std::bad_alloc&) {
        state = outer;
        RecordReadFail("a list of %d records does not fit in memory", n);
    }
    if (i == nCount) return true;
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(std::min(i, v.size())), v.end());
    return false;
}

}  // namespace record_list_detail

// Reads a list into v, which is emptied first. New elements start as copies of one
// default element, built when the first one is needed: constructed, registered at
// g_nDataVersion, cleared, then given its class defaults by applyDefaults(T&) (the
// two-argument form leaves it cleared), so a field that an older file lacks keeps the
// class default. False at the first failure, with the elements read completely before
// it kept; elements that cannot be allocated fail the read with that reason.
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
    std::optional<T> def;
    return record_list_detail::ReadElements(v, f, n, [&]() -> const T& {
        record_list_detail::BuildDefault(def, applyDefaults);
        return *def;
    });
}

// ReadRecordList (emptied first) for the nested lists read by the thousand in a
// stage: the default element is built once per thread and data version and kept, so
// applyDefaults must be a lambda without captures whose defaults depend on nothing
// else (no settings, no loaded data).
template <class T, class A, class Defaults>
bool ReadRecordListKeptDefault(std::vector<T, A>& v, FILE* f, Defaults applyDefaults) {
    static_assert(std::is_empty_v<Defaults> && std::is_class_v<Defaults>,
                  "the kept default element is made by a lambda without captures");
    int32_t n = 0;
    bool bCounted = RecordReadCount(f, n, kMinRecordImageBytes);
    v.clear();
    if (!bCounted) return false;
    return record_list_detail::ReadElements(v, f, n, [&]() -> const T& {
        struct cKept {
            std::optional<T> def;
            int32_t nVersion = 0;
        };
        static thread_local cKept t_Kept;
        if (!t_Kept.def || t_Kept.nVersion != g_nDataVersion) {
            record_list_detail::BuildDefault(t_Kept.def, applyDefaults);
            t_Kept.nVersion = g_nDataVersion;
        }
        return *t_Kept.def;
    });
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
