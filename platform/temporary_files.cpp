// platform/temporary_files.cpp
#include "platform/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/file_system.h"

namespace {

constexpr char kTempMark[] = ".tmp";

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

bool ProcessHasEnded(int pid) {
    return pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
}

// Removes the file when it is a regular file (a temporary, never what a link names).
bool RemoveRegularFile(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0;
}

// A folder as it is: a folder removed and made again under its name (its number may come
// back) is another one, told apart by its birth time where the file system keeps one.
using cFolderKey = std::tuple<uint32_t, uint32_t, uint64_t, int64_t, uint32_t>;

struct cFolderTemporaries {
    // The temporaries of other processes found in the folder's listing, by the file name
    // they stand for; each with the process that wrote it.
    std::unordered_map<std::string, std::vector<std::pair<std::string, int>>> byTarget;
};

std::mutex s_FoldersMutex;
std::map<cFolderKey, cFolderTemporaries>& Folders() {
    static auto* s_pFolders = new std::map<cFolderKey, cFolderTemporaries>();
    return *s_pFolders;
}

cFolderTemporaries ListTemporaries(const std::string& folder) {
    cFolderTemporaries found;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return found;
    const int self = ::getpid();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        int pid = 0;
        if (!IsTemporaryFileName(name, &pid) || pid == self) continue;
        found.byTarget[name.substr(0, name.rfind(kTempMark))].emplace_back(name, pid);
    }
    ::closedir(dir);
    return found;
}

}  // namespace

std::string TemporaryPathFor(const std::string& nativeTarget) {
    static std::atomic<uint32_t> s_nCounter{0};
    return nativeTarget + kTempMark + std::to_string(::getpid()) + "_" + std::to_string(s_nCounter++);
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

int RemoveStaleTemporaries(const char* programFolder) {
    const std::string folder = MapPath(programFolder);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int nRemoved = 0;
    while (const dirent* entry = ::readdir(dir)) {
        int pid = 0;
        if (!IsTemporaryFileName(entry->d_name, &pid) || !ProcessHasEnded(pid)) continue;
        nRemoved += RemoveRegularFile(folder + "/" + entry->d_name) ? 1 : 0;
    }
    ::closedir(dir);
    return nRemoved;
}

void RemoveStaleTemporariesOf(const std::string& nativeTarget) {
    const std::string folder = NativeFolderOf(nativeTarget);
    const std::string name = nativeTarget.substr(nativeTarget.rfind('/') + 1);
    struct statx sx {};
    if (::statx(AT_FDCWD, folder.c_str(), 0, STATX_INO | STATX_BTIME, &sx) != 0) return;
    const bool bBirth = (sx.stx_mask & STATX_BTIME) != 0;
    const cFolderKey key{sx.stx_dev_major, sx.stx_dev_minor, sx.stx_ino, bBirth ? sx.stx_btime.tv_sec : 0,
                         bBirth ? sx.stx_btime.tv_nsec : 0};
    std::lock_guard<std::mutex> lock(s_FoldersMutex);
    auto it = Folders().find(key);
    if (it == Folders().end()) it = Folders().emplace(key, ListTemporaries(folder)).first;
    auto& byTarget = it->second.byTarget;
    const auto found = byTarget.find(name);
    if (found == byTarget.end()) return;
    auto& temporaries = found->second;
    // Those of a running process are being written and are looked at again next time.
    std::erase_if(temporaries, [&](const std::pair<std::string, int>& t) {
        if (!ProcessHasEnded(t.second)) return false;
        RemoveRegularFile(folder + "/" + t.first);
        return true;
    });
    if (temporaries.empty()) byTarget.erase(found);
}
