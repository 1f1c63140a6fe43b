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

#include "content/serial_record.h"
#include "tools/datadump/json_writer.h"

using RecordPtrList = std::vector<std::unique_ptr<cSerialRecord>>;

struct cRecordKind {
    const char* lpszName;
    std::unique_ptr<cSerialRecord> (*pfnMake)();
    // Reads a record list with the class's own list reader.
    bool (*pfnReadList)(FILE* f, RecordPtrList& out);
    // Writes the nested records and lists after the registered members; null for flat records.
    void (*pfnNested)(cJsonWriter& w, const cSerialRecord& r);
};

const cRecordKind* FindRecordKind(std::string_view name);
const std::vector<cRecordKind>& RecordKinds();

// The registered members as keys of the object being written.
void WriteRegisteredMembers(cJsonWriter& w, const cSerialRecord& r);
// The record as one object.
void WriteRecord(cJsonWriter& w, const cRecordKind& kind, const cSerialRecord& r);
