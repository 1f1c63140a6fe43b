// content/record_file.cpp
#include "content/record_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "content/serial_record.h"
#include "platform/file_system.h"
#include "platform/file_write.h"
#include "shell/report_log.h"

namespace {

// The reason belongs to the thread and not to a file: opening a second file for reading on the
// same thread clears what was kept for the first.
thread_local std::string t_sReadError;
thread_local std::string t_sLastFailure;

// Files opened for writing, each with the write that puts it in place when it is closed.
std::mutex s_WriteMutex;
// Allocated once and never deleted, so the map still exists for a file closed while static objects
// are being destroyed.
std::unordered_map<FILE*, cFileWrite>& PendingWrites() {
    static auto* s_pMap = new std::unordered_map<FILE*, cFileWrite>();
    return *s_pMap;
}

// A file opened by RecordFileOpenRead is read through its own buffer with pread, not
// through stdio: a record reads many small words, and each stdio call costs a lock
// and its checks. The size kept from the opening bounds every count; the reads that
// the held bytes serve are made inline (record_file.h).
struct cReadStream : cRecordReadBuffer {
    FILE* f = nullptr;
    int fd = -1;
    std::vector<unsigned char> buffer;

    // Drops what was handed out and reads until n bytes are held from nPos or the
    // file ends; false when fewer than n bytes are left.
    bool Hold(size_t n) {
        if (nEnd - nPos >= n) return true;
        if (static_cast<int64_t>(n) > Left()) return false;
        // The unread tail slides to the front so the rest of the buffer can be refilled. With nPos
        // 90 and nEnd 100, ten bytes move, nBufStart grows by 90 and nEnd becomes 10, which leaves
        // Offset() as it was. Pointers handed out earlier by a span read now see other bytes.
        std::memmove(buffer.data(), buffer.data() + nPos, nEnd - nPos);
        nBufStart += static_cast<int64_t>(nPos);
        nEnd -= nPos;
        nPos = 0;
        // Growing may move the storage, and the inline reads go through pData, so it has to be set
        // again here.
        if (buffer.size() < n) {
            buffer.resize(n);
            pData = buffer.data();
        }
        // Fills what the buffer and the file allow, at least n bytes.
        size_t nWant =
            static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(buffer.size()), nSize - nBufStart));
        while (nEnd < nWant) {
            ssize_t r =
                ::pread(fd, buffer.data() + nEnd, nWant - nEnd, nBufStart + static_cast<int64_t>(nEnd));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            nEnd += static_cast<size_t>(r);
        }
        return nEnd >= n;
    }

    void Seek(int64_t nOffset) {
        // A target inside the held range, its end included, only moves nPos. With nBufStart 1000
        // and nEnd 500, offset 1500 keeps the buffer with nothing left to hand out, while 1501
        // empties it and the next Hold reads from there.
        if (nOffset >= nBufStart && nOffset <= nBufStart + static_cast<int64_t>(nEnd)) {
            nPos = static_cast<size_t>(nOffset - nBufStart);
        } else {
            nBufStart = nOffset;
            nPos = nEnd = 0;
        }
    }
};

constexpr size_t kReadBufferBytes = 256 * 1024;

std::mutex s_ReadMutex;
std::unordered_map<FILE*, std::unique_ptr<cReadStream>>& ReadStreams() {
    static auto* s_pMap = new std::unordered_map<FILE*, std::unique_ptr<cReadStream>>();
    return *s_pMap;
}

cReadStream* StreamOf(FILE* f) {
    using namespace record_read_detail;
    // Read before the look-up: a change after it makes the next call look again.
    const uint64_t nChanges = g_nStreamChanges.load(std::memory_order_acquire);
    if (t_Last.f == f && t_Last.nChanges == nChanges) return static_cast<cReadStream*>(t_Last.pBuffer);
    std::lock_guard<std::mutex> lock(s_ReadMutex);
    auto it = ReadStreams().find(f);
    cReadStream* pStream = it == ReadStreams().end() ? nullptr : it->second.get();
    // A null result is remembered too, so repeated calls for a file read through stdio skip the
    // lock until the counter changes.
    t_Last = {f, pStream, nChanges};
    return pStream;
}

