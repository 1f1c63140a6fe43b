// graphics/system_report.cpp
#include "graphics/system_report.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "graphics/library_core.h"
#include "platform/display.h"
#include "platform/file_system.h"
#include "platform/numeric.h"
#include "platform/system_info.h"
#include "shell/report_log.h"

namespace {

// Writes a plain-text description of the machine into the report log and answers some of the same
// questions for callers. Each report opens the log at its end, sends its lines through Put and
// closes the log again, so reports follow one another in one file. SysInfoReport builds on
// SysInfoOSName and SysInfoCPU. DDReportDisplay either asks DirectDraw itself or hands its open
// file to DDReportDxDiag, which writes into it and leaves the closing to the caller. Byte counts
// become megabytes by multiplying with kMB or shifting right by 20.
constexpr double kMB = 1.0 / 1048576.0;  // 2^-20

// "○", "×", "？", "－"
constexpr const char* kYes = "\x81\x9B";
constexpr const char* kNo = "\x81\x7E";
constexpr const char* kInvalid = "\x81\x48";
constexpr const char* kFailed = "\x81\x7C";

// One formatted piece of the report, its "\n" written as CR LF (the log is a text
// file of the Windows kind).
void Put(FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The text is built in a 1024-byte buffer first, so one piece holds at most 1023 characters and
// longer text is cut. The bytes then go out one by one: "a\n" leaves as a, CR, LF.
void Put(FILE* file, const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    for (const char* p = buffer; *p; ++p) {
        if (*p == '\n') std::fputc('\r', file);
        std::fputc(*p, file);
    }
}

// The report log opened for appending; null when it cannot be opened.
FILE* OpenReportLog() {
    const char* path = ReportLogPath();
    if (!path || !*path) return nullptr;
    // In the C library's terms "r+b" keeps the file's contents and passes bytes unchanged, which
    // is why Put adds the CR itself. Such a file starts at position 0, so without the seek a
    // report would overwrite the earlier ones.
    FILE* file = OpenFile(path, "r+b");
    if (file) std::fseek(file, 0, SEEK_END);
    return file;
}

// The array reference ties the function to 256-byte fields such as the two texts of CPUINFO.
// Longer text is cut, and the result keeps its terminating zero.
void CopyText(char (&dst)[256], const std::string& src) {
    std::snprintf(dst, sizeof dst, "%s", src.c_str());
}

// Returns the full 64-bit count available to the caller. A failed query gives 0, so callers cannot
// tell it from a full disk.
uint64_t DiskFreeBytes(const char* directory) {
    uint64_t free = 0;
    return GetDiskFreeSpaceExA(directory, &free, nullptr, nullptr) ? free : 0;
}

// The format table: each usage checked as a surface and as a texture of the display
// format.
void PutFormatTable(FILE* file, UINT adapter, D3DDEVTYPE type, D3DFORMAT display) {
    static const struct {
        const char* szName;
        DWORD dwUsage;
    } kUsages[] = {{"AU", D3DUSAGE_AUTOGENMIPMAP}, {"DE", D3DUSAGE_DEPTHSTENCIL},
                   {"DM", D3DUSAGE_DMAP},          {"DO", D3DUSAGE_DONOTCLIP},
                   {"DY", D3DUSAGE_DYNAMIC},       {"NP", D3DUSAGE_NPATCHES},
                   {"PO", D3DUSAGE_POINTS},        {"RT", D3DUSAGE_RTPATCHES},
                   {"RE", D3DUSAGE_RENDERTARGET},  {"SO", D3DUSAGE_SOFTWAREPROCESSING},
                   {"WR", D3DUSAGE_WRITEONLY}};
    for (const auto& usage : kUsages) {
        for (auto [suffix, resource] :
             {std::pair{"SU", D3DRTYPE_SURFACE}, std::pair{"TE", D3DRTYPE_TEXTURE}}) {
            // The display format is passed both as the adapter's format and as the format under
            // test, so the table speaks for the current screen format and for no other.
            const HRESULT hr =
                g_lpD3D->CheckDeviceFormat(adapter, type, display, usage.dwUsage, resource, display);
            // Success, "not available" and "invalid call" each get their own sign; any other
            // result falls through to kFailed.
            const char* sign = hr == D3D_OK                ? kYes
                               : hr == D3DERR_NOTAVAILABLE ? kNo
                               : hr == D3DERR_INVALIDCALL  ? kInvalid
                                                           : kFailed;
            Put(file, "%s-%s%s ", usage.szName, suffix, sign);
        }
        Put(file, "\n");
    }
}

}  // namespace

// The version starts as 5.1 and is replaced per platform, so a failed GetVersionExA still yields
// usable numbers. They are handed out before the check on name, which lets IsOSVersionAtLeast pass
// null and size 0 and read only the version.
int SysInfoOSName(char* name, int size, int* major, int* minor) {
    OSVERSIONINFOA info;
    const BOOL known = GetVersionExA(&info);
    int maj = 5, min = 1;
    std::string text;
    if (known) {
        switch (info.dwPlatformId) {
            case VER_PLATFORM_WIN32s:
                text = "Windows 3.1";
                maj = 1, min = 0;
                break;
            case VER_PLATFORM_WIN32_WINDOWS:
                text = info.dwMinorVersion == 0    ? "Windows 95"
                       : info.dwMinorVersion == 10 ? "Windows 98"
                       : info.dwMinorVersion == 90 ? "Windows Me"
                                                   : "";
                // The Windows 95 family is given major 1 with its own minor, so it compares below
                // the NT systems: Windows 98 becomes 1.10 and fails a test for 4.0.
                maj = 1, min = static_cast<int>(info.dwMinorVersion);
                break;
            case VER_PLATFORM_WIN32_NT: {
                // NT systems keep their real numbers. A pair without a line here, such as 6.2, has
                // an empty name but is still reported as 6.2.
                const DWORD a = info.dwMajorVersion, b = info.dwMinorVersion;
                if (a == 3) text = "Windows NT 3.51";
                if (a == 4) text = "Windows NT 4.0";
                if (a == 5 && b == 0) text = "Windows 2000";
                if (a == 5 && b == 1) text = "Windows XP";
                if (a == 5 && b == 2) text = "Windows XP Professional x64 Edition ?";
                if (a == 6 && b == 0) text = "Windows Vista";
                if (a == 6 && b == 1) text = "Windows 7";
                maj = static_cast<int>(a), min = static_cast<int>(b);
                break;
            }
            default: {
                // A system outside the table goes by its own name; the version stays 5.1.
                char own[256];
                SystemPlatformName(own, sizeof own);
                text = own;
                break;
            }
        }
    }
    if (major) *major = maj;
    if (minor) *minor = min;
    if (!name || size <= 0) return 0;
    const int n = std::snprintf(name, static_cast<size_t>(size), "%s %s PID %d Build %d", text.c_str(),
                                info.szCSDVersion, static_cast<int>(info.dwPlatformId),
                                static_cast<int>(info.dwBuildNumber));
    // snprintf returns the length the whole text would need, so the result is limited to what
    // fits: a 40-character text in a 16-byte buffer returns 15. An encoding error returns 0.
    return n < 0 ? 0 : std::min(n, size - 1);
}

// The minor number counts only when the majors are equal. On 6.1 a request for 5.2 or 6.1 passes
// and one for 6.2 fails.
BOOL IsOSVersionAtLeast(int major, int minor) {
    int runningMajor = 0, runningMinor = 0;
    SysInfoOSName(nullptr, 0, &runningMajor, &runningMinor);
    return major < runningMajor || (major == runningMajor && runningMinor >= minor);
}

// Turns the stated MHz into Hz, so 2400 MHz gives 2,400,000,000. An unidentified processor gives
// 0.
double SysInfoCPUClock() {
    cCpuIdentity cpu;
    if (!SystemCpuIdentity(&cpu)) return 0.0;
    return cpu.dMHz * 1000000.0;
}

void SysInfoCPU(CPUINFO* info) {
    if (!info) return;
    // Clearing first means an unidentified processor leaves empty texts and zero flags that can
    // still be printed, not leftovers from the caller's memory.
    std::memset(info, 0, sizeof *info);
    cCpuIdentity cpu;
    if (SystemCpuIdentity(&cpu)) {
        CopyText(info->szVendor, cpu.strVendor);
        CopyText(info->szBrand, cpu.strBrand);
        info->bMMX = cpu.bMMX;
        info->bSSE = cpu.bSSE;
        info->bSSE2 = cpu.bSSE2;
        info->b3DNow = cpu.b3DNow;
        info->b3DNowExt = cpu.b3DNowExt;
    }
    info->dClock = SysInfoCPUClock();
}

DWORD SysInfoDiskFree(const char* directory) {
    const uint64_t free = DiskFreeBytes(directory);
    // With 3 GB free the answer is 2,147,483,647, while 1 GB is returned exactly. The limit keeps
    // the number positive for a caller that stores it in a signed int.
    return free >= 0x80000000ull ? 2147483647u : static_cast<DWORD>(free);
}

int SysInfoReport() {
    FILE* file = OpenReportLog();
    if (!file) return 0;
    char os[512];
    SysInfoOSName(os, sizeof os, nullptr, nullptr);
    Put(file, "OS : %s\n", os);
    CPUINFO cpu;
    SysInfoCPU(&cpu);
    // The clock is held in Hz and scaled back to MHz here, so 2,400,000,000 prints as 2400.
    Put(file, "CPU : %s %s %d\n", cpu.szVendor, cpu.szBrand, DoubleToInt(cpu.dClock * 0.000001));
    // The counts are 64-bit, so memory and disk past 4 GB show whole.
    MEMORYSTATUS memory;
    GlobalMemoryStatus(&memory);
    Put(file, "Mem Total : %.3fMB\n", static_cast<double>(memory.dwTotalPhys) * kMB);
    Put(file, "Mem Free : %3.fMB\n", static_cast<double>(memory.dwAvailPhys) * kMB);
    Put(file, "Vir Total : %.3fMB\n", static_cast<double>(memory.dwTotalVirtual) * kMB);
    Put(file, "Vir Free : %3.fMB\n", static_cast<double>(memory.dwAvailVirtual) * kMB);
    // Takes the count from DiskFreeBytes because the limit in SysInfoDiskFree would show any
    // larger free space as about 2048 MB.
    Put(file, "HD Free : %3.fMB\n", static_cast<double>(DiskFreeBytes(nullptr)) * kMB);
    std::fclose(file);
    return 1;
}

void DDGetVidMem(int* freeMB, int* totalMB) {
    DWORD total = 0, free = 0;
    if (!IsDirect3D() && g_lpDD) {
        DDSCAPS2 caps;
        // Limits the query to video memory, so surfaces placed in system memory do not count.
        caps.dwCaps = DDSCAPS_VIDEOMEMORY;
        g_lpDD->GetAvailableVidMem(&caps, &total, &free);
    }
    // Either pointer may be null when the caller wants one figure only. 67,108,864 bytes come out
    // as 64.
    if (freeMB) *freeMB = DoubleToInt(free * kMB);
    if (totalMB) *totalMB = DoubleToInt(total * kMB);
}

int DDReportDisplay(BOOL bFull) {
    FILE* file = OpenReportLog();
    if (!file) return 0;
    Put(file, g_nWindowMode ? "Mode : Window\n" : "Mode : Fullscreen\n");
    Put(file, "Bpp : %d\n", g_nBpp);
    if (IsDirect3D()) {
        // The result is not used: the mode and depth lines are already written, so the report
        // counts as done even if this block adds nothing.
        DDReportDxDiag(file, bFull);
    } else if (g_lpDD) {
        DDSCAPS2 caps;
        caps.dwCaps = DDSCAPS_VIDEOMEMORY;
        DWORD total = 0, free = 0;
        // A figure is printed only when the driver answers. A refused query drops its lines from
        // the report, so a printed zero is a real zero.
        if (SUCCEEDED(g_lpDD->GetAvailableVidMem(&caps, &total, &free))) {
            Put(file, "VRAM Total : %.3fMB\n", total * kMB);
            Put(file, "VRAM Free : %.3fMB\n", free * kMB);
        }
        DWORD rate = 0;
        if (SUCCEEDED(g_lpDD->GetMonitorFrequency(&rate))) Put(file, "RR : %u\n", rate);
    }
    std::fclose(file);
    return 1;
}

int DDReportDxDiag(FILE* file, BOOL bFull) {
    // Only the file and g_lpD3D are tested here. lpDevice may be null and costs just the texture
    // memory line, but lpDTCon is read for its devType below and must be set before the call.
    if (!file || !IsDirect3D() || !g_lpD3D) return 0;
    if (lpDevice)
        Put(file, "TextureMem : %dMB\n", static_cast<int>(lpDevice->GetAvailableTextureMem() >> 20));
    const auto displays = SystemDisplayAdapters();
    for (size_t i = 0; i < displays.size(); ++i) {
        // The position in the system's display list doubles as the Direct3D adapter number, so
        // both must list the displays in the same order.
        const UINT adapter = static_cast<UINT>(i);
        Put(file, "---\x83\x66\x83\x6F\x83\x43\x83\x58%d\n", static_cast<int>(i));  // ---デバイス%d
        Put(file, "Destination : %s\n", displays[i].strName.c_str());
        Put(file, "VRAM : %d MB\n", static_cast<int>(VideoMemoryTotal() >> 20));
        D3DADAPTER_IDENTIFIER9 id;
        if (SUCCEEDED(g_lpD3D->GetAdapterIdentifier(adapter, 0, &id))) {
            // The 64-bit driver version packs four 16-bit numbers, highest first. A high half of
            // 0x0009000F and a low half of 0x000B0001 print as 9.15.0011.0001.
            const DWORD hi = static_cast<DWORD>(id.DriverVersion >> 32),
                        lo = static_cast<DWORD>(id.DriverVersion);
            Put(file, "Driver : %s %1d.%02d.%04d.%04d\n", id.Driver, static_cast<int>(hi >> 16),
                static_cast<int>(hi & 0xFFFF), static_cast<int>(lo >> 16), static_cast<int>(lo & 0xFFFF));
        }
        Put(file, "DDI : %d\n", DDGetDDIVersion());
        D3DCAPS9 caps;
        if (SUCCEEDED(g_lpD3D->GetDeviceCaps(adapter, lpDTCon->devType, &caps))) {
            Put(file, "TextureMaxSize : (%d,%d)\n", static_cast<int>(caps.MaxTextureWidth),
                static_cast<int>(caps.MaxTextureHeight));
            Put(file, "TextureMaxBlend : (%d,%d)\n", static_cast<int>(caps.MaxTextureBlendStages),
                static_cast<int>(caps.MaxSimultaneousTextures));
            // Each of these lines appears only when its capability bit is set, so a missing line
            // next to the texture sizes means the bit is clear.
            if (caps.Caps3 & 0x20) Put(file, "D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD\n");
            if (caps.TextureCaps & 0x2) Put(file, "D3DPTEXTURECAPS_POW2\n");
            if (caps.TextureCaps & 0x20) Put(file, "D3DPTEXTURECAPS_SQUAREONLY\n");
            if (caps.Caps2 & 0x20000000) Put(file, "D3DCAPS2_DYNAMICTEXTURES\n");
        }
        D3DDISPLAYMODE mode;
        // bFull is tested first, so a short report does not query the mode. The table is made with
        // the format this display is using now.
        if (bFull && SUCCEEDED(g_lpD3D->GetAdapterDisplayMode(adapter, &mode)))
            PutFormatTable(file, adapter, lpDTCon->devType, mode.Format);
        // The quad device draws in software on every display: both on, no AGP bus.
        Put(file, "DirectDraw : %s\n", kYes);
        Put(file, "Direct3D : %s\n", kYes);
        Put(file, "AGP : %s\n", kNo);
    }
    return 1;
}
