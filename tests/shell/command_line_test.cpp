// tests/shell/command_line_test.cpp
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "tests/support/temp_dir.h"

TEST(ParseWholeNumber, TakesOnlyAWholeNumberInsideTheRange) {
    struct Case {
        const char* text;
        int64_t nMin, nMax;
        bool bTaken;
        int64_t n;
    };
    const Case kCases[] = {
        {"5", 1, INT32_MAX, true, 5},
        {"+5", 1, INT32_MAX, true, 5},
        {" 5", 1, INT32_MAX, true, 5},
        {"1", 1, INT32_MAX, true, 1},
        {"0", 1, INT32_MAX, false, 0},
        {"-5", 1, INT32_MAX, false, 0},
        {"2147483647", 1, INT32_MAX, true, INT32_MAX},
        {"2147483648", 1, INT32_MAX, false, 0},
        {"4294967295", 1, UINT32_MAX, true, UINT32_MAX},
        {"4294967296", 1, UINT32_MAX, false, 0},
        {"-2147483648", INT32_MIN, INT32_MAX, true, INT32_MIN},
        {"-2147483649", INT32_MIN, INT32_MAX, false, 0},
        {"99999999999999999999", INT64_MIN, INT64_MAX, false, 0},  // beyond what strtoll holds
        {"", INT32_MIN, INT32_MAX, false, 0},
        {"-", INT32_MIN, INT32_MAX, false, 0},
        {"1x", INT32_MIN, INT32_MAX, false, 0},
        {"5 ", INT32_MIN, INT32_MAX, false, 0},
        {"0x10", INT32_MIN, INT32_MAX, false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        int64_t n = -7;
        EXPECT_EQ(ParseWholeNumber(c.text, c.nMin, c.nMax, &n), c.bTaken);
        EXPECT_EQ(n, c.bTaken ? c.n : -7);  // a refused text leaves the value alone
    }
}

// A word goes on its line while the line stays within the width, else it starts an
// indented line of its own.
TEST(WrapUsage, AWordPastTheWidthStartsAnIndentedLine) {
    EXPECT_EQ(UsageWord("--seed", "N"), "[--seed N]");
    EXPECT_EQ(UsageWord("--hash", nullptr), "[--hash]");
    const std::vector<std::string> words = {"[--aa]", "[--bb]", "[--cc]", "[--dd]"};
    // "usage: x [--aa] [--bb]" is 22 characters.
    EXPECT_EQ(WrapUsage("usage: x", words, 22, 2), "usage: x [--aa] [--bb]\n  [--cc] [--dd]");
    EXPECT_EQ(WrapUsage("usage: x", words, 21, 2), "usage: x [--aa]\n  [--bb] [--cc]\n  [--dd]");
    EXPECT_EQ(WrapUsage("usage: x", {}, 10, 9), "usage: x");
}

TEST(ParseRenderer, EachRendererOfTheUsageNamesItsBackEndAndDepth) {
    struct Case {
        const char* word;
        int nDirect3D, nBpp;
    };
    const Case kCases[] = {
        {"dd8", 0, 8}, {"dd16", 0, 16}, {"dd32", 0, 32}, {"d3d16", 1, 16}, {"d3d32", 1, 32}};
    std::string words;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.word);
        int nDirect3D = -1, nBpp = -1;
        ASSERT_TRUE(ParseRenderer(c.word, &nDirect3D, &nBpp));
        EXPECT_EQ(nDirect3D, c.nDirect3D);
        EXPECT_EQ(nBpp, c.nBpp);
        words += (words.empty() ? "" : "|") + std::string(c.word);
    }
    EXPECT_EQ(words, kRendererWords);
    for (const char* bad : {"", "dd24", "DD8", "d3d32 "}) {
        int nDirect3D = -1, nBpp = -1;
        EXPECT_FALSE(ParseRenderer(bad, &nDirect3D, &nBpp)) << bad;
        EXPECT_EQ(nDirect3D, -1);
        EXPECT_EQ(nBpp, -1);
    }
}

