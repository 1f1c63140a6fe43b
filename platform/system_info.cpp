// platform/system_info.cpp
#include "platform/system_info.h"

#include <SDL.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {

// Answers questions about the machine by reading small text files or asking the system, and puts
// the findings into fixed records. Each public query starts from one copy of s_Sources, which
// s_Mutex guards; an entry set there wins over the machine's own source. The text files go through
// ReadLines and then a lookup by key, where a missing key comes back as an empty string or -1, and
// the query picks its fallback from that.
std::mutex s_Mutex;
cSystemInfoSources s_Sources;

// Returns a copy, so the slow file and system calls that follow run without the lock and see one
// consistent set of sources.
cSystemInfoSources Sources() {
    std::lock_guard<std::mutex> lock(s_Mutex);
    return s_Sources;
}

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// The lines of a small text file; empty when it cannot be read.
std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// KEY=VALUE of os-release, the value unquoted.
std::string OsReleaseValue(const std::vector<std::string>& lines, const char* key) {
    const std::string prefix = std::string(key) + "=";
    for (const std::string& line : lines) {
        // The match starts at the first column and includes the equals sign, so asking for NAME
        // does not stop at a PRETTY_NAME line.
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        std::string value = Trim(line.substr(prefix.size()));
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return "";
}

struct cKernel {
    std::string strName, strRelease;
};

cKernel Kernel(const cSystemInfoSources& s) {
    cKernel k{s.strKernelName, s.strKernelRelease};
    struct utsname u;
    // uname only fills the parts the sources leave empty; if it fails, those parts stay empty.
    if ((k.strName.empty() || k.strRelease.empty()) && uname(&u) == 0) {
        if (k.strName.empty()) k.strName = u.sysname;
        if (k.strRelease.empty()) k.strRelease = u.release;
    }
    return k;
}

// "key : value" of the first processor of /proc/cpuinfo.
std::string CpuValue(const std::vector<std::string>& lines, const char* key) {
    for (const std::string& line : lines) {
        if (Trim(line).empty()) break;  // the first processor ends at a blank line
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        // Only the first colon splits the line, so a value may hold colons itself. Both sides are
        // trimmed because the keys are padded with tabs.
        if (Trim(line.substr(0, colon)) == key) return Trim(line.substr(colon + 1));
    }
    return "";
}

// A "Name:  123 kB" line of /proc/meminfo in bytes; -1 when missing.
int64_t MemValue(const std::vector<std::string>& lines, const char* key) {
    const std::string prefix = std::string(key) + ":";
    for (const std::string& line : lines) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        // strtoll skips the blanks after the colon and stops at the unit, so "MemTotal:  16384 kB"
        // gives 16384 and the function returns 16777216.
        const long long kb = std::strtoll(line.c_str() + prefix.size(), nullptr, 10);
        return kb < 0 ? -1 : static_cast<int64_t>(kb) * 1024;
    }
    return -1;
}

}  // namespace

void SetSystemInfoSources(const cSystemInfoSources& sources) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Sources = sources;
}

BOOL GetVersionExA(OSVERSIONINFOA* info) {
    // The caller must have set the size field; a refused record is left untouched.
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) return FALSE;
    const cSystemInfoSources s = Sources();
    const cKernel k = Kernel(s);
    unsigned parts[3] = {0, 0, 0};
    // sscanf stops at the first part that does not fit, and the rest stay 0: "6.1.0-13-amd64"
    // gives 6, 1, 0 and "6.1" gives 6, 1, 0 too.
    std::sscanf(k.strRelease.c_str(), "%u.%u.%u", &parts[0], &parts[1], &parts[2]);
    info->dwMajorVersion = parts[0];
    info->dwMinorVersion = parts[1];
    info->dwBuildNumber = parts[2];
    info->dwPlatformId = VER_PLATFORM_LINUX;
    const auto lines = ReadLines(s.strOsRelease.empty() ? "/etc/os-release" : s.strOsRelease);
    std::string distribution = OsReleaseValue(lines, "PRETTY_NAME");
    if (distribution.empty()) distribution = OsReleaseValue(lines, "NAME");
    // A name longer than 127 bytes is cut to leave room for the terminator.
    std::snprintf(info->szCSDVersion, sizeof info->szCSDVersion, "%s", distribution.c_str());
    return TRUE;
}

int SystemPlatformName(char* name, int size) {
    if (!name || size <= 0) return 0;
    const cKernel k = Kernel(Sources());
    const int n =
        std::snprintf(name, static_cast<size_t>(size), "%s %s", k.strName.c_str(), k.strRelease.c_str());
    // snprintf returns the length the whole text needs, not what was written. With size 8, "Linux
    // 6.1.0-13-amd64" needs 20 but 7 characters are stored, so 7 is returned.
    return n < 0 ? 0 : std::min(n, size - 1);
}

