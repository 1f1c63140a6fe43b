// platform/inside_folder.cpp
#include "platform/inside_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/user_data_folder.h"

namespace {

// As many links as the kernel follows in one look-up before it gives up.
constexpr int kMostLinks = 40;

// Walks a path one name at a time from an open folder and ends with a descriptor for the
// containing folder plus a last name. ResolveInsideGame picks the root folder and ResolveInside
// does the walk; OpenInsideGame and MakeFolderInsideGame then act on the resulting cPlace with
// calls relative to its descriptor, not on the path text again. Links are read and their text is
// put back into the list of names still to do, so it meets the same checks as the original path.
// Failures travel as generic errno codes, which must be taken before another system call changes
// errno.
std::error_code LastError() {
    return {errno, std::generic_category()};
}

// Splits at slashes and drops empty names, so "a//b/" gives a, b and an empty path gives nothing.
// "." and ".." are kept for ResolveInside to deal with.
std::deque<std::string> Components(const std::string& path) {
    std::deque<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// O_PATH gives a handle for further look-ups without needing read permission on the folder. With
// O_NOFOLLOW, a name that turned into a link since it was examined makes the open fail.
cDescriptor OpenFolderAt(int folderFd, const char* name) {
    return cDescriptor(::openat(folderFd, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

}  // namespace

cDescriptor::~cDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
}

// The source is left with -1, so one object closes the descriptor.
cDescriptor::cDescriptor(cDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

cDescriptor& cDescriptor::operator=(cDescriptor&& other) noexcept {
    // Without this test a self-move would close the descriptor it is meant to keep.
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

std::error_code ResolveInside(int rootFd, const std::string& relative, cPlace* pPlace) {
    if (!relative.empty() && relative[0] == '/') return std::make_error_code(std::errc::cross_device_link);
    // The folders from the root down to where the look-up stands: ".." steps back to
    // the one above, never past the root.
    std::vector<cDescriptor> folders;
    // Opening "." gives the list a descriptor of its own to close or hand over, while rootFd stays
    // the caller's.
    folders.push_back(OpenFolderAt(rootFd, "."));
    if (!folders.back().IsOpen()) return LastError();
    std::deque<std::string> todo = Components(relative);
    int nLinks = 0;
    while (!todo.empty()) {
        const std::string name = std::move(todo.front());
        todo.pop_front();
        if (name == ".") continue;
        if (name == "..") {
            // One entry left means the walk stands at the root. In "a/../../b" the first ".."
            // drops back from a to the root and the second is refused.
            if (folders.size() == 1) return std::make_error_code(std::errc::cross_device_link);
            folders.pop_back();
            continue;
        }
        const int here = folders.back().Get();
        struct stat st;
        if (::fstatat(here, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // A missing name is accepted only at the end, so that files can be created:
            // "saves/new" works when saves exists, but fails with ENOENT when saves is missing.
            if (errno != ENOENT || !todo.empty()) return LastError();
            pPlace->folder = std::move(folders.back());
            pPlace->strName = name;
            return {};
        }
        if (S_ISLNK(st.st_mode)) {
            // The count covers the whole look-up, which also ends links that point at each other:
            // 40 are followed and the 41st fails.
            if (++nLinks > kMostLinks) return std::make_error_code(std::errc::too_many_symbolic_link_levels);
            std::string text;
            if (!ReadLinkTextAt(here, name, &text)) return LastError();
            if (text.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
            if (text[0] == '/') return std::make_error_code(std::errc::cross_device_link);
            std::deque<std::string> parts = Components(text);
            // The link's names go ahead of the rest, and the walk stays in the link's own folder,
            // to which its text is relative. For "link/x" with link pointing to "../d", the list
            // becomes "..", "d", "x".
            todo.insert(todo.begin(), parts.begin(), parts.end());
            continue;
        }
        if (todo.empty()) {
            pPlace->folder = std::move(folders.back());
            pPlace->strName = name;
            return {};
        }
        if (!S_ISDIR(st.st_mode)) return std::make_error_code(std::errc::not_a_directory);
        folders.push_back(OpenFolderAt(here, name.c_str()));
        if (!folders.back().IsOpen()) return LastError();
    }
    // Reached when no name is left over: an empty path, or one ending in "." or "..", such as
    // "a/..".
    pPlace->folder = std::move(folders.back());
    pPlace->strName.clear();
    return {};
}

std::error_code ResolveInsideGame(const std::string& nativePath, cPlace* pPlace) {
    std::string root = ".";
    std::string relative = nativePath;
    if (!nativePath.empty() && nativePath[0] == '/') {
        const auto under = [&](const std::string& folder) {
            // The slash after the prefix is required, so "/games/ab/x" does not count as lying
            // under "/games/a". The folder's own path, with nothing after it, does not match
            // either.
            return !folder.empty() && nativePath.size() > folder.size() &&
                   nativePath.compare(0, folder.size(), folder) == 0 && nativePath[folder.size()] == '/';
        };
        const std::string& user = WriteRedirect().strUserFolder;
        std::string game;
        if (under(user)) {
            root = user;
        } else if (game = CurrentNativeFolder(); under(game)) {
            root = game;
        } else {
            return std::make_error_code(std::errc::cross_device_link);
        }
        // The extra 1 skips the slash, leaving a relative path.
        relative = nativePath.substr(root.size() + 1);
    }
    // The folder itself is the user's choice (the game's folder may be a link to it).
    const cDescriptor rootFd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!rootFd.IsOpen()) return LastError();
    return ResolveInside(rootFd.Get(), relative, pPlace);
}

int OpenInsideGame(const std::string& nativePath, int flags, unsigned mode) {
    cPlace place;
    if (const std::error_code ec = ResolveInsideGame(nativePath, &place)) {
        errno = ec.value();
        return -1;
    }
    if (place.strName.empty()) {
        errno = EISDIR;
        return -1;
    }
    // O_NONBLOCK keeps the open from waiting on a FIFO with no other end, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int fd =
        ::openat(place.folder.Get(), place.strName.c_str(),
                 flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) return -1;
    struct stat st;
    // The type is read from the open descriptor, so the check applies to the very file that was
    // opened.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int nError = errno;
        ::close(fd);
        // Not a regular file: a folder, or a device or FIFO a log or lock has no use for.
        errno = ::fstatat(place.folder.Get(), place.strName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ? nError
                : S_ISDIR(st.st_mode)                                                               ? EISDIR
                                                                                                    : ENXIO;
        return -1;
    }
    // The flag was added for the open alone and is taken off again unless the caller asked for it.
    if ((flags & O_NONBLOCK) == 0) (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool MakeFolderInsideGame(const std::string& nativePath) {
    cPlace place;
    // A true error code means failure. Parent folders are not made, so "a/b" fails here while a is
    // missing.
    if (ResolveInsideGame(nativePath, &place)) return false;
    if (place.strName.empty()) return true;
    if (::mkdirat(place.folder.Get(), place.strName.c_str(), 0777) == 0) return true;
    struct stat st;
    // An existing name counts only if it is a folder itself; a file or a link there gives false.
    return errno == EEXIST &&
           ::fstatat(place.folder.Get(), place.strName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(st.st_mode);
}