// The reading both programs share, over the options both take: options anywhere, each
// with its value (a negative one too), the other words kept in order, the usage asked
// for, and each fault named.
TEST(ReadCommandLine, OptionsTakeTheirValuesAndFaultsAreNamed) {
    struct Case {
        std::vector<std::string> args;
        eCommandLine result;
        std::vector<std::string> rest;
        std::string error;
    };
    const Case kCases[] = {
        {{"game", "--frames", "30", "--dump", "file"}, eCommandLine::RUN, {"game", "file"}, ""},
        {{"--seed", "-5", "game"}, eCommandLine::RUN, {"game"}, ""},
        {{"-", "./-x"}, eCommandLine::RUN, {"-", "./-x"}, ""},
        {{"--frames", "2147483647"}, eCommandLine::RUN, {}, ""},
        {{"--frames", "2147483648"}, eCommandLine::REFUSED, {}, "bad value \"2147483648\" for --frames (N)"},
        {{"--seed", "2147483648"}, eCommandLine::REFUSED, {}, "bad value \"2147483648\" for --seed (N)"},
        {{"--renderer", "dd24"},
         eCommandLine::REFUSED,
         {},
         "bad value \"dd24\" for --renderer (" + std::string(kRendererWords) + ")"},
        {{"--bmp", ""}, eCommandLine::REFUSED, {}, "bad value \"\" for --bmp (DIR)"},
        {{"--script", ""}, eCommandLine::REFUSED, {}, "bad value \"\" for --script (FILE)"},
        {{"game", "--script"},
         eCommandLine::REFUSED,
         {"game"},
         "--script takes a value (FILE) and was given none"},
        {{"--frame", "60"}, eCommandLine::REFUSED, {}, "unknown option \"--frame\""},
        {{"--bogus", "--help"}, eCommandLine::REFUSED, {}, "unknown option \"--bogus\""},
        {{"game", "-h", "--bogus"}, eCommandLine::HELP, {"game"}, ""},
        {{"--help"}, eCommandLine::HELP, {}, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        int64_t nFrames = 0;
        std::optional<int32_t> nSeed;
        std::string strScript, strBmp;
        int nDirect3D = -1, nBpp = -1;
        bool bDump = false;
        const cOptionTable options = {FramesOption(&nFrames),
                                      SeedOption(&nSeed),
                                      ScriptOption(&strScript),
                                      BmpOption(&strBmp),
                                      RendererOption(&nDirect3D, &nBpp),
                                      {"--dump", nullptr, [&](const char*) { return bDump = true; }}};
        std::vector<std::string> words = {"program"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        std::vector<std::string> rest;
        std::string error;
        EXPECT_EQ(ReadCommandLine(static_cast<int>(argv.size()), argv.data(), options, &rest, &error),
                  c.result);
        EXPECT_EQ(rest, c.rest);
        EXPECT_EQ(error, c.error);
    }
}

// A file to write at the end of a run is checked before it: a file there already or a
// new one in a folder is taken; a folder of its name, a folder above it that is missing
// or a file, a name too long and a read-only file are refused with why, and nothing is
// left behind. A link is judged by where its chain ends, as the write follows it there.
TEST(CanWriteOutputFile, RefusesANameTheEndOfTheRunCouldNotWrite) {
    TempDir dir;
    std::ofstream(dir.File("old.bmp")) << "kept";
    // Read-only (no write bit): refused as the write refuses it, for root too.
    std::ofstream(dir.File("read-only.bmp")) << "kept";
    std::filesystem::permissions(dir.File("read-only.bmp"), std::filesystem::perms::owner_read);
    std::filesystem::create_directory(dir.Path() / "sub");
    const std::pair<const char*, const char*> kLinks[] = {
        {"link.bmp", "old.bmp"},         {"to-read-only.bmp", "read-only.bmp"},
        {"hop.bmp", "sub/../link.bmp"},  {"dangling.bmp", "sub/new.bmp"},
        {"lost.bmp", "missing/new.bmp"}, {"here.bmp", "."},
        {"loop.bmp", "loop2.bmp"},       {"loop2.bmp", "loop.bmp"},
    };
    for (const auto& [name, to] : kLinks) std::filesystem::create_symlink(to, dir.Path() / name);
    struct Case {
        std::string name;
        bool bTaken;
        const char* why;
    };
    const Case kCases[] = {
        {"old.bmp", true, ""},
        {"new.bmp", true, ""},
        {".", false, "Is a directory"},
        {"missing/new.bmp", false, "No such file or directory"},
        {"old.bmp/new.bmp", false, "Not a directory"},
        {std::string(300, 'x') + ".bmp", false, "File name too long"},
        {"link.bmp", true, ""},
        {"hop.bmp", true, ""},
        {"dangling.bmp", true, ""},
        {"lost.bmp", false, "No such file or directory"},
        {"here.bmp", false, "Is a directory"},
        {"loop.bmp", false, "Too many levels of symbolic links"},
        {"read-only.bmp", false, "Permission denied"},
        {"to-read-only.bmp", false, "Permission denied"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name.substr(0, 20));
        std::string why;
        EXPECT_EQ(CanWriteOutputFile(dir.File(c.name), &why), c.bTaken);
        EXPECT_EQ(why, c.why);
    }
    std::ifstream kept(dir.File("old.bmp"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
    EXPECT_FALSE(std::filesystem::exists(dir.File("new.bmp")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("sub/new.bmp")));
}

// The folder for a run's pictures is made before the run, or taken when it is there and
// this process may make files in it (nothing is written into it then); a file in its
// way, a name too long and a folder this process may not write are refused with why.
TEST(MakeOutputFolder, RefusesAFolderTheRunCouldNotWriteInto) {
    namespace fs = std::filesystem;
    TempDir dir;
    fs::create_directories(dir.Path() / "old");
    std::ofstream(dir.File("old/kept.bmp")) << "kept";
    std::ofstream(dir.File("file")) << "file";
    fs::create_directories(dir.Path() / "locked");
    fs::permissions(dir.Path() / "locked",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    struct Case {
        std::string name;
        bool bTaken;
        const char* why;
    };
    const Case kCases[] = {
        {"old", true, ""},
        {"new/pictures", true, ""},
        {"file", false, "Not a directory"},
        {"file/pictures", false, "Not a directory"},
        {std::string(300, 'x'), false, "File name too long"},
        {"locked", false, "Permission denied"},  // last, as a skip ends the test
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name.substr(0, 20));
        // Root passes the mode bits: the locked folder is tried as another user (the
        // real user, which the write check asks about), root again afterwards.
        const bool bAsOther = c.name == "locked" && ::geteuid() == 0;
        if (bAsOther && ::setresuid(65534, 65534, 0) != 0) {
            GTEST_SKIP() << "root may not become another user here";
        }
        std::string why;
        const bool bTaken = MakeOutputFolder(dir.File(c.name), &why);
        if (bAsOther) {
            ASSERT_EQ(::setresuid(0, 0, 0), 0);
        }
        EXPECT_EQ(bTaken, c.bTaken);
        EXPECT_EQ(why, c.why);
    }
    EXPECT_TRUE(fs::is_directory(dir.Path() / "new" / "pictures"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path() / "old"), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::is_empty(dir.Path() / "locked"));
}