// Call this before fclose: once the FILE is released, another thread may open a file at the same
// address, and a late erase would drop that file's stream. Raising the counter makes every
// thread's t_Last stale, so none keeps using the freed buffer.
void ForgetReadStream(FILE* f) {
    std::lock_guard<std::mutex> lock(s_ReadMutex);
    if (ReadStreams().erase(f) == 0) return;
    record_read_detail::g_nStreamChanges.fetch_add(1, std::memory_order_acq_rel);
}

// Reads of files not opened by RecordFileOpenRead go through stdio.
int64_t StdioBytesLeft(FILE* f) {
    struct stat st;
    if (::fstat(::fileno(f), &st) != 0) return 0;
    long nPos = std::ftell(f);
    if (nPos < 0) return 0;
    return std::max<int64_t>(0, static_cast<int64_t>(st.st_size) - nPos);
}

// The entry is moved out under the lock, so finishing or abandoning the write runs without holding
// it. False tells the caller that f was not opened by RecordFileOpenWrite.
bool TakePendingWrite(FILE* f, cFileWrite& out) {
    std::lock_guard<std::mutex> lock(s_WriteMutex);
    auto it = PendingWrites().find(f);
    if (it == PendingWrites().end()) return false;
    out = std::move(it->second);
    PendingWrites().erase(it);
    return true;
}

}  // namespace

namespace record_read_detail {
thread_local constinit cLastBuffer t_Last;
std::atomic<uint64_t> g_nStreamChanges{0};
}  // namespace record_read_detail

FILE* RecordFileOpenRead(const char* path) {
    return RecordFileOpenReadNative(MapPath((path && *path) ? path : "err"));
}

FILE* RecordFileOpenReadNative(const std::string& nativePath) {
    t_sReadError.clear();
    FILE* f = std::fopen(nativePath.c_str(), "rb");
    if (!f) return nullptr;
    auto pStream = std::make_unique<cReadStream>();
    pStream->f = f;
    pStream->fd = ::fileno(f);
    struct stat st;
    if (::fstat(pStream->fd, &st) != 0) {
        std::fclose(f);
        return nullptr;
    }
    pStream->nSize = static_cast<int64_t>(st.st_size);
    // A file smaller than the limit gets a buffer of its own size: 1000 bytes for a 1000-byte
    // file, 262144 for anything larger than that.
    pStream->buffer.resize(static_cast<size_t>(std::min<int64_t>(pStream->nSize, kReadBufferBytes)));
    pStream->pData = pStream->buffer.data();
    {
        // The stream must be registered before the version word is read, because the read
        // functions find it through the map; an unregistered file would be read through stdio. The
        // counter is raised so that a result remembered for an earlier file at this address is not
        // used.
        std::lock_guard<std::mutex> lock(s_ReadMutex);
        ReadStreams()[f] = std::move(pStream);
        record_read_detail::g_nStreamChanges.fetch_add(1, std::memory_order_acq_rel);
    }
    uint32_t nVersion = 0;
    if (!RecordReadU32(f, nVersion)) {
        ForgetReadStream(f);
        std::fclose(f);
        return nullptr;
    }
    g_nFileVersion = static_cast<int32_t>(nVersion);
    return f;
}

FILE* RecordFileOpenWrite(const char* path, eWriteReach reach) {
    if (!path || !*path) path = "err";
    cFileWrite write;
    FILE* f = write.Begin(MapPath(path), eWriteSync::kSynced, reach);
    if (!f) return nullptr;
    {
        // Registered before the version is written, since RecordFileDiscard looks here to tell a
        // pending write from a file being read. Without the entry a failed version write would be
        // closed with plain fclose and not abandoned.
        std::lock_guard<std::mutex> lock(s_WriteMutex);
        PendingWrites().emplace(f, std::move(write));
    }
    if (!RecordWriteU32(f, static_cast<uint32_t>(g_nDataVersion))) {
        RecordFileDiscard(f);
        return nullptr;
    }
    return f;
}

