// tests/shell/system_ini_test.cpp
#include "shell/system_ini.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "tests/support/byte_writer.h"
#include "tests/support/temp_dir.h"

namespace {

// Defaults unlike one another, so that a value landing in the wrong field shows.
const SYSTEMINIKEY kKeys[kSystemIniKeys] = {
    {"Direct3D", 2, ""},        {"WindowMode", 1, ""},    {"Bpp", 24, ""},
    {"VSync", 2, ""},           {"D3D_FontCache", 3, ""}, {"DD_FontCache", 4, ""},
    {"DD_VideoStretch", 5, ""}, {"ShowFps", 6, ""},       {"FreeStage", 0, "stage\\first.stg4"},
    {"English", 7, ""},
};

// The checks are EXPECT rather than ASSERT, so one failing case reports each field that differs.
// The stage path is compared as text, so bytes behind its terminator do not count. A field added
// to SYSTEMINI needs a line here, or a wrong value in it goes unseen.
void ExpectSame(const SYSTEMINI& want, const SYSTEMINI& got) {
    EXPECT_EQ(want.nDirect3D, got.nDirect3D);
    EXPECT_EQ(want.nWindowMode, got.nWindowMode);
    EXPECT_EQ(want.nBpp, got.nBpp);
    EXPECT_EQ(want.nVSync, got.nVSync);
    EXPECT_EQ(want.nD3D_FontCache, got.nD3D_FontCache);
    EXPECT_EQ(want.nDD_FontCache, got.nDD_FontCache);
    EXPECT_EQ(want.nDD_VideoStretch, got.nDD_VideoStretch);
    EXPECT_EQ(want.nShowFps, got.nShowFps);
    EXPECT_EQ(want.nEnglish, got.nEnglish);
    EXPECT_STREQ(want.szFreeStage, got.szFreeStage);
}

// A count of zero or less gives an empty string. The long cases need exact lengths, such as 259
// against 260 letters, that nobody could check by eye in a literal.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

TEST(SystemIni, DefaultsComeFromTheKeyTableButEnglishStartsOff) {
    SYSTEMINI ini;
    // Filling the struct with 0x5A makes a field that is never written show up as 0x5A5A5A5A.
    // Without it nEnglish, which is expected to be 0, could pass on stack memory that happened to
    // be zero.
    std::memset(&ini, 0x5A, sizeof ini);
    SetSystemIniDefaults(&ini, kKeys, kSystemIniKeys);
    // The values are matched to fields by position, so reordering the integer fields of SYSTEMINI
    // would still compile and compare the wrong ones. The ninth value is 0 although the table's
    // English row holds 7.
    SYSTEMINI want{2, 1, 24, 2, 3, 4, 5, 6, 0, "stage\\first.stg4"};
    ExpectSame(want, ini);
}

// Each row is a whole file with the result and field changes expected from it. Numbers follow
// their leading digits: "+16bit" gives 16, "on" gives 0, and 99999999999 is held at INT_MAX. A
// blank may stand before the equals sign, but one behind it makes "Bpp= 16" read as 0.
TEST(SystemIni, ReadsTheFileAsTheTableSays) {
    // 259 letters are the longest path the cases expect to be taken. With one more letter the
    // default path has to stay whole, not be replaced by a shortened one. The string is declared
    // ahead of the table because a lambda there holds it by reference.
    const std::string kLongStage = Repeat("a", 259);
    const struct {
        const char* name;
        ByteWriter bytes;
        // 1 is expected where an Exit line, a NUL byte or the limit of 10,000 entries stops the
        // reading, and 0 where the text runs out first. In the limit cases entry 10,001 sets
        // ShowFps to 9, yet 5 must remain.
        int result;
        // Edits a copy of the defaults, so a row names just the fields its file alters. An empty
        // body means that the file must leave every default as it was.
        std::function<void(SYSTEMINI&)> change;
    } kCases[] = {
        {"ended by Exit", ByteWriter().Bytes("Bpp=16\nExit\n"), 1, [](SYSTEMINI& s) { s.nBpp = 16; }},
        {"no Exit line", ByteWriter().Bytes("Bpp=16\nShowFps=0\n"), 0,
         [](SYSTEMINI& s) { s.nBpp = 16, s.nShowFps = 0; }},
        {"Exit in other case", ByteWriter().Bytes("Bpp=16\nexit\n"), 0, [](SYSTEMINI& s) { s.nBpp = 16; }},
        {"a NUL ends it", ByteWriter().Bytes("Bpp=16\n").U8(0).Bytes("Bpp=32\n"), 1,
         [](SYSTEMINI& s) { s.nBpp = 16; }},
        {"comment after the value", ByteWriter().Bytes("Bpp=16 / note\nVSync=0/x\nExit\n"), 1,
         [](SYSTEMINI& s) { s.nBpp = 16, s.nVSync = 0; }},
        {"blank before =", ByteWriter().Bytes("B pp =16\nExit\n"), 1, [](SYSTEMINI& s) { s.nBpp = 16; }},
        {"blank after =", ByteWriter().Bytes("Bpp= 16\nExit\n"), 1, [](SYSTEMINI& s) { s.nBpp = 0; }},
        {"key in other case", ByteWriter().Bytes("bpp=16\nEnglish=1\nExit\n"), 1,
         [](SYSTEMINI& s) { s.nEnglish = 1; }},
        {"one-letter stage", ByteWriter().Bytes("FreeStage=a\nExit\n"), 1, [](SYSTEMINI&) {}},
        {"259-letter stage", ByteWriter().Bytes("FreeStage=" + kLongStage + "\nExit\n"), 1,
         [&](SYSTEMINI& s) { std::snprintf(s.szFreeStage, sizeof s.szFreeStage, "%s", kLongStage.c_str()); }},
        {"260-letter stage", ByteWriter().Bytes("FreeStage=" + kLongStage + "b\nExit\n"), 1,
         [](SYSTEMINI&) {}},
        {"repeated key", ByteWriter().Bytes("ShowFps=1\nShowFps=3\nExit\n"), 1,
         [](SYSTEMINI& s) { s.nShowFps = 3; }},
        {"beyond int", ByteWriter().Bytes("ShowFps=99999999999\nBpp=-99999999999\nVSync=-2147483648\nExit\n"),
         1, [](SYSTEMINI& s) { s.nShowFps = INT_MAX, s.nBpp = INT_MIN, s.nVSync = INT_MIN; }},
        {"leading digits only", ByteWriter().Bytes("Bpp=+16bit\nVSync=on\nExit\n"), 1,
         [](SYSTEMINI& s) { s.nBpp = 16, s.nVSync = 0; }},
        {"3000-digit value", ByteWriter().Bytes("ShowFps=" + Repeat("7", 3000) + "\nExit\n"), 1,
         [](SYSTEMINI& s) { s.nShowFps = INT_MAX; }},
        {"3000-letter stage, rest of line skipped",
         ByteWriter().Bytes("FreeStage=" + Repeat("a", 3000) + " ShowFps=9\nBpp=16\nExit\n"), 1,
         [](SYSTEMINI& s) { s.nBpp = 16; }},
        {"3000-letter key, rest of line skipped",
         ByteWriter().Bytes(Repeat("k", 3000) + "ShowFps=9\nBpp=16\nExit\n"), 1,
         [](SYSTEMINI& s) { s.nBpp = 16; }},
        {"CRLF lines", ByteWriter().Bytes("FreeStage=replay\\a.rep4\r\nBpp=16\r\nExit\r\n"), 1,
         [](SYSTEMINI& s) {
             // The expected path ends at "rep4", so a carriage return kept from the CRLF line end
             // would fail the comparison.
             std::snprintf(s.szFreeStage, sizeof s.szFreeStage, "replay\\a.rep4");
             s.nBpp = 16;
         }},
        {"10,001 entries", ByteWriter().Bytes(Repeat("ShowFps=5\n", 10000) + "ShowFps=9\n"), 1,
         [](SYSTEMINI& s) { s.nShowFps = 5; }},
        {"10,001 CRLF entries", ByteWriter().Bytes(Repeat("ShowFps=5\r\n", 10000) + "ShowFps=9\r\n"), 1,
         [](SYSTEMINI& s) { s.nShowFps = 5; }},
    };
    // The file is written through dir but read back by its bare name, so both have to lead to the
    // same folder.
    TempDir dir(true);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Rows share one file name. If a write fails the test must stop, or the row would be
        // judged by the file of the row before it.
        ASSERT_TRUE(c.bytes.WriteTo(dir.File("System.ini")));
        SYSTEMINI want;
        SetSystemIniDefaults(&want, kKeys, kSystemIniKeys);
        // The copy has to be taken before c.change runs. Taken afterwards, it would already hold
        // the expected values, and a reader that did nothing would pass.
        SYSTEMINI got = want;
        c.change(want);
        EXPECT_EQ(c.result, ReadSystemIni("System.ini", &got, kKeys, kSystemIniKeys));
        ExpectSame(want, got);
    }
}

