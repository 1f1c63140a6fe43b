// platform/owned_copy.cpp
#include "platform/owned_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_system.h"
#include "platform/inside_folder.h"

namespace fs = std::filesystem;

namespace {

// The owner's bits a copy needs: its folders listed, entered and written into, its
// files read and written.
mode_t OwnersCopyBits(bool bFolder) {
    return bFolder ? S_IRWXU : S_IRUSR | S_IWUSR;
}

// The mode of the copy of an entry of mode `source` (see CopyOwnedTree).
mode_t OwnedCopyMode(mode_t source, bool bFolder) {
    mode_t mode = source & 07777 & ~(S_ISUID | S_ISGID);
    if (!bFolder) mode &= ~S_ISVTX;
    return (mode & ~static_cast<mode_t>(CurrentUmask())) | OwnersCopyBits(bFolder);
}

mode_t ModeOf(const fs::file_status& status) {
    return static_cast<mode_t>(status.permissions()) & 07777;
}

// Whether following the link from where it lies leaves `root` (a canonical folder that
// holds it): judged by the look-up the player's own names take (inside_folder.h), so a
// link is copied only where a write of the player's through it would be followed. A
// chain too long to follow (a loop) counts as leading outside; one that ends at a name
// still missing inside does not.
bool LinkLeadsOutside(const fs::path& link, const fs::path& root) {
    std::error_code ec;
    const fs::path folder = fs::canonical(link.parent_path(), ec);
    if (ec) return true;
    const fs::path relative = (folder / link.filename()).lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") return true;
    const cDescriptor rootFd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!rootFd.IsOpen()) return true;
    cPlace place;
    ec = ResolveInside(rootFd.Get(), relative.string(), &place);
    return ec == std::errc::cross_device_link || ec == std::errc::too_many_symbolic_link_levels;
}

void Fail(const fs::path& path, int error, cCopyReport& report, std::error_code& ec) {
    ec.assign(error, std::generic_category());
    report.failedPath = path;
}

// Writes all of `size` bytes; false with errno set when it cannot.
bool WriteAll(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Copies the regular file `from` to `to` with its owned mode. The source is opened
// without following a link and without waiting (a FIFO put in the file's place is
// refused, not waited on); the copy is made without following a link at `to`.
void CopyOwnedFile(const fs::path& from, const fs::path& to, cCopyReport& report, std::error_code& ec) {
    const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return Fail(from, errno, report, ec);
    struct stat info;
    const int error = ::fstat(in, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : ENOTSUP;
    if (error != 0) {
        Fail(from, error, report, ec);
        ::close(in);
        return;
    }
    const mode_t mode = OwnedCopyMode(info.st_mode, false);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
    // The mode is set again: a file that was there keeps its own through the open.
    if (out < 0 || ::fchmod(out, mode) != 0) {
        Fail(to, errno, report, ec);
        if (out >= 0) ::close(out);
        ::close(in);
        return;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Fail(from, errno, report, ec);
            break;
        }
        if (n == 0) break;
        if (!WriteAll(out, buffer, static_cast<size_t>(n))) {
            Fail(to, errno, report, ec);
            break;
        }
    }
    ::close(in);
    if (::close(out) != 0 && !ec) Fail(to, errno, report, ec);
}

void CopyTree(const fs::path& from, const fs::path& to, const fs::path& root, cCopyReport& report,
              std::error_code& ec) {
    const fs::file_status status = fs::symlink_status(from, ec);
    if (ec) return Fail(from, ec.value(), report, ec);
    if (fs::is_symlink(status)) {
        if (LinkLeadsOutside(from, root)) {
            report.leftOutLinks.push_back(from.string());
            return;
        }
        fs::copy_symlink(from, to, ec);
        if (ec) report.failedPath = to;
        return;
    }
    if (fs::is_directory(status)) {
        if (fs::create_directory(to, ec))
            fs::permissions(to, static_cast<fs::perms>(OwnedCopyMode(ModeOf(status), true)), ec);
        if (ec) return Fail(to, ec.value(), report, ec);
        fs::directory_iterator it(from, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            CopyTree(it->path(), to / it->path().filename(), root, report, ec);
            if (ec) return;
        }
        if (ec) Fail(from, ec.value(), report, ec);
        return;
    }
    if (!fs::is_regular_file(status)) return Fail(from, ENOTSUP, report, ec);
    // A file copied to a folder goes into it.
    const fs::path target = fs::is_directory(to, ec) ? to / from.filename() : to;
    ec.clear();
    CopyOwnedFile(from, target, report, ec);
}

}  // namespace

void CopyOwnedTree(const fs::path& from, const fs::path& to, const fs::path& within, cCopyReport& report,
                   std::error_code& ec) {
    const fs::path root = fs::canonical(within, ec);
    if (ec) return Fail(within, ec.value(), report, ec);
    CopyTree(from, to, root, report, ec);
}

void GiveOwnersBits(const fs::path& copy, const fs::path& source) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(copy, ec);
    const bool bFolder = fs::is_directory(status);
    if (ec || (!bFolder && !fs::is_regular_file(status))) return;
    const fs::file_status game = fs::symlink_status(source, ec);
    if (ec || game.type() != status.type()) return;
    // A mode other than the game's is the user's own choice.
    const mode_t owned = OwnedCopyMode(ModeOf(game), bFolder);
    if (ModeOf(status) == ModeOf(game) && owned != ModeOf(game))
        fs::permissions(copy, static_cast<fs::perms>(owned), ec);
    if (!bFolder) return;
    for (fs::directory_iterator it(copy, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        GiveOwnersBits(it->path(), source / it->path().filename());
}
