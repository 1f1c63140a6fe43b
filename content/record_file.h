// content/record_file.h
// Data files in the record format: a u32 version word, then the content. Reading
// goes through the file's own buffer (the FILE* is the handle: only these functions
// read a file opened by RecordFileOpenRead), bounds every count and length by the
// bytes left in the file and keeps the first reason a read failed; writing goes to a temporary file in the
// same folder that replaces the target only once everything was written and closed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Opens a program path with "rb" and reads its version word into g_nFileVersion;
// null (g_nFileVersion unchanged) when there is no such file or no version word. A
// null or empty path is opened as "err". Clears the kept read failure. The file's size
// is kept for the bound checks until RecordFileClose, which must close it.
FILE* RecordFileOpenRead(const char* path);
// The same for a native path, opened as it is (tools given paths on their command line).
FILE* RecordFileOpenReadNative(const std::string& nativePath);
// Opens a temporary file beside the target and writes g_nDataVersion; null on failure.
FILE* RecordFileOpenWrite(const char* path);
// Closes a file of either kind (nothing for null). A file opened for writing replaces
// its target only when every write, the flush and the close succeeded; false otherwise,
// the temporary file then removed and the target untouched.
bool RecordFileClose(FILE* f);
// Closes a file opened for writing without touching its target.
void RecordFileDiscard(FILE* f);

// Bytes between the read position and the end of the file (its size when opened).
int64_t RecordFileBytesLeft(FILE* f);
// Moves the read position nBack bytes before the end; false when the file is shorter.
bool RecordFileSeekFromEnd(FILE* f, int64_t nBack);
// True when n items of at least nItemBytes bytes each can still be in the file.
bool RecordFileHasRoomFor(FILE* f, int64_t n, int64_t nItemBytes);

// Reads an int32 count of items that take at least nItemBytes each in the file; false
// (the reason kept) when the count is negative or more than the bytes left can hold.
bool RecordReadCount(FILE* f, int32_t& n, int64_t nItemBytes);

// Exact reads; a short read records "the file ends early" and gives false.
bool RecordReadBytes(FILE* f, void* p, size_t n);
bool RecordReadU32(FILE* f, uint32_t& v);
bool RecordReadI32(FILE* f, int32_t& v);
bool RecordSkipBytes(FILE* f, int64_t n);
// The next n bytes without a copy: valid until the next read of the file; null (the
// reason kept) when the file ends early.
const unsigned char* RecordReadSpan(FILE* f, size_t n);
// A vector of int32 stored as an int32 count and the values (ranking genres, switches).
// The vector is resized to the count first; on a failure it keeps what was read.
bool RecordReadI32Vector(FILE* f, std::vector<int32_t>& v);
// A vector of bytes stored the same way (switch and flag lists).
bool RecordReadByteVector(FILE* f, std::vector<uint8_t>& v);
// Writes; false when the stream failed.
bool RecordWriteBytes(FILE* f, const void* p, size_t n);
bool RecordWriteU32(FILE* f, uint32_t v);
bool RecordWriteI32(FILE* f, int32_t v);
bool RecordWriteI32Vector(FILE* f, const std::vector<int32_t>& v);
bool RecordWriteByteVector(FILE* f, const std::vector<uint8_t>& v);

// Records why the current read failed (the first reason wins) and returns false, so
// readers write `return RecordReadFail(...)`.
bool RecordReadFail(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The kept reason, empty when nothing failed since the last RecordFileOpenRead.
const std::string& RecordReadError();
// One report-log line naming the file and the kept reason.
void ReportRecordReadFailure(const char* path);
// The last line ReportRecordReadFailure made on this thread, kept for tools that have
// no report log open; empty before the first.
const std::string& LastRecordReadFailure();
