// platform/file_write.cpp
#include "platform/file_write.h"

#include <fcntl.h>
#include <poll.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include "platform/file_system.h"
#include "platform/file_write_gate.h"
#include "platform/temporary_files.h"

namespace {

// As many links as the kernel follows in one path before it gives up.
constexpr int kMostWriteLinks = 40;

// The text of a symbolic link; false with errno set when it cannot be read.
bool ReadLinkText(const std::string& path, std::string* pText) {
    std::string text(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
        if (n < 0) return false;
        if (static_cast<size_t>(n) < text.size()) {
            text.resize(static_cast<size_t>(n));
            *pText = std::move(text);
            return true;
        }
        text.resize(text.size() * 2);
    }
}

FILE* StreamOfDescriptor(int fd) {
    FILE* f = ::fdopen(fd, "wb");
    if (!f) ::close(fd);
    return f;
}

// How often a write in place that waits for its reader looks whether it should still.
constexpr int kWaitLookMs = 50;

// A device or FIFO written in place: its descriptor stays non-blocking, and a write that
// finds no room waits for it by poll, looking between whiles whether the process is ending
// (FileWriteWaitsStopped): then it hands on what the reader takes at once and fails, so a
// reader that stopped reading never holds the end. A reader slower than the writer loses
// nothing while the process goes on.
ssize_t WriteInPlace(void* pCookie, const char* pBytes, size_t nBytes) {
    const int fd = static_cast<int>(reinterpret_cast<intptr_t>(pCookie));
    size_t nDone = 0;
    while (nDone < nBytes) {
        const ssize_t n = ::write(fd, pBytes + nDone, nBytes - nDone);
        if (n > 0) {
            nDone += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (FileWriteWaitsStopped()) {
                errno = ECANCELED;
                break;
            }
            pollfd p{fd, POLLOUT, 0};
            (void)::poll(&p, 1, kWaitLookMs);
            continue;
        }
        break;
    }
    // Fewer bytes than asked mark the stream as failed, with errno telling why. The
    // stream takes the count as it is: never a negative one, which it would read as a
    // huge count and walk past its own buffer.
    return static_cast<ssize_t>(nDone);
}

int CloseInPlace(void* pCookie) {
    return ::close(static_cast<int>(reinterpret_cast<intptr_t>(pCookie)));
}

// A FIFO that nobody reads would hold a blocking open until someone does: opened
// without blocking, it fails at once (ENXIO) and so does the write.
FILE* OpenInPlace(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    FILE* f = ::fopencookie(reinterpret_cast<void*>(static_cast<intptr_t>(fd)), "wb",
                            cookie_io_functions_t{nullptr, WriteInPlace, nullptr, CloseInPlace});
    if (!f) ::close(fd);
    return f;
}

// The write's target (the end of the link's chain) and what is there now; why the write
// is refused, or no error.
struct cWriteTarget {
    std::string strPath;
    bool bExists = false;
    struct stat st {};
};

std::error_code JudgeWrite(const std::string& nativePath, cWriteTarget* pTarget) {
    if (const std::error_code ec = ResolveWriteTarget(nativePath, &pTarget->strPath)) return ec;
    const std::string& path = pTarget->strPath;
    pTarget->bExists = ::stat(path.c_str(), &pTarget->st) == 0;
    if (!pTarget->bExists) {
        // A name too long, a file where a folder should be: the look-up tells.
        if (errno != ENOENT) return {errno, std::generic_category()};
        return WriteAccess(NativeFolderOf(path));
    }
    const mode_t mode = pTarget->st.st_mode;
    if (S_ISDIR(mode)) return std::make_error_code(std::errc::is_a_directory);
    if (!S_ISREG(mode)) return WriteAccess(path);
    // No write bit at all is the read-only attribute, which root is held to as well; a
    // file that others may write but not this process is not this process's to replace.
    if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return std::make_error_code(std::errc::permission_denied);
    if (const std::error_code ec = WriteAccess(path)) return ec;
    return WriteAccess(NativeFolderOf(path));
}

// pKept: the regular file the temporary will replace, whose permission bits it takes
// before any byte is written, so a private file's bytes are never open to others. A
// file system without permission bits (FAT) may refuse them; its files all show the
// mount's bits anyway, so that is no failure.
FILE* OpenTemporary(const std::string& temp, const struct stat* pKept) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    if (pKept) (void)::fchmod(fd, pKept->st_mode & 07777);
    FILE* f = StreamOfDescriptor(fd);
    if (!f) ::unlink(temp.c_str());
    return f;
}

}  // namespace