bool RecordFileClose(FILE* f) {
    if (!f) return false;
    cFileWrite write;
    if (!TakePendingWrite(f, write)) {
        ForgetReadStream(f);
        return std::fclose(f) == 0;
    }
    return write.Finish();
}

void RecordFileDiscard(FILE* f) {
    if (!f) return;
    cFileWrite write;
    if (TakePendingWrite(f, write)) {
        write.Abandon();
        return;
    }
    ForgetReadStream(f);
    std::fclose(f);
}

int64_t record_read_detail::BytesLeftSlow(FILE* f) {
    cReadStream* s = StreamOf(f);
    return s ? s->Left() : StdioBytesLeft(f);
}

bool RecordFileSeekFromEnd(FILE* f, int64_t nBack) {
    cReadStream* s = StreamOf(f);
    if (!s) return std::fseek(f, static_cast<long>(-nBack), SEEK_END) == 0;
    // Measured from the size kept at opening: in a 1000-byte file nBack 8 leads to offset 992, and
    // 0 to the end, where nothing is left to read.
    if (nBack < 0 || nBack > s->nSize) return false;
    s->Seek(s->nSize - nBack);
    return true;
}

bool record_read_detail::CountFails(FILE* f, int32_t n) {
    return RecordReadFail("a count of %d items cannot fit in the %lld bytes left", n,
                          static_cast<long long>(RecordFileBytesLeft(f)));
}

namespace {

// A count, then that many values of T; values the buffer holds are taken in one pass.
template <class T>
bool ReadValueVector(FILE* f, std::vector<T>& v) {
    int32_t n = 0;
    // The count is checked against the bytes left before anything is allocated. A count of 10
    // int32 values needs 40 bytes, so with 36 left it is refused and v stays as it was.
    if (!RecordReadCount(f, n, sizeof(T))) return false;
    const size_t nBytes = static_cast<size_t>(n) * sizeof(T);
    if (const unsigned char* p = record_read_detail::TakeHeld(f, nBytes)) {
        v.resize(static_cast<size_t>(n));
        if (nBytes != 0) std::memcpy(v.data(), p, nBytes);
        return true;
    }
    // The slow path writes straight into the vector, so it gets its full length first. After a
    // failed read it still has n entries, zero where nothing was read.
    v.assign(static_cast<size_t>(n), 0);
    return RecordReadBytes(f, v.data(), nBytes);
}

}  // namespace

bool RecordReadI32Vector(FILE* f, std::vector<int32_t>& v) {
    return ReadValueVector(f, v);
}

bool RecordReadByteVector(FILE* f, std::vector<uint8_t>& v) {
    return ReadValueVector(f, v);
}

bool RecordWriteByteVector(FILE* f, const std::vector<uint8_t>& v) {
    // The result is combined last so that the bytes are still written after a failed count; either
    // failure gives false.
    bool bOk = RecordWriteI32(f, static_cast<int32_t>(v.size()));
    return RecordWriteBytes(f, v.data(), v.size()) && bOk;
}

bool RecordWriteI32Vector(FILE* f, const std::vector<int32_t>& v) {
    bool bOk = RecordWriteI32(f, static_cast<int32_t>(v.size()));
    return RecordWriteBytes(f, v.data(), v.size() * 4) && bOk;
}

