// platform/temporary_files.cpp
#include "platform/temporary_files.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>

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
        const std::string path = folder + "/" + entry->d_name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        nRemoved += ::unlink(path.c_str()) == 0 ? 1 : 0;
    }
    ::closedir(dir);
    return nRemoved;
}
