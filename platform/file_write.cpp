// platform/file_write.cpp
#include "platform/file_write.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <stdio_ext.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "platform/file_system.h"
#include "platform/file_write_gate.h"
#include "platform/temporary_files.h"

namespace {

// As many links as the kernel follows in one path before it gives up.
constexpr int kMostWriteLinks = 40;
// How often a write in place that waits for its reader looks whether it should still.
constexpr int kWaitLookMs = 50;

std::error_code LastError() {
    return {errno, std::generic_category()};
}

// A device, FIFO, socket or descriptor written in place: its descriptor, and whether
// it is a socket, which is sent to without waiting, as its descriptor is shared with
// whoever gave it and so stays as it is.
struct cInPlace {
    int fd;
    bool bSocket;
};

// The writes of a stream written in place never block: one that finds no room waits
// for it by poll, looking between whiles whether the process is ending
// (FileWriteWaitsStopped); then it hands on what the reader takes at once and fails,
// so a reader that stopped reading never holds the end. A reader slower than the writer
// loses nothing while the process goes on.
ssize_t WriteInPlace(void* pCookie, const char* pBytes, size_t nBytes) {
    const cInPlace& out = *static_cast<const cInPlace*>(pCookie);
    size_t nDone = 0;
    while (nDone < nBytes) {
        const ssize_t n = out.bSocket
                              ? ::send(out.fd, pBytes + nDone, nBytes - nDone, MSG_DONTWAIT | MSG_NOSIGNAL)
                              : ::write(out.fd, pBytes + nDone, nBytes - nDone);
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
            pollfd p{out.fd, POLLOUT, 0};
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
    const cInPlace* pOut = static_cast<const cInPlace*>(pCookie);
    const int r = ::close(pOut->fd);
    delete pOut;
    return r;
}

FILE* InPlaceStream(int fd, bool bSocket) {
    if (fd < 0) return nullptr;
    auto* pOut = new cInPlace{fd, bSocket};
    FILE* f = ::fopencookie(pOut, "wb", cookie_io_functions_t{nullptr, WriteInPlace, nullptr, CloseInPlace});
    if (!f) {
        ::close(fd);
        delete pOut;
    }
    return f;
}

FILE* StreamOfDescriptor(int fd) {
    if (fd < 0) return nullptr;
    FILE* f = ::fdopen(fd, "wb");
    if (!f) ::close(fd);
    return f;
}

// Opened without blocking: a FIFO that nobody reads would hold a blocking open until
// someone does; this way it fails at once (ENXIO), and so does the write.
constexpr int kInPlaceFlags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The write's target and what is there now.
struct cWriteTarget {
    cPlace place;             // the folder and name a file (or none) or device lies at
    int nDescriptor = -1;     // a descriptor of this process the name leads through
    std::string strProcLink;  // another link of the process file system, opened as is
    bool bExists = false;
    struct stat st {};
};

bool OnProcessFileSystem(const std::string& folder) {
    struct statfs fs;
    return ::statfs(folder.c_str(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

bool AllDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The descriptor of this process that a link of the process file system stands for
// ("/proc/PID/fd/N" or "/proc/PID/task/TID/fd/N", as /dev/stdout and /dev/fd/N lead to),
// or -1 for any other link there.
int OwnDescriptorOf(const std::string& link) {
    char* real = ::realpath(NativeFolderOf(link).c_str(), nullptr);
    if (!real) return -1;
    const std::string folder = real;
    std::free(real);
    const std::string own = "/proc/" + std::to_string(::getpid());
    const std::string task = own + "/task/";
    const bool bOwn = folder == own + "/fd" ||
                      (folder.compare(0, task.size(), task) == 0 && folder.size() > task.size() + 3 &&
                       folder.compare(folder.size() - 3, 3, "/fd") == 0 &&
                       AllDigits(folder.substr(task.size(), folder.size() - 3 - task.size())));
    const std::string name = link.substr(link.rfind('/') + 1);
    if (!bOwn || !AllDigits(name) || name.size() > 9) return -1;
    return std::atoi(name.c_str());
}

// A name the user gave, followed to the end of its chain of links (a relative link read
// from the link's folder); the folders on the way are followed by the kernel. A link of
// the process file system (the kernel's "pipe:[N]", a descriptor's file) ends the chain
// there: only an open follows it to what it holds.
std::error_code ResolveWhereItLeads(const std::string& nativePath, cWriteTarget* pTarget) {
    std::string path = nativePath;
    for (int nLinks = 0;; ++nLinks) {
        struct stat st;
        // A name that cannot be looked at is written as it is: its open tells why not.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        if (OnProcessFileSystem(NativeFolderOf(path))) {
            pTarget->nDescriptor = OwnDescriptorOf(path);
            if (pTarget->nDescriptor < 0) pTarget->strProcLink = path;
            return {};
        }
        if (nLinks == kMostWriteLinks) return std::make_error_code(std::errc::too_many_symbolic_link_levels);
        std::string text;
        if (!ReadLinkTextAt(AT_FDCWD, path, &text)) return LastError();
        if (text.empty() || text[0] != '/') {
            const size_t nSlash = path.rfind('/');
            if (nSlash != std::string::npos) text.insert(0, path, 0, nSlash + 1);
        }
        path = std::move(text);
    }
    const size_t nSlash = path.rfind('/');
    pTarget->place.folder =
        cDescriptor(::open(NativeFolderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!pTarget->place.folder.IsOpen()) return LastError();
    pTarget->place.strName = nSlash == std::string::npos ? path : path.substr(nSlash + 1);
    return {};
}

std::error_code AccessAt(int folderFd, const char* name) {
    if (::faccessat(folderFd, name, W_OK, 0) == 0) return {};
    return LastError();
}

// Why the write is refused, or no error; what is at the target is noted.
std::error_code JudgeWrite(cWriteTarget* pTarget) {
    if (pTarget->nDescriptor >= 0) {
        const int flags = ::fcntl(pTarget->nDescriptor, F_GETFL);
        if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
            return std::make_error_code(std::errc::bad_file_descriptor);
        return {};
    }
    if (!pTarget->strProcLink.empty()) return WriteAccess(pTarget->strProcLink);
    const int folder = pTarget->place.folder.Get();
    const std::string& name = pTarget->place.strName;
    if (name.empty()) return std::make_error_code(std::errc::is_a_directory);
    struct stat& st = pTarget->st;
    pTarget->bExists = ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!pTarget->bExists) {
        // A name too long, a file where a folder should be: the look-up tells.
        if (errno != ENOENT) return LastError();
        return AccessAt(folder, ".");
    }
    if (S_ISDIR(st.st_mode)) return std::make_error_code(std::errc::is_a_directory);
    // Only a link made since the look-up: not followed now.
    if (S_ISLNK(st.st_mode)) return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    if (!S_ISREG(st.st_mode)) return AccessAt(folder, name.c_str());
    // No write bit at all is the read-only attribute, which root is held to as well; a
    // file that others may write but not this process is not this process's to replace.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return std::make_error_code(std::errc::permission_denied);
    if (const std::error_code ec = AccessAt(folder, name.c_str())) return ec;
    if (const std::error_code ec = AccessAt(folder, ".")) return ec;
    // In a sticky folder (a shared /tmp) only the file's or the folder's owner may
    // rename over it.
    struct stat folderSt;
    const uid_t self = ::geteuid();
    if (::fstat(folder, &folderSt) == 0 && (folderSt.st_mode & S_ISVTX) != 0 && self != 0 &&
        st.st_uid != self && folderSt.st_uid != self)
        return std::make_error_code(std::errc::operation_not_permitted);
    return {};
}

std::error_code FindTarget(const std::string& nativePath, eWriteReach reach, cWriteTarget* pTarget) {
    const std::error_code ec = reach == eWriteReach::kInsideGame
                                   ? ResolveInsideGame(nativePath, &pTarget->place)
                                   : ResolveWhereItLeads(nativePath, pTarget);
    return ec ? ec : JudgeWrite(pTarget);
}

// A descriptor of this process is written through what it holds: a regular file (a
// shell's "> file" or ">> file") through the descriptor itself, at its position and with
// its append; a socket through a copy of it, sent to without waiting; a pipe, FIFO or
// terminal opened anew without blocking.
FILE* OpenDescriptor(int nDescriptor) {
    struct stat st;
    if (::fstat(nDescriptor, &st) != 0) return nullptr;
    if (S_ISREG(st.st_mode)) return StreamOfDescriptor(::fcntl(nDescriptor, F_DUPFD_CLOEXEC, 0));
    if (S_ISSOCK(st.st_mode)) return InPlaceStream(::fcntl(nDescriptor, F_DUPFD_CLOEXEC, 0), true);
    const std::string path = "/proc/self/fd/" + std::to_string(nDescriptor);
    return InPlaceStream(::open(path.c_str(), kInPlaceFlags), false);
}

FILE* OpenProcLink(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return StreamOfDescriptor(::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC));
    return InPlaceStream(::open(path.c_str(), kInPlaceFlags), false);
}

// The bits the new file keeps: the replaced file's permission bits (without its set-id
// bits, which a file of this user's must not take from whoever made the old one), or a
// new file's under the umask.
mode_t KeptMode(const struct stat* pReplaced) {
    if (pReplaced) return pReplaced->st_mode & 0777;
    return 0666 & ~static_cast<mode_t>(CurrentUmask());
}

}  // namespace

std::error_code FileWriteRefusal(const std::string& nativePath, eWriteReach reach) {
    cWriteTarget target;
    return FindTarget(nativePath, reach, &target);
}

cFileWrite::~cFileWrite() {
    Abandon();
}

cFileWrite::cFileWrite(cFileWrite&& other) noexcept
    : m_pFile(std::exchange(other.m_pFile, nullptr)),
      m_Folder(std::move(other.m_Folder)),
      m_strTemp(std::move(other.m_strTemp)),
      m_strTarget(std::move(other.m_strTarget)),
      m_nTempFd(std::exchange(other.m_nTempFd, -1)),
      m_Sync(other.m_Sync) {}

cFileWrite& cFileWrite::operator=(cFileWrite&& other) noexcept {
    if (this != &other) {
        Abandon();
        m_pFile = std::exchange(other.m_pFile, nullptr);
        m_Folder = std::move(other.m_Folder);
        m_strTemp = std::move(other.m_strTemp);
        m_strTarget = std::move(other.m_strTarget);
        m_nTempFd = std::exchange(other.m_nTempFd, -1);
        m_Sync = other.m_Sync;
    }
    return *this;
}

FILE* cFileWrite::Begin(const std::string& nativePath, eWriteSync sync, eWriteReach reach) {
    Abandon();
    m_strTemp.clear();
    m_Sync = sync;
    cWriteTarget target;
    if (const std::error_code ec = FindTarget(nativePath, reach, &target)) {
        errno = ec.value();
        return nullptr;
    }
    BeginFileWrite();
    const int folder = target.place.folder.Get();
    const char* name = target.place.strName.c_str();
    if (target.nDescriptor >= 0) {
        m_pFile = OpenDescriptor(target.nDescriptor);
    } else if (!target.strProcLink.empty()) {
        m_pFile = OpenProcLink(target.strProcLink);
    } else if (target.bExists && !S_ISREG(target.st.st_mode)) {
        m_pFile = InPlaceStream(::openat(folder, name, kInPlaceFlags | O_NOFOLLOW), false);
    } else {
        RemoveStaleTemporariesOf(folder, target.place.strName);
        m_nTempFd = CreateTemporary(folder, target.place.strName, &m_strTemp);
        if (m_nTempFd >= 0) {
            // The bits it keeps before its first byte, so a private file's bytes are never
            // open to others. A file system without permission bits (FAT) may refuse
            // them; its files all show the mount's bits anyway, so that is no failure.
            (void)::fchmod(m_nTempFd, KeptMode(target.bExists ? &target.st : nullptr));
            m_pFile = StreamOfDescriptor(::fcntl(m_nTempFd, F_DUPFD_CLOEXEC, 0));
        }
        m_Folder = std::move(target.place.folder);
        m_strTarget = target.place.strName;
        if (!m_pFile && m_nTempFd >= 0) {
            const int nError = errno;
            ::unlinkat(m_Folder.Get(), m_strTemp.c_str(), 0);
            ReleaseTemporary(std::exchange(m_nTempFd, -1));
            errno = nError;
        }
        if (!m_pFile) m_strTemp.clear();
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
    int nError = 0;
    const auto failed = [&nError]() {
        if (nError == 0) nError = errno != 0 ? errno : EIO;
        return false;
    };
    errno = 0;
    bool bOk = (std::fflush(f) == 0 && !std::ferror(f)) || failed();
    // Synced before the rename, so the target is either the old file or the whole new
    // one, even when the machine stops right after. A device or FIFO has nothing to
    // sync (EINVAL).
    if (bOk && !bInPlace && m_Sync == eWriteSync::kSynced) bOk = ::fsync(::fileno(f)) == 0 || failed();
    bOk = (std::fclose(f) == 0 || failed()) && bOk;
    if (!bInPlace) {
        // Renamed while the temporary's lock is still held, so no sweep takes it first.
        if (bOk)
            bOk = ::renameat(m_Folder.Get(), m_strTemp.c_str(), m_Folder.Get(), m_strTarget.c_str()) == 0 ||
                  failed();
        if (!bOk) ::unlinkat(m_Folder.Get(), m_strTemp.c_str(), 0);
        ReleaseTemporary(std::exchange(m_nTempFd, -1));
        m_strTemp.clear();
    }
    EndFileWrite();
    errno = nError;
    return bOk;
}

bool cFileWrite::FinishWith(const void* pBytes, size_t nBytes) {
    if (!m_pFile) return false;
    if (nBytes > 0 && std::fwrite(pBytes, 1, nBytes, m_pFile) != nBytes) {
        Abandon();
        return false;
    }
    return Finish();
}

void cFileWrite::Abandon() {
    if (!m_pFile) return;
    // The error that made the caller give up stays what errno says afterwards.
    const int nError = errno;
    FILE* f = std::exchange(m_pFile, nullptr);
    // Dropped rather than flushed by the close: a device or FIFO would take them.
    ::__fpurge(f);
    std::fclose(f);
    if (!m_strTemp.empty()) {
        ::unlinkat(m_Folder.Get(), m_strTemp.c_str(), 0);
        ReleaseTemporary(std::exchange(m_nTempFd, -1));
        m_strTemp.clear();
    }
    EndFileWrite();
    errno = nError;
}

bool WriteWholeFile(const std::string& nativePath, const void* pBytes, size_t nBytes, eWriteSync sync,
                    eWriteReach reach) {
    cFileWrite write;
    return write.Begin(nativePath, sync, reach) && write.FinishWith(pBytes, nBytes);
}
