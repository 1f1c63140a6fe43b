// content/record_file.cpp
#include "content/record_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <mutex>
#include <unordered_map>

#include "content/serial_record.h"
#include "platform/file_system.h"
#include "shell/report_log.h"

namespace {

thread_local std::string t_sReadError;

// Files opened for writing and the target each one replaces when it is closed.
struct cPendingWrite {
    std::string sTemp;
    std::string sTarget;
};
std::mutex s_WriteMutex;
std::unordered_map<FILE*, cPendingWrite>& PendingWrites() {
    static auto* s_pMap = new std::unordered_map<FILE*, cPendingWrite>();
    return *s_pMap;
}

// Files opened by RecordFileOpenRead and their size then: the bound checks, made for
// every count read, need no system call. A file is not read while it is written.
std::mutex s_ReadMutex;
std::unordered_map<FILE*, int64_t>& OpenReadSizes() {
    static auto* s_pMap = new std::unordered_map<FILE*, int64_t>();
    return *s_pMap;
}

void ForgetReadSize(FILE* f) {
    std::lock_guard<std::mutex> lock(s_ReadMutex);
    OpenReadSizes().erase(f);
}

int64_t FileSize(FILE* f) {
    {
        std::lock_guard<std::mutex> lock(s_ReadMutex);
        auto it = OpenReadSizes().find(f);
        if (it != OpenReadSizes().end()) return it->second;
    }
    struct stat st;
    if (::fstat(::fileno(f), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool TakePendingWrite(FILE* f, cPendingWrite& out) {
    std::lock_guard<std::mutex> lock(s_WriteMutex);
    auto it = PendingWrites().find(f);
    if (it == PendingWrites().end()) return false;
    out = std::move(it->second);
    PendingWrites().erase(it);
    return true;
}

}  // namespace

FILE* RecordFileOpenRead(const char* path) {
    t_sReadError.clear();
    const char* name = (path && *path) ? path : "err";
    FILE* f = OpenFile(name, "rb");
    if (!f) return nullptr;
    struct stat st;
    if (::fstat(::fileno(f), &st) == 0) {
        std::lock_guard<std::mutex> lock(s_ReadMutex);
        OpenReadSizes()[f] = static_cast<int64_t>(st.st_size);
    }
    // A stream that was never positioned answers ftell with a system call each time;
    // once positioned, the C library keeps the offset itself.
    std::fseek(f, 0, SEEK_SET);
    uint32_t nVersion = 0;
    if (!RecordReadU32(f, nVersion)) {
        ForgetReadSize(f);
        std::fclose(f);
        return nullptr;
    }
    g_nFileVersion = static_cast<int32_t>(nVersion);
    return f;
}

FILE* RecordFileOpenWrite(const char* path) {
    if (!path || !*path) path = "err";
    static std::atomic<uint32_t> s_nCounter{0};
    std::string sTarget = MapPath(path);
    std::string sTemp = sTarget + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(s_nCounter++);
    FILE* f = std::fopen(sTemp.c_str(), "wb");
    if (!f) return nullptr;
    {
        std::lock_guard<std::mutex> lock(s_WriteMutex);
        PendingWrites()[f] = cPendingWrite{sTemp, sTarget};
    }
    if (!RecordWriteU32(f, static_cast<uint32_t>(g_nDataVersion))) {
        RecordFileDiscard(f);
        return nullptr;
    }
    return f;
}

bool RecordFileClose(FILE* f) {
    if (!f) return false;
    cPendingWrite pending;
    if (!TakePendingWrite(f, pending)) {
        ForgetReadSize(f);
        return std::fclose(f) == 0;
    }
    // Flushed and synced before the rename, so the target is either the old file or
    // the whole new one, even when the machine stops right after.
    bool bOk = std::fflush(f) == 0 && !std::ferror(f) && ::fsync(::fileno(f)) == 0;
    bOk = (std::fclose(f) == 0) && bOk;
    if (bOk) bOk = ReplaceFile(pending.sTemp, pending.sTarget);
    if (!bOk) std::remove(pending.sTemp.c_str());
    return bOk;
}

void RecordFileDiscard(FILE* f) {
    if (!f) return;
    cPendingWrite pending;
    bool bWrite = TakePendingWrite(f, pending);
    if (!bWrite) ForgetReadSize(f);
    std::fclose(f);
    if (bWrite) std::remove(pending.sTemp.c_str());
}

int64_t RecordFileBytesLeft(FILE* f) {
    int64_t nSize = FileSize(f);
    if (nSize < 0) return 0;
    long nPos = std::ftell(f);
    if (nPos < 0) return 0;
    int64_t nLeft = nSize - nPos;
    return nLeft > 0 ? nLeft : 0;
}

bool RecordFileHasRoomFor(FILE* f, int64_t n, int64_t nItemBytes) {
    if (n < 0) return false;
    if (n == 0 || nItemBytes <= 0) return true;
    return n <= RecordFileBytesLeft(f) / nItemBytes;
}

bool RecordReadCount(FILE* f, int32_t& n, int64_t nItemBytes) {
    if (!RecordReadI32(f, n)) return false;
    if (RecordFileHasRoomFor(f, n, nItemBytes)) return true;
    return RecordReadFail("a count of %d items cannot fit in the %lld bytes left", n,
                          static_cast<long long>(RecordFileBytesLeft(f)));
}

bool RecordReadI32Vector(FILE* f, std::vector<int32_t>& v) {
    int32_t n = 0;
    if (!RecordReadCount(f, n, 4)) return false;
    v.assign(static_cast<size_t>(n), 0);
    return RecordReadBytes(f, v.data(), v.size() * 4);
}

bool RecordReadByteVector(FILE* f, std::vector<uint8_t>& v) {
    int32_t n = 0;
    if (!RecordReadCount(f, n, 1)) return false;
    v.assign(static_cast<size_t>(n), 0);
    return RecordReadBytes(f, v.data(), v.size());
}

bool RecordWriteByteVector(FILE* f, const std::vector<uint8_t>& v) {
    bool bOk = RecordWriteI32(f, static_cast<int32_t>(v.size()));
    return RecordWriteBytes(f, v.data(), v.size()) && bOk;
}

bool RecordWriteI32Vector(FILE* f, const std::vector<int32_t>& v) {
    bool bOk = RecordWriteI32(f, static_cast<int32_t>(v.size()));
    return RecordWriteBytes(f, v.data(), v.size() * 4) && bOk;
}

bool RecordReadBytes(FILE* f, void* p, size_t n) {
    if (n == 0) return true;
    if (std::fread(p, 1, n, f) == n) return true;
    return RecordReadFail("the file ends early");
}

bool RecordReadU32(FILE* f, uint32_t& v) {
    unsigned char b[4];
    if (!RecordReadBytes(f, b, 4)) return false;
    v = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
        static_cast<uint32_t>(b[3]) << 24;
    return true;
}

bool RecordReadI32(FILE* f, int32_t& v) {
    uint32_t u = 0;
    if (!RecordReadU32(f, u)) return false;
    v = static_cast<int32_t>(u);
    return true;
}

bool RecordSkipBytes(FILE* f, int64_t n) {
    if (n <= 0) return true;
    if (n > RecordFileBytesLeft(f) || std::fseek(f, static_cast<long>(n), SEEK_CUR) != 0) {
        return RecordReadFail("the file ends early");
    }
    return true;
}

bool RecordWriteBytes(FILE* f, const void* p, size_t n) {
    return n == 0 || std::fwrite(p, 1, n, f) == n;
}

bool RecordWriteU32(FILE* f, uint32_t v) {
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    return RecordWriteBytes(f, b, 4);
}

bool RecordWriteI32(FILE* f, int32_t v) {
    return RecordWriteU32(f, static_cast<uint32_t>(v));
}

bool RecordReadFail(const char* format, ...) {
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
    ReportLog("%s : %s", (path && *path) ? path : "err",
              t_sReadError.empty() ? "the file could not be read" : t_sReadError.c_str());
}
