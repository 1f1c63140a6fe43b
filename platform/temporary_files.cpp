// platform/temporary_files.cpp
#include "platform/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/inside_folder.h"

namespace {

constexpr char kTempMark[] = ".tmp";
// The shortest and the longest ".tmpPID_N" a name gets.
constexpr size_t kShortestMark = sizeof ".tmp1_0" - 1;
constexpr size_t kLongestMark = sizeof ".tmp2147483647_4294967295" - 1;
// Where a folder's file system does not say how long a name may be.
constexpr long kUsualNameMax = 255;
// Tries at a temporary of one's own before the making fails: another file of its name
// (a process of the same id on another host), or a sweep that took it first.
constexpr int kMostTries = 8;

// Decimal digits from text[at] up to the end or to stop, with no leading zero, at
// most max; the position after them goes to *pEnd.
bool ReadNumber(const std::string& text, size_t at, char stop, int64_t max, int64_t* pValue, size_t* pEnd) {
    size_t i = at;
    int64_t value = 0;
    while (i < text.size() && text[i] != stop) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
        if (value > max) return false;
        ++i;
    }
    if (i == at || (text[at] == '0' && i - at > 1)) return false;
    *pValue = value;
    *pEnd = i;
    return true;
}

// The target's name as a temporary with a mark of nMark bytes carries it: whole, or cut
// so that the two fit, never inside a character's bytes.
std::string NameBeforeMark(const std::string& name, size_t nNameMax, size_t nMark) {
    if (name.size() + nMark <= nNameMax) return name;
    size_t n = nNameMax > nMark ? nNameMax - nMark : 0;
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    return name.substr(0, n);
}

size_t NameMaxOf(int folderFd) {
    const long n = ::fpathconf(folderFd, _PC_NAME_MAX);
    return static_cast<size_t>(n > 0 ? n : kUsualNameMax);
}

// The temporaries this process is writing. A sweep of this process never takes one,
// where the file system's locks do not tell two holders within one process apart (a
// network file system that emulates them by process).
using cFileId = std::pair<dev_t, ino_t>;
std::mutex s_LiveMutex;
std::set<cFileId>& LiveTemporaries() {
    static auto* s_pLive = new std::set<cFileId>();
    return *s_pLive;
}

bool IsLive(const struct stat& st) {
    std::lock_guard<std::mutex> lock(s_LiveMutex);
    return LiveTemporaries().count({st.st_dev, st.st_ino}) != 0;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporary when it is a regular file that no writer holds: its lock is
// taken, and kept while the name is checked to be still that file and removed, so a
// writer that locks it after the removal finds its name gone.
bool RemoveIfUnheld(int folderFd, const std::string& name) {
    const cDescriptor file(
        ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st, now;
    if (!file.IsOpen() || ::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode) || IsLive(st)) return false;
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) return false;
    return ::fstatat(folderFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(st, now) &&
           ::unlinkat(folderFd, name.c_str(), 0) == 0;
}

// A listing of the folder: a descriptor the listing may consume.
DIR* ListFolder(int folderFd) {
    const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    DIR* dir = ::fdopendir(fd);
    if (!dir) ::close(fd);
    return dir;
}

// A folder as it is: a folder removed and made again under its name (its number may come
// back) is another one, told apart by its birth time where the file system keeps one.
using cFolderKey = std::tuple<uint32_t, uint32_t, uint64_t, int64_t, uint32_t>;

struct cFolderTemporaries {
    // The temporaries found in the folder's listing, by the name before their mark.
    std::unordered_map<std::string, std::vector<std::string>> byTarget;
};

std::mutex s_FoldersMutex;
std::map<cFolderKey, cFolderTemporaries>& Folders() {
    static auto* s_pFolders = new std::map<cFolderKey, cFolderTemporaries>();
    return *s_pFolders;
}

cFolderTemporaries ListTemporaries(int folderFd) {
    cFolderTemporaries found;
    DIR* dir = ListFolder(folderFd);
    if (!dir) return found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!IsTemporaryFileName(name, nullptr)) continue;
        found.byTarget[name.substr(0, name.rfind(kTempMark))].push_back(name);
    }
    ::closedir(dir);
    return found;
}

}  // namespace

