// tests/graphics/system_report_test.cpp
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "graphics/system_report.h"
#include "platform/system_info.h"
#include "shell/report_log.h"
#include "tests/graphics/graphics_session.h"
#include "tests/support/temp_dir.h"

namespace {

// Checks the text that SysInfoReport and DDReportDisplay put into the report log, and the single
// queries for processor, disk, system name and video memory. The fixture describes a machine
// through small files and fixed values, installs them with SetSystemInfoSources and starts the
// log, so the expected text can be compared exactly. A test that changes m_Sources has to install
// it again before the next query. Display tests also need a running cGraphicsSession and start the
// log anew after it.
constexpr int64_t kMiB = 1048576;

void WriteText(const std::string& path, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the file is complete when the
    // function returns.
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadAll(const std::string& path) {
    // Binary mode keeps the \r\n line ends, which the expected texts spell out.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A machine described by fixture files: Linux 6.1.55, 8 GB of RAM with 3 GB free,
// 2 GB of swap with 1 GB free, a 2.6 GHz processor and 5 GB of free disk.
class SystemReportTest : public ::testing::Test {
protected:
    TempDir m_Dir{true};
    cSystemInfoSources m_Sources;

    void SetUp() override {
        m_Sources.strKernelName = "Linux";
        m_Sources.strKernelRelease = "6.1.55-1-amd64";
        m_Sources.strOsRelease = m_Dir.File("os-release");
        WriteText(m_Sources.strOsRelease,
                  "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
        m_Sources.strCpuInfo = m_Dir.File("cpuinfo");
        // The second processor block has another vendor and model, so a reader that let later
        // blocks overwrite the first would be caught.
        WriteText(m_Sources.strCpuInfo,
                  "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i5-8400 CPU\n"
                  "cpu MHz\t\t: 2592.999\nflags\t\t: fpu mmx sse sse2 ht\n\n"
                  "processor\t: 1\nvendor_id\t: Other\nmodel name\t: Second\n");
        m_Sources.strMemInfo = m_Dir.File("meminfo");
        // MemFree and MemAvailable differ widely, about 97 MB against 3072 MB, so the report shows
        // which one it takes as free memory.
        WriteText(m_Sources.strMemInfo,
                  "MemTotal:        8388608 kB\nMemFree:          100000 kB\nMemAvailable:    3145729 kB\n"
                  "SwapTotal:       2097152 kB\nSwapFree:        1048576 kB\n");
        // This is 5120.78 MB, chosen between two whole numbers: the report has to round it up to
        // 5121.
        m_Sources.nDiskFreeBytes = 5 * 1024 * kMiB + 800 * 1024;
        SetSystemInfoSources(m_Sources);
        ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
    }
    // The sources are global, so the defaults are put back for tests that follow in the same
    // process.
    void TearDown() override { SetSystemInfoSources(cSystemInfoSources{}); }

    static std::string Log() { return ReadAll("Report_Game.txt"); }
};

}  // namespace

TEST_F(SystemReportTest, SystemLinesFollowTheirFormats) {
    ASSERT_EQ(SysInfoReport(), 1);
    // "%3.f" shows no decimals; memory and disk past 4 GB and 2 GB show whole.
    EXPECT_EQ(Log(),
              "OS : Linux 6.1.55-1-amd64 Debian GNU/Linux 12 (bookworm) PID 10 Build 55\r\n"
              "CPU : GenuineIntel Intel(R) Core(TM) i5-8400 CPU 2592\r\n"
              "Mem Total : 8192.000MB\r\n"
              "Mem Free : 3072MB\r\n"
              "Vir Total : 10240.000MB\r\n"
              "Vir Free : 4096MB\r\n"
              "HD Free : 5121MB\r\n");
}

TEST_F(SystemReportTest, ProcessorFlagsAndAMissingBrand) {
    // The file is rewritten under the same path. It has no model name, so the brand must come back
    // empty, and "sse" alone must not set the SSE2 flag.
    WriteText(m_Sources.strCpuInfo,
              "vendor_id\t: AuthenticAMD\ncpu MHz\t: 1000.5\nflags\t: mmx 3dnow 3dnowext sse\n");
    CPUINFO cpu;
    SysInfoCPU(&cpu);
    EXPECT_STREQ(cpu.szVendor, "AuthenticAMD");
    EXPECT_STREQ(cpu.szBrand, "");
    EXPECT_EQ(cpu.bMMX, 1);
    EXPECT_EQ(cpu.bSSE, 1);
    EXPECT_EQ(cpu.bSSE2, 0);
    EXPECT_EQ(cpu.b3DNow, 1);
    EXPECT_EQ(cpu.b3DNowExt, 1);
    // The clock is held in hertz: 1000.5 MHz times 1,000,000.
    EXPECT_DOUBLE_EQ(cpu.dClock, 1000500000.0);

    m_Sources.strCpuInfo = m_Dir.File("missing");
    SetSystemInfoSources(m_Sources);
    ASSERT_EQ(SysInfoReport(), 1);
    // A processor file that cannot be read does not stop the report: the names stay blank and the
    // clock is 0.
    EXPECT_NE(Log().find("CPU :   0\r\n"), std::string::npos);
}

TEST_F(SystemReportTest, AnUnopenableLogWritesNothing) {
    // With the log deleted, both reports must return 0 and must not create the file again.
    std::filesystem::remove("Report_Game.txt");
    EXPECT_EQ(SysInfoReport(), 0);
    EXPECT_EQ(DDReportDisplay(TRUE), 0);
    EXPECT_FALSE(std::filesystem::exists("Report_Game.txt"));
}

TEST_F(SystemReportTest, DiskFreeIsCappedBelowTwoGigabytes) {
    const struct {
        int64_t nBytes;
        DWORD dwResult;
    } cases[] = {
        {0, 0}, {2147483647, 2147483647u}, {2147483648, 2147483647u}, {5 * 1024 * kMiB, 2147483647u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nBytes);
        m_Sources.nDiskFreeBytes = c.nBytes;
        SetSystemInfoSources(m_Sources);
        EXPECT_EQ(SysInfoDiskFree(nullptr), c.dwResult);
    }
}

TEST_F(SystemReportTest, OSNameFitsItsBufferAndTheVersionStaysFiveOne) {
    char name[16];
    std::memset(name, 'x', sizeof name);
    int major = 0, minor = 0;
    // Of the 16 bytes just 12 are offered, so the name is cut to 11 characters and a terminating
    // zero. The x at index 12 proves that nothing was written beyond.
    EXPECT_EQ(SysInfoOSName(name, 12, &major, &minor), 11);
    EXPECT_STREQ(name, "Linux 6.1.5");
    EXPECT_EQ(name[12], 'x');
    // The version is 5.1 although the fixture's kernel is 6.1, so it does not come from the kernel
    // release.
    EXPECT_EQ(major, 5);
    EXPECT_EQ(minor, 1);
    const struct {
        int nMajor, nMinor;
        // The major number decides first: 4.9 passes against 5.1 in spite of its larger minor
        // number, while 5.2 and 6.0 do not.
        BOOL bResult;
    } cases[] = {{4, 9, TRUE}, {5, 0, TRUE}, {5, 1, TRUE}, {5, 2, FALSE}, {6, 0, FALSE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nMajor << "." << c.nMinor);
        EXPECT_EQ(IsOSVersionAtLeast(c.nMajor, c.nMinor), c.bResult);
    }
}

TEST_F(SystemReportTest, DirectDrawDisplayHasVideoMemoryAndRefreshRate) {
    const struct {
        cGraphicsMode mode;
        const char* pszMode;
    } cases[] = {{{0, 16, 1, "DD16-window"}, "Mode : Window"}, {{0, 8, 0, "DD8-full"}, "Mode : Fullscreen"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode.pszName);
        cGraphicsSession session(c.mode);
        ASSERT_TRUE(session.Started());
        SetVideoMemoryLimit(64 * kMiB);
        // Starting the log again empties it, so the exact comparison sees this case's lines alone.
        ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
        ASSERT_EQ(DDReportDisplay(TRUE), 1);
        char vram[64];
        // The free amount depends on what the session has already taken, so it is worked out here
        // from VideoMemoryFree and not written as a constant.
        std::snprintf(vram, sizeof vram, "VRAM Free : %.3fMB\r\n",
                      static_cast<double>(VideoMemoryFree()) / kMiB);
        EXPECT_EQ(Log(), std::string(c.pszMode) + "\r\nBpp : " + std::to_string(c.mode.nBpp) +
                             "\r\nVRAM Total : 64.000MB\r\n" + vram + "RR : 60\r\n");
        int freeMB = -1, totalMB = -1;
        DDGetVidMem(&freeMB, &totalMB);
        EXPECT_EQ(totalMB, 64);
        // The query gives whole megabytes and drops the fraction that the log line shows with
        // three decimals.
        EXPECT_EQ(freeMB, static_cast<int>(VideoMemoryFree() / kMiB));
        FILE* file = std::fopen("Report_Game.txt", "ab");
        // Under DirectDraw there is no diagnostic block to write, so the call returns 0.
        EXPECT_EQ(DDReportDxDiag(file, TRUE), 0);
        std::fclose(file);
    }
}

TEST_F(SystemReportTest, Direct3DDisplayHasOneDiagnosticBlockPerDisplay) {
    // The driver version 2, 26, 5, 0 has to appear as 2.26.0005.0000, with the last two parts
    // padded to four digits.
    m_Sources.Displays = {{"Main", "x11", {2, 26, 5, 0}}, {"Side", "x11", {2, 26, 5, 0}}};
    SetSystemInfoSources(m_Sources);
    cGraphicsSession session({1, 32, 0, "D3D32-full"});
    ASSERT_TRUE(session.Started());
    SetVideoMemoryLimit(64 * kMiB);
    ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
    ASSERT_EQ(DDReportDisplay(TRUE), 1);
    // The block doubles as a format string with the display's name as its one argument, so any
    // percent sign added to it has to be doubled.
    const std::string block =
        "Destination : %s\r\nVRAM : 64 MB\r\nDriver : x11 2.26.0005.0000\r\nDDI : 9\r\n"
        "TextureMaxSize : (4096,4096)\r\nTextureMaxBlend : (8,8)\r\n"
        "D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD\r\nD3DPTEXTURECAPS_POW2\r\nD3DCAPS2_DYNAMICTEXTURES\r\n"
        // ○ works, × not available, ？ not a usage of surfaces or textures.
        "AU-SU\x81\x7E AU-TE\x81\x7E \r\nDE-SU\x81\x7E DE-TE\x81\x7E \r\nDM-SU\x81\x7E DM-TE\x81\x7E \r\n"
        "DO-SU\x81\x48 DO-TE\x81\x48 \r\nDY-SU\x81\x7E DY-TE\x81\x9B \r\nNP-SU\x81\x48 NP-TE\x81\x48 \r\n"
        "PO-SU\x81\x48 PO-TE\x81\x48 \r\nRT-SU\x81\x48 RT-TE\x81\x48 \r\nRE-SU\x81\x9B RE-TE\x81\x9B \r\n"
        "SO-SU\x81\x9B SO-TE\x81\x9B \r\nWR-SU\x81\x48 WR-TE\x81\x48 \r\n"
        "DirectDraw : \x81\x9B\r\nDirect3D : \x81\x9B\r\nAGP : \x81\x7E\r\n";
    // Shifting by 20 turns bytes into whole megabytes. The value is asked from the device because
    // it varies with what the session has allocated.
    std::string expected = "Mode : Fullscreen\r\nBpp : 32\r\nTextureMem : " +
                           std::to_string(lpDevice->GetAvailableTextureMem() >> 20) + "MB\r\n";
    for (const char* name : {"Main", "Side"}) {
        char text[2048];
        std::snprintf(text, sizeof text, block.c_str(), name);
        // Each display gets a header with its number, counted from 0 in the order of
        // m_Sources.Displays: Main is 0 and Side is 1.
        expected +=
            std::string("---\x83\x66\x83\x6F\x83\x43\x83\x58") + (name[0] == 'M' ? "0" : "1") + "\r\n" + text;
    }
    EXPECT_EQ(Log(), expected);
    int freeMB = -1, totalMB = -1;
    DDGetVidMem(&freeMB, &totalMB);
    // Under Direct3D the memory query overwrites both values with 0, even though the log names 64
    // MB for each display.
    EXPECT_EQ(freeMB, 0);
    EXPECT_EQ(totalMB, 0);
}

TEST_F(SystemReportTest, WithoutFullTheFormatTableIsLeftOut) {
    cGraphicsSession session({1, 16, 1, "D3D16-window"});
    ASSERT_TRUE(session.Started());
    ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
    // FALSE drops just the format table. The mode lines before it and the AGP line after it have
    // to remain.
    ASSERT_EQ(DDReportDisplay(FALSE), 1);
    const std::string log = Log();
    EXPECT_EQ(log.find("AU-SU"), std::string::npos);
    EXPECT_NE(log.find("Mode : Window\r\nBpp : 16\r\n"), std::string::npos);
    EXPECT_NE(log.find("AGP : \x81\x7E\r\n"), std::string::npos);
}
