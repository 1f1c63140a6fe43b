// platform/file_write.cpp
#include "platform/file_write.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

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

// A FIFO that nobody reads would hold a blocking open until someone does: opened
// without blocking, it fails at once (ENXIO) and so does the write. The writes then
// block as usual, so a reader slower than the writer loses nothing.
FILE* OpenInPlace(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    const int nFlags = ::fcntl(fd, F_GETFL);
    if (nFlags < 0 || ::fcntl(fd, F_SETFL, nFlags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    return StreamOfDescriptor(fd);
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
      m_strTarget(std::move(other.m_strTarget)) {}

cFileWrite& cFileWrite::operator=(cFileWrite&& other) noexcept {
    if (this != &other) {
        Abandon();
        m_pFile = std::exchange(other.m_pFile, nullptr);
        m_strTemp = std::move(other.m_strTemp);
        m_strTarget = std::move(other.m_strTarget);
    }
    return *this;
}

FILE* cFileWrite::Begin(const std::string& nativePath) {
    Abandon();
    m_strTemp.clear();
    if (ResolveWriteTarget(nativePath, &m_strTarget)) return nullptr;
    BeginFileWrite();
    struct stat st;
    const bool bExists = ::stat(m_strTarget.c_str(), &st) == 0;
    if (bExists && !S_ISREG(st.st_mode)) {
        m_pFile = OpenInPlace(m_strTarget);
    } else {
        m_strTemp = TemporaryPathFor(m_strTarget);
        m_pFile = OpenTemporary(m_strTemp, bExists ? &st : nullptr);
    }
    if (!m_pFile) EndFileWrite();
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
    if (!bInPlace) bOk = bOk && ::fsync(::fileno(f)) == 0;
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