std::string TemporaryNameFor(const std::string& name, size_t nNameMax) {
    static std::atomic<uint32_t> s_nCounter{0};
    const std::string mark = kTempMark + std::to_string(::getpid()) + "_" + std::to_string(s_nCounter++);
    return NameBeforeMark(name, nNameMax, mark.size()) + mark;
}

bool IsTemporaryFileName(const std::string& name, int* pPid) {
    const size_t mark = name.rfind(kTempMark);
    if (mark == std::string::npos || mark == 0) return false;
    int64_t pid = 0, count = 0;
    size_t end = 0;
    if (!ReadNumber(name, mark + 4, '_', INT_MAX, &pid, &end) || pid < 1) return false;
    if (end >= name.size() || name[end] != '_') return false;
    if (!ReadNumber(name, end + 1, '\0', UINT32_MAX, &count, &end) || end != name.size()) return false;
    if (pPid) *pPid = static_cast<int>(pid);
    return true;
}

int CreateTemporary(int folderFd, const std::string& targetName, std::string* pName) {
    const size_t nNameMax = NameMaxOf(folderFd);
    for (int nTry = 0; nTry < kMostTries; ++nTry) {
        const std::string name = TemporaryNameFor(targetName, nNameMax);
        // The owner's bits alone until the writer gives it the bits it keeps, before any
        // byte is written: nobody else can open it in between.
        const int fd =
            ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        struct stat st, now;
        // A sweep that locked it first removes it: this writer takes another.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 ||
            ::fstatat(folderFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(st, now)) {
            ::close(fd);
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(s_LiveMutex);
            LiveTemporaries().insert({st.st_dev, st.st_ino});
        }
        *pName = name;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

void ReleaseTemporary(int fd) {
    if (fd < 0) return;
    struct stat st;
    if (::fstat(fd, &st) == 0) {
        std::lock_guard<std::mutex> lock(s_LiveMutex);
        LiveTemporaries().erase({st.st_dev, st.st_ino});
    }
    ::close(fd);
}

int RemoveStaleTemporaries(const char* programFolder) {
    cPlace place;
    if (ResolveInsideGame(MapPath(programFolder), &place)) return 0;
    cDescriptor folder;
    if (place.strName.empty()) {
        folder = std::move(place.folder);
    } else {
        folder = cDescriptor(::openat(place.folder.Get(), place.strName.c_str(),
                                      O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    DIR* dir = folder.IsOpen() ? ListFolder(folder.Get()) : nullptr;
    if (!dir) return 0;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (IsTemporaryFileName(entry->d_name, nullptr)) names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    int nRemoved = 0;
    for (const std::string& name : names) nRemoved += RemoveIfUnheld(folder.Get(), name) ? 1 : 0;
    return nRemoved;
}

void RemoveStaleTemporariesOf(int folderFd, const std::string& targetName) {
    struct statx sx {};
    if (::statx(folderFd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &sx) != 0) return;
    const bool bBirth = (sx.stx_mask & STATX_BTIME) != 0;
    const cFolderKey key{sx.stx_dev_major, sx.stx_dev_minor, sx.stx_ino, bBirth ? sx.stx_btime.tv_sec : 0,
                         bBirth ? sx.stx_btime.tv_nsec : 0};
    const size_t nNameMax = NameMaxOf(folderFd);
    std::lock_guard<std::mutex> lock(s_FoldersMutex);
    auto it = Folders().find(key);
    if (it == Folders().end()) it = Folders().emplace(key, ListTemporaries(folderFd)).first;
    auto& byTarget = it->second.byTarget;
    // A long name's temporaries carry it cut, by as much as their mark's length asks.
    std::set<std::string> keys;
    for (size_t nMark = kShortestMark; nMark <= kLongestMark; ++nMark)
        keys.insert(NameBeforeMark(targetName, nNameMax, nMark));
    for (const std::string& before : keys) {
        const auto found = byTarget.find(before);
        if (found == byTarget.end()) continue;
        // Those a writer holds are looked at again next time.
        std::erase_if(found->second, [&](const std::string& name) {
            if (NameBeforeMark(targetName, nNameMax, name.size() - before.size()) != before) return false;
            RemoveIfUnheld(folderFd, name);
            struct stat st;
            return ::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0;
        });
        if (found->second.empty()) byTarget.erase(found);
    }
}