bool SystemCpuIdentity(cCpuIdentity* cpu) {
    if (!cpu) return false;
    *cpu = cCpuIdentity{};
    const cSystemInfoSources s = Sources();
    const auto lines = ReadLines(s.strCpuInfo.empty() ? "/proc/cpuinfo" : s.strCpuInfo);
    if (lines.empty()) return false;
    cpu->strVendor = CpuValue(lines, "vendor_id");
    cpu->strBrand = CpuValue(lines, "model name");
    std::istringstream flags(CpuValue(lines, "flags"));
    // Flags are compared as whole words, so "sse2" does not also switch on bSSE.
    for (std::string flag; flags >> flag;) {
        if (flag == "mmx") cpu->bMMX = true;
        if (flag == "sse") cpu->bSSE = true;
        if (flag == "sse2") cpu->bSSE2 = true;
        if (flag == "3dnow") cpu->b3DNow = true;
        if (flag == "3dnowext") cpu->b3DNowExt = true;
    }
    // A missing clock line gives an empty string, which strtod turns into 0.
    cpu->dMHz = std::strtod(CpuValue(lines, "cpu MHz").c_str(), nullptr);
    return true;
}

void GlobalMemoryStatus(MEMORYSTATUS* status) {
    if (!status) return;
    *status = MEMORYSTATUS{};
    const cSystemInfoSources s = Sources();
    const auto lines = ReadLines(s.strMemInfo.empty() ? "/proc/meminfo" : s.strMemInfo);
    int64_t total = MemValue(lines, "MemTotal");
    int64_t avail = MemValue(lines, "MemAvailable");
    // Kernels that do not report MemAvailable still give MemFree, a lower figure as it leaves out
    // reclaimable cache.
    if (avail < 0) avail = MemValue(lines, "MemFree");
    int64_t swapTotal = MemValue(lines, "SwapTotal");
    int64_t swapFree = MemValue(lines, "SwapFree");
    struct sysinfo si;
    // Only the machine's own numbers may be replaced this way: a fixture lacking these lines must
    // not be filled in from the real machine. All four values are replaced together, so they come
    // from one source.
    if ((total < 0 || avail < 0) && s.strMemInfo.empty() && sysinfo(&si) == 0) {
        const int64_t unit = si.mem_unit ? si.mem_unit : 1;
        total = static_cast<int64_t>(si.totalram) * unit;
        avail = static_cast<int64_t>(si.freeram + si.bufferram) * unit;
        swapTotal = static_cast<int64_t>(si.totalswap) * unit;
        swapFree = static_cast<int64_t>(si.freeswap) * unit;
    }
    // Without both figures the record keeps the defaults set above.
    if (total < 0 || avail < 0) return;
    // Missing swap lines come back as -1 and count as no swap, rather than taking a byte off the
    // sums below.
    swapTotal = std::max<int64_t>(swapTotal, 0);
    swapFree = std::max<int64_t>(swapFree, 0);
    status->dwTotalPhys = static_cast<uint64_t>(total);
    status->dwAvailPhys = static_cast<uint64_t>(avail);
    status->dwTotalPageFile = status->dwTotalVirtual = static_cast<uint64_t>(total + swapTotal);
    status->dwAvailPageFile = status->dwAvailVirtual = static_cast<uint64_t>(avail + swapFree);
    // The division rounds down, so the load rounds up: 1000 available of 3000 gives 100 - 33 = 67.
    // The test avoids dividing by zero.
    if (total > 0) status->dwMemoryLoad = static_cast<DWORD>(100 - avail * 100 / total);
}

BOOL GetDiskFreeSpaceExA(const char* directory, uint64_t* freeToCaller, uint64_t* total,
                         uint64_t* totalFree) {
    const cSystemInfoSources s = Sources();
    // Zero is a valid override and stands for a full disk; only a negative number asks the file
    // system. The directory is not looked at here.
    if (s.nDiskFreeBytes >= 0) {
        if (freeToCaller) *freeToCaller = static_cast<uint64_t>(s.nDiskFreeBytes);
        if (total) *total = static_cast<uint64_t>(s.nDiskFreeBytes);
        if (totalFree) *totalFree = static_cast<uint64_t>(s.nDiskFreeBytes);
        return TRUE;
    }
    struct statvfs st;
    if (statvfs(directory && *directory ? directory : ".", &st) != 0) return FALSE;
    // statvfs counts blocks in units of f_frsize; f_bsize serves only when that is zero.
    const uint64_t unit = st.f_frsize ? st.f_frsize : st.f_bsize;
    // f_bavail leaves out the blocks reserved for privileged users, while f_bfree below includes
    // them.
    if (freeToCaller) *freeToCaller = static_cast<uint64_t>(st.f_bavail) * unit;
    if (total) *total = static_cast<uint64_t>(st.f_blocks) * unit;
    if (totalFree) *totalFree = static_cast<uint64_t>(st.f_bfree) * unit;
    return TRUE;
}

std::vector<cDisplayAdapter> SystemDisplayAdapters() {
    const cSystemInfoSources s = Sources();
    if (!s.Displays.empty()) return s.Displays;
    SDL_version v;
    SDL_GetVersion(&v);
    std::vector<cDisplayAdapter> displays;
    // Without SDL video there is no driver, so the count stays 0 and the loop, which needs a
    // non-null driver, is skipped.
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    const int count = driver ? SDL_GetNumVideoDisplays() : 0;
    for (int i = 0; i < count; ++i) {
        // SDL may return null for the name, and a std::string must not be built from null.
        const char* name = SDL_GetDisplayName(i);
        displays.push_back(cDisplayAdapter{name ? name : "", driver, {v.major, v.minor, v.patch, 0}});
    }
    if (displays.empty())
        displays.push_back(
            cDisplayAdapter{"Software display", driver ? driver : "none", {v.major, v.minor, v.patch, 0}});
    return displays;
}
