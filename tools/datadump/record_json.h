// tools/datadump/record_json.h
// Records as JSON: the registered members under their own names in registration
// order, a count above 1 as an array, strings converted from CP932, then the nested
// records and lists of the class under their member names. The table of record
// classes grows with every file kind the tool learns.
#pragma once

#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "content/record_list.h"
#include "content/serial_record.h"
#include "tools/datadump/json_writer.h"

using RecordPtrList = std::vector<std::unique_ptr<cSerialRecord>>;
// Writes the nested records and lists of a class after its registered members.
using NestedWriter = void (*)(cJsonWriter& w, const cSerialRecord& r);

struct cRecordKind {
    const char* lpszName;
    std::unique_ptr<cSerialRecord> (*pfnMake)();
    // Reads a record list with the class's own list reader.
    bool (*pfnReadList)(FILE* f, RecordPtrList& out);
    // Null for flat records.
    NestedWriter pfnNested;
};

template <class T>
bool ReadListOf(std::vector<T>& v, FILE* f) {
    return ReadRecordList(v, f);
}

// The kind of record class T; Reader: the class's own list reader.
template <class T, bool (*Reader)(std::vector<T>&, FILE*) = ReadListOf<T>>
cRecordKind RecordKindOf(const char* name, NestedWriter pfnNested = nullptr) {
    return cRecordKind{name, [] { return std::unique_ptr<cSerialRecord>(new T()); },
                       [](FILE* f, RecordPtrList& out) {
                           std::vector<T> v;
                           bool bOk = Reader(v, f);
                           for (T& r : v) out.push_back(std::make_unique<T>(std::move(r)));
                           return bOk;
                       },
                       pfnNested};
}

const cRecordKind* FindRecordKind(std::string_view name);

// A project file read before the one shown (databases, common palette) was refused:
// prints the file shown, what failed and the reader's line, and gives exit status 1.
int RefusedProjectFile(const char* path, const char* lpszWhat);
const std::vector<cRecordKind>& RecordKinds();

// The registered members as keys of the object being written.
void WriteRegisteredMembers(cJsonWriter& w, const cSerialRecord& r);
// One record as an object: its registered members, then its nested parts (pfnNested
// may be null).
void WriteRecordObject(cJsonWriter& w, const cSerialRecord& r, NestedWriter pfnNested);
void WriteRecord(cJsonWriter& w, const cRecordKind& kind, const cSerialRecord& r);

// A nested record or list under its member name, for the NestedWriter of its owner.
void WriteNestedRecord(cJsonWriter& w, const char* lpszName, const cSerialRecord& r,
                       NestedWriter pfnNested = nullptr);
template <class T>
void WriteNestedList(cJsonWriter& w, const char* lpszName, const std::vector<T>& v,
                     NestedWriter pfnNested = nullptr) {
    w.Key(lpszName);
    w.BeginArray();
    for (const T& r : v) WriteRecordObject(w, r, pfnNested);
    w.EndArray();
}