std::error_code FileWriteRefusal(const std::string& nativePath) {
    cWriteTarget target;
    return JudgeWrite(nativePath, &target);
}

std::error_code ResolveWriteTarget(const std::string& nativePath, std::string* pTarget) {
    std::string path = nativePath;
    for (int nLinks = 0;; ++nLinks) {
        struct stat st;
        // A name that cannot be looked at is written as it is: its open tells why not.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        if (nLinks == kMostWriteLinks) return std::make_error_code(std::errc::too_many_symbolic_link_levels);
        std::string text;
        if (!ReadLinkText(path, &text)) return {errno, std::generic_category()};
        if (text.empty() || text[0] != '/') {
            const size_t nSlash = path.rfind('/');
            if (nSlash != std::string::npos) text.insert(0, path, 0, nSlash + 1);
        }
        path = std::move(text);
    }
    *pTarget = std::move(path);
    return {};
}

cFileWrite::~cFileWrite() {
    Abandon();
}

cFileWrite::cFileWrite(cFileWrite&& other) noexcept
    : m_pFile(std::exchange(other.m_pFile, nullptr)),
      m_strTemp(std::move(other.m_strTemp)),
      m_strTarget(std::move(other.m_strTarget)),
      m_Sync(other.m_Sync) {}

cFileWrite& cFileWrite::operator=(cFileWrite&& other) noexcept {
    if (this != &other) {
        Abandon();
        m_pFile = std::exchange(other.m_pFile, nullptr);
        m_strTemp = std::move(other.m_strTemp);
        m_strTarget = std::move(other.m_strTarget);
        m_Sync = other.m_Sync;
    }
    return *this;
}

FILE* cFileWrite::Begin(const std::string& nativePath, eWriteSync sync) {
    Abandon();
    m_strTemp.clear();
    m_Sync = sync;
    cWriteTarget target;
    if (const std::error_code ec = JudgeWrite(nativePath, &target)) {
        errno = ec.value();
        return nullptr;
    }
    m_strTarget = std::move(target.strPath);
    BeginFileWrite();
    if (target.bExists && !S_ISREG(target.st.st_mode)) {
        m_pFile = OpenInPlace(m_strTarget);
    } else {
        RemoveStaleTemporariesOf(m_strTarget);
        m_strTemp = TemporaryPathFor(m_strTarget);
        m_pFile = OpenTemporary(m_strTemp, target.bExists ? &target.st : nullptr);
    }
    if (!m_pFile) {
        const int nError = errno;
        EndFileWrite();
        errno = nError;
    }
    return m_pFile;
}

bool cFileWrite::Finish() {
    if (!m_pFile) return false;
    FILE* f = std::exchange(m_pFile, nullptr);
    const bool bInPlace = m_strTemp.empty();
    // Synced before the rename, so the target is either the old file or the whole new
    // one, even when the machine stops right after. A device or FIFO has nothing to
    // sync (EINVAL).
    bool bOk = std::fflush(f) == 0 && !std::ferror(f);
    if (!bInPlace && m_Sync == eWriteSync::kSynced) bOk = bOk && ::fsync(::fileno(f)) == 0;
    bOk = std::fclose(f) == 0 && bOk;
    if (!bInPlace) {
        if (bOk) bOk = std::rename(m_strTemp.c_str(), m_strTarget.c_str()) == 0;
        if (!bOk) ::unlink(m_strTemp.c_str());
    }
    EndFileWrite();
    return bOk;
}

void cFileWrite::Abandon() {
    if (!m_pFile) return;
    FILE* f = std::exchange(m_pFile, nullptr);
    // Dropped rather than flushed by the close: a device or FIFO would take them.
    ::__fpurge(f);
    std::fclose(f);
    if (!m_strTemp.empty()) ::unlink(m_strTemp.c_str());
    EndFileWrite();
}

bool WriteWholeFile(const std::string& nativePath, const void* pBytes, size_t nBytes, eWriteSync sync) {
    cFileWrite write;
    FILE* f = write.Begin(nativePath, sync);
    if (!f) return false;
    if (nBytes > 0 && std::fwrite(pBytes, 1, nBytes, f) != nBytes) {
        const int nError = errno;
        write.Abandon();
        errno = nError;
        return false;
    }
    return write.Finish();
}
