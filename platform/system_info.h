// platform/system_info.h
// What the machine is, in the shapes the system report reads: the version record of
// the system, the processor's identity and clock, the memory status and the free disk
// space, and the display adapters. On Linux they come from uname and /etc/os-release,
// /proc/cpuinfo, /proc/meminfo (sysinfo when it cannot be read), statvfs and SDL. The
// sources can be pointed elsewhere, so tests read fixture files instead of the machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win_types.h"

// The platform number the version record carries here: none of the Windows ones.
constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
constexpr DWORD VER_PLATFORM_LINUX = 10;

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize = 148;
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    char szCSDVersion[128] = {};  // the distribution's name here
};

// Memory in bytes, 64-bit so that machines past 4 GB are counted whole. Virtual
// memory is RAM and swap together.
struct MEMORYSTATUS {
    DWORD dwLength = 32;
    DWORD dwMemoryLoad = 0;
    uint64_t dwTotalPhys = 0;
    uint64_t dwAvailPhys = 0;
    uint64_t dwTotalPageFile = 0;
    uint64_t dwAvailPageFile = 0;
    uint64_t dwTotalVirtual = 0;
    uint64_t dwAvailVirtual = 0;
};

// The processor as /proc/cpuinfo names it: the vendor id, the model name, the
// feature flags the report asks about, and the clock it states (no measuring).
struct cCpuIdentity {
    std::string strVendor;
    std::string strBrand;
    bool bMMX = false, bSSE = false, bSSE2 = false, b3DNow = false, b3DNowExt = false;
    double dMHz = 0.0;
};

// One display as SDL knows it (a headless run has one software display).
struct cDisplayAdapter {
    std::string strName;
    std::string strDriver;  // SDL's video driver
    int nVersion[4] = {};   // SDL's version, major to the last part (0)
};

// Where the answers come from. Empty paths and negative numbers mean the machine's own.
struct cSystemInfoSources {
    std::string strOsRelease;   // "/etc/os-release"
    std::string strCpuInfo;     // "/proc/cpuinfo"
    std::string strMemInfo;     // "/proc/meminfo"
    std::string strKernelName;  // uname: the system's name ("Linux")
    std::string strKernelRelease;
    int64_t nDiskFreeBytes = -1;            // statvfs of the folder asked about
    std::vector<cDisplayAdapter> Displays;  // empty: SDL's displays
};
// Tests point the unit at fixtures; a default record puts the machine back.
void SetSystemInfoSources(const cSystemInfoSources& sources);

// Fills the version record: the platform number above, the kernel release's first
// three numbers as major, minor and build, the distribution's PRETTY_NAME (else NAME)
// as the service-pack text. False for a null record or a wrong size.
BOOL GetVersionExA(OSVERSIONINFOA* info);
// The system's own name for itself, "Linux 6.1.0-13-amd64", into name (size bytes).
int SystemPlatformName(char* name, int size);

// 0 when the processor cannot be read (its strings stay empty, its flags off).
bool SystemCpuIdentity(cCpuIdentity* cpu);

void GlobalMemoryStatus(MEMORYSTATUS* status);

// The bytes free to the caller on the file system of directory (null: the current
// folder). False when it cannot be asked.
BOOL GetDiskFreeSpaceExA(const char* directory, uint64_t* freeToCaller, uint64_t* total, uint64_t* totalFree);

// The displays, at least one.
std::vector<cDisplayAdapter> SystemDisplayAdapters();
