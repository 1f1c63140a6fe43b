// content/record_file.h
// Data files in the record format: a u32 version word, then the content. Reading
// goes through the file's own buffer (the FILE* is the handle: only these functions
// read a file opened by RecordFileOpenRead), bounds every count and length by the
// bytes left in the file and keeps the first reason a read failed; writing goes through
// cFileWrite (platform/file_write.h): a temporary file beside the file the name leads to,
// which replaces it only once everything was written and closed, or a device in place.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file_write.h"

// The bytes of a file opened for reading that its buffer holds. A record reads many
// small words, so a read that the held bytes can serve is made inline here; the
// others go through record_file.cpp, which refills the buffer.
struct cRecordReadBuffer {
    const unsigned char* pData = nullptr;  // buffer[0]
    size_t nPos = 0;                       // next byte to hand out
    size_t nEnd = 0;                       // end of the bytes held
    int64_t nBufStart = 0;                 // file offset of buffer[0]
    int64_t nSize = 0;                     // the file's size when it was opened

    int64_t Offset() const { return nBufStart + static_cast<int64_t>(nPos); }
    int64_t Left() const { return nSize > Offset() ? nSize - Offset() : 0; }
};

namespace record_read_detail {
// The buffer of the file this thread looked up last (null: a file read through
// stdio), trusted only while no file was opened or closed for reading since (a new
// file may get the address of a closed one).
struct cLastBuffer {
    FILE* f = nullptr;
    cRecordReadBuffer* pBuffer = nullptr;
    uint64_t nChanges = 0;
};
extern thread_local constinit cLastBuffer t_Last;
extern std::atomic<uint64_t> g_nStreamChanges;

// The buffer of f when it is the one looked up last; null otherwise.
inline cRecordReadBuffer* LastBuffer(FILE* f) {
    const cLastBuffer& last = t_Last;
    if (last.f != f || last.nChanges != g_nStreamChanges.load(std::memory_order_acquire)) return nullptr;
    return last.pBuffer;
}

// The held next n bytes of f, the position moved past them; null when the buffer does
// not hold them (the caller then takes the slow path, which reads them or fails).
inline const unsigned char* TakeHeld(FILE* f, size_t n) {
    cRecordReadBuffer* b = LastBuffer(f);
    if (!b || b->nEnd - b->nPos < n) return nullptr;
    const unsigned char* p = b->pData + b->nPos;
    b->nPos += n;
    return p;
}

bool ReadBytesSlow(FILE* f, void* p, size_t n);
// Keeps the reason a count was refused; false.
bool CountFails(FILE* f, int32_t n);
const unsigned char* ReadSpanSlow(FILE* f, size_t n);
int64_t BytesLeftSlow(FILE* f);
}  // namespace record_read_detail

// Opens a program path with "rb" and reads its version word into g_nFileVersion;
// null (g_nFileVersion unchanged) when there is no such file or no version word. A
// null or empty path is opened as "err". Clears the kept read failure. The file's size
// is kept for the bound checks until RecordFileClose, which must close it.
FILE* RecordFileOpenRead(const char* path);
// The same for a native path, opened as it is (tools given paths on their command line).
FILE* RecordFileOpenReadNative(const std::string& nativePath);
// Begins the write of a program path (cFileWrite: a temporary file beside the file the
// name leads to, or a device or FIFO itself; `reach` says whether the name is followed
// wherever it leads or resolved inside the game's folder) and writes g_nDataVersion;
// null on failure.
FILE* RecordFileOpenWrite(const char* path, eWriteReach reach = eWriteReach::kWhereItLeads);
// Closes a file of either kind (nothing for null). A file opened for writing replaces
// its target only when every write, the flush and the close succeeded; false otherwise,
// the temporary file then removed and the target untouched (a device written in place
// fails when its writes do).
bool RecordFileClose(FILE* f);
// Closes a file opened for writing without touching its target.
void RecordFileDiscard(FILE* f);

// Bytes between the read position and the end of the file (its size when opened).
inline int64_t RecordFileBytesLeft(FILE* f) {
    if (const cRecordReadBuffer* b = record_read_detail::LastBuffer(f)) return b->Left();
    return record_read_detail::BytesLeftSlow(f);
}
// Moves the read position nBack bytes before the end; false when the file is shorter.
bool RecordFileSeekFromEnd(FILE* f, int64_t nBack);
// True when n items of at least nItemBytes bytes each can still be in the file.
inline bool RecordFileHasRoomFor(FILE* f, int64_t n, int64_t nItemBytes) {
    if (n < 0) return false;
    if (n == 0 || nItemBytes <= 0) return true;
    const int64_t nLeft = RecordFileBytesLeft(f);
    // The product of two values below 2^31 cannot overflow; it says what the quotient does.
    if (n <= INT32_MAX && nItemBytes <= INT32_MAX) return n * nItemBytes <= nLeft;
    return n <= nLeft / nItemBytes;
}

// Exact reads; a short read records "the file ends early" and gives false.
inline bool RecordReadBytes(FILE* f, void* p, size_t n) {
    if (const unsigned char* pHeld = record_read_detail::TakeHeld(f, n)) {
        if (n != 0) std::memcpy(p, pHeld, n);
        return true;
    }
    return record_read_detail::ReadBytesSlow(f, p, n);
}
static_assert(std::endian::native == std::endian::little, "words are read as little-endian memory");
inline bool RecordReadU32(FILE* f, uint32_t& v) {
    return RecordReadBytes(f, &v, 4);
}
inline bool RecordReadI32(FILE* f, int32_t& v) {
    return RecordReadBytes(f, &v, 4);
}
bool RecordSkipBytes(FILE* f, int64_t n);
// The next n bytes without a copy: valid until the next read of the file; null (the
// reason kept) when the file ends early.
inline const unsigned char* RecordReadSpan(FILE* f, size_t n) {
    if (const unsigned char* p = record_read_detail::TakeHeld(f, n)) return p;
    return record_read_detail::ReadSpanSlow(f, n);
}
// Reads an int32 count of items that take at least nItemBytes each in the file; false
// (the reason kept) when the count is negative or more than the bytes left can hold.
inline bool RecordReadCount(FILE* f, int32_t& n, int64_t nItemBytes) {
    if (!RecordReadI32(f, n)) return false;
    return RecordFileHasRoomFor(f, n, nItemBytes) || record_read_detail::CountFails(f, n);
}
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