bool record_read_detail::ReadBytesSlow(FILE* f, void* p, size_t n) {
    if (n == 0) return true;
    cReadStream* s = StreamOf(f);
    if (!s) {
        if (std::fread(p, 1, n, f) == n) return true;
        return RecordReadFail("the file ends early");
    }
    // TakeHeld also gives null when f is not the file this thread looked up last. StreamOf has now
    // found the stream, so the bytes may be held after all.
    if (s->nEnd - s->nPos >= n) {
        std::memcpy(p, s->buffer.data() + s->nPos, n);
        s->nPos += n;
        return true;
    }
    // Refused before anything is copied, so neither the target nor the read position changes.
    if (static_cast<int64_t>(n) > s->Left()) return RecordReadFail("the file ends early");
    // A large block goes straight to its target; a small one through the buffer.
    if (n >= s->buffer.size()) {
        size_t nHeld = s->nEnd - s->nPos;
        std::memcpy(p, s->buffer.data() + s->nPos, nHeld);
        size_t nDone = nHeld;
        const int64_t nAt = s->Offset() + static_cast<int64_t>(nHeld);
        while (nDone < n) {
            ssize_t r = ::pread(s->fd, static_cast<unsigned char*>(p) + nDone, n - nDone,
                                nAt + static_cast<int64_t>(nDone - nHeld));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return RecordReadFail("the file ends early");
            nDone += static_cast<size_t>(r);
        }
        s->Seek(s->Offset() + static_cast<int64_t>(n));
        return true;
    }
    if (!s->Hold(n)) return RecordReadFail("the file ends early");
    std::memcpy(p, s->buffer.data() + s->nPos, n);
    s->nPos += n;
    return true;
}

const unsigned char* record_read_detail::ReadSpanSlow(FILE* f, size_t n) {
    cReadStream* s = StreamOf(f);
    if (!s) {
        // One buffer per thread serves all files read through stdio, so a span from one of them is
        // overwritten by the next span read of another on the same thread.
        thread_local std::vector<unsigned char> t_Span;
        if (t_Span.size() < n) t_Span.resize(n);
        return RecordReadBytes(f, t_Span.data(), n) ? t_Span.data() : nullptr;
    }
    if (!s->Hold(n)) {
        RecordReadFail("the file ends early");
        return nullptr;
    }
    const unsigned char* p = s->buffer.data() + s->nPos;
    s->nPos += n;
    return p;
}

bool RecordSkipBytes(FILE* f, int64_t n) {
    if (n <= 0) return true;
    // The check comes first because moving a position past the end of a file is not an error in
    // itself: neither Seek nor fseek would report it.
    if (n > RecordFileBytesLeft(f)) return RecordReadFail("the file ends early");
    cReadStream* s = StreamOf(f);
    if (s) {
        s->Seek(s->Offset() + n);
        return true;
    }
    if (std::fseek(f, static_cast<long>(n), SEEK_CUR) != 0) return RecordReadFail("the file ends early");
    return true;
}

bool RecordWriteBytes(FILE* f, const void* p, size_t n) {
    return n == 0 || std::fwrite(p, 1, n, f) == n;
}

bool RecordWriteU32(FILE* f, uint32_t v) {
    // Lowest byte first whatever the machine's order: 0x01020304 is stored as 04 03 02 01, which
    // is what RecordReadU32 expects.
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    return RecordWriteBytes(f, b, 4);
}

bool RecordWriteI32(FILE* f, int32_t v) {
    return RecordWriteU32(f, static_cast<uint32_t>(v));
}

bool RecordReadFail(const char* format, ...) {
    // A low-level reason such as an early end is kept when callers further up add their own.
    // Nothing here clears it; that happens at the next open for reading. Text beyond 511
    // characters is cut.
    if (!t_sReadError.empty()) return false;
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    t_sReadError = buffer;
    return false;
}

const std::string& RecordReadError() {
    return t_sReadError;
}

void ReportRecordReadFailure(const char* path) {
    // The line is a copy, so it outlasts the clearing of the reason by the next open. The general
    // wording is used when no reason was kept, as when fopen itself failed.
    t_sLastFailure = std::string((path && *path) ? path : "err") + " : " +
                     (t_sReadError.empty() ? "the file could not be read" : t_sReadError);
    ReportFailure(t_sLastFailure.c_str());
}

const std::string& LastRecordReadFailure() {
    return t_sLastFailure;
}
