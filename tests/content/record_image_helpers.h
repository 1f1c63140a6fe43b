// tests/content/record_image_helpers.h
// Moves one record through a data file: reads a record from a version word and the
// bytes a fixture wrote, or gives the bytes a record writes after the version word.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "content/record_file.h"
#include "content/serial_record.h"
#include "tests/support/byte_writer.h"
#include "tests/support/temp_dir.h"

// Reads r (its own Read, nested parts included) from a file of the given version.
inline bool ReadRecordImage(cSerialRecord& r, int32_t nVersion, const ByteWriter& image) {
    TempDir dir;
    ByteWriter file;
    file.U32(static_cast<uint32_t>(nVersion)).Append(image);
    if (!file.WriteTo(dir.File("r.dat"))) return false;
    FILE* f = RecordFileOpenRead(dir.File("r.dat").c_str());
    if (!f) return false;
    bool bOk = r.Read(f) && RecordFileBytesLeft(f) == 0;
    RecordFileClose(f);
    return bOk;
}

// The bytes r writes at g_nDataVersion, without the file's version word.
inline std::vector<uint8_t> WrittenImage(cSerialRecord& r) {
    TempDir dir;
    if (!r.Save(dir.File("r.dat").c_str())) return {};
    std::ifstream in(dir.File("r.dat"), std::ios::binary);
    std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    return bytes.size() < 4 ? std::vector<uint8_t>{} : std::vector<uint8_t>(bytes.begin() + 4, bytes.end());
}

// A string as the record image stores it: u32 length with the NUL, the bytes, NUL
// (u32 1 alone for the empty string).
inline ByteWriter& StoredString(ByteWriter& w, const std::string& s) {
    if (s.empty()) return w.U32(1);
    return w.U32(static_cast<uint32_t>(s.size() + 1)).Bytes(s).U8(0);
}