TEST(SystemIni, FileIsFoundInAnyLetterCaseAndAMissingOneFails) {
    TempDir dir(true);
    SYSTEMINI ini;
    SetSystemIniDefaults(&ini, kKeys, kSystemIniKeys);
    // A missing file gives 0, the same result as a file without an Exit line, so callers cannot
    // tell the two apart by it.
    EXPECT_EQ(0, ReadSystemIni("System.ini", &ini, kKeys, kSystemIniKeys));
    // The name on disk differs from the requested one in case only, which a plain open on a
    // case-sensitive file system would not find.
    ASSERT_TRUE(ByteWriter().Bytes("Direct3D=0\nExit\n").WriteTo(dir.File("SYSTEM.INI")));
    EXPECT_EQ(1, ReadSystemIni("System.ini", &ini, kKeys, kSystemIniKeys));
    EXPECT_EQ(0, ini.nDirect3D);
}

// A depth of 0 leaves the choice open: a window takes the desktop's depth, and full screen takes
// the project's 16 or 32, or else the desktop's. A depth that is set stays as it is, even when a
// box is reported.
TEST(SystemIni, ScreenModeFromSettingsProjectAndDesktop) {
    // Only 1 counts as Direct3D. The launcher row passes 3 and expects what DirectDraw gives in a
    // window, VSync 1 turned into 0.
    enum { D3D = 1, DD = 0 };
    const struct {
        const char* name;
        int32_t nDirect3D, nWindowMode, nVSync, nBpp;
        SCREENMODEINPUT in;  // colour mode, full-screen D3D, full-screen DD, desktop, newer Windows
        int bWindow;
        int32_t wantVSync, wantBpp;
        // A set depth of 8 or 24 gives the other box, even for a 24-bit window on a 24-bit
        // desktop. The window box is for 16 or 32 in a window whose desktop has a different depth.
        int nBox;
    } kCases[] = {
        {"D3D window, automatic VSync", D3D, 1, 2, 0, {1, 0, 0, 32, 0}, 1, 1, 32, SCREENMODE_OK},
        {"D3D sizeable window", D3D, 2, 0, 32, {1, 0, 0, 32, 0}, 1, 0, 32, SCREENMODE_OK},
        {"D3D full screen 16", D3D, 0, 1, 0, {1, 1, 0, 32, 0}, 0, 1, 16, SCREENMODE_OK},
        {"D3D full screen 32", D3D, 0, 1, 0, {1, 2, 1, 32, 0}, 0, 1, 32, SCREENMODE_OK},
        {"D3D never 8-bit", D3D, 0, 0, 8, {0, 0, 2, 32, 0}, 0, 0, 8, SCREENMODE_OTHER_BOX},
        {"launcher value as DirectDraw", 3, 1, 1, 0, {1, 0, 0, 16, 0}, 1, 0, 16, SCREENMODE_OK},
        {"DD window, VSync off", DD, 1, 1, 0, {1, 0, 0, 16, 0}, 1, 0, 16, SCREENMODE_OK},
        {"DD full screen automatic, older", DD, 0, 2, 0, {1, 0, 0, 32, 0}, 0, 1, 32, SCREENMODE_OK},
        {"DD full screen automatic, newer", DD, 0, 5, 0, {1, 0, 0, 32, 1}, 0, 0, 32, SCREENMODE_OK},
        {"DD full screen 16", DD, 0, 0, 0, {1, 1, 1, 32, 0}, 0, 0, 16, SCREENMODE_OK},
        {"DD 8-bit palette project", DD, 0, 0, 0, {0, 0, 2, 32, 0}, 0, 0, 8, SCREENMODE_OK},
        {"DD 8-bit asked, full colour", DD, 0, 0, 0, {1, 0, 2, 32, 0}, 0, 0, 32, SCREENMODE_OK},
        {"DD 8 set, full colour", DD, 0, 0, 8, {1, 0, 0, 32, 0}, 0, 0, 8, SCREENMODE_OTHER_BOX},
        {"DD window 8-bit", DD, 1, 0, 8, {0, 0, 0, 8, 0}, 1, 0, 8, SCREENMODE_OTHER_BOX},
        {"window 32 on 16-bit desktop", DD, 1, 0, 32, {1, 0, 0, 16, 0}, 1, 0, 32, SCREENMODE_WINDOW_BOX},
        {"D3D window 16 on 32-bit desktop", D3D, 1, 0, 16, {1, 0, 0, 32, 0}, 1, 0, 16, SCREENMODE_WINDOW_BOX},
        {"full screen 24", DD, 0, 0, 24, {1, 0, 0, 32, 0}, 0, 0, 24, SCREENMODE_OTHER_BOX},
        {"window 24 on 24 desktop", D3D, 1, 0, 24, {1, 0, 0, 24, 0}, 1, 0, 24, SCREENMODE_OTHER_BOX},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Zeroing the struct keeps the settings not listed in a row the same for every case.
        SYSTEMINI ini{};
        ini.nDirect3D = c.nDirect3D;
        ini.nWindowMode = c.nWindowMode;
        ini.nVSync = c.nVSync;
        ini.nBpp = c.nBpp;
        // The decision is also written back into ini, which is why VSync and depth are checked
        // there and not in mode.
        const SCREENMODE mode = DecideScreenMode(&ini, c.in);
        EXPECT_EQ(c.bWindow, mode.bWindow);
        EXPECT_EQ(c.wantVSync, ini.nVSync);
        EXPECT_EQ(c.wantBpp, ini.nBpp);
        EXPECT_EQ(c.nBox, mode.nBox);
    }
}
