// tests/shell/path_util_test.cpp
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "shell/path_util.h"
#include "tests/support/temp_dir.h"

TEST(PathFileName, KeepsANameWhoseTrailByteIsABackslash) {
    // Searching byte by byte for the last backslash would stop at 0x5C and leave only ".bmp", so
    // the search has to step over two-byte characters whole.
    char path[260] = "data\\\x95\x5C.bmp";  // 表.bmp
    EXPECT_EQ(PathFileName(path), 1);
    EXPECT_STREQ(path, "\x95\x5C.bmp");
    char bare[260] = "stage.stg4";
    PathFileName(bare);
    EXPECT_STREQ(bare, "stage.stg4");
}

TEST(PathExtensions, WorkOnTheLastDotOfTheWholePath) {
    char dst[260];
    // The cut falls at the dot in "v1.2", so "2\\readme" is lost along with it.
    EXPECT_EQ(PathReplaceExt(dst, "data\\v1.2\\readme", "txt"), 1);
    EXPECT_STREQ(dst, "data\\v1.txt");  // the only dot is in a folder name
    // A null extension removes the dot as well as what follows it.
    EXPECT_EQ(PathReplaceExt(dst, "a\\b.stg4_003", nullptr), 1);
    EXPECT_STREQ(dst, "a\\b");
    // Without a dot the result is 0, yet dst still receives the unchanged path.
    EXPECT_EQ(PathReplaceExt(dst, "nodot", "x"), 0);
    EXPECT_STREQ(dst, "nodot");
    EXPECT_EQ(PathGetExt(dst, "a.rpl4_753"), 1);
    EXPECT_STREQ(dst, "rpl4_753");
    EXPECT_EQ(PathAddNumberSuffix(dst, "Story.dat", 0, 7), 1);
    EXPECT_STREQ(dst, "Story_07.dat");
    EXPECT_EQ(PathAddNumberSuffix(dst, "Story", 0, 7), 0);
    std::string s = "x\\y.z";
    EXPECT_EQ(PathStripExtStr(s), 1);
    EXPECT_EQ(s, "x\\y");
    EXPECT_EQ(PathStripExtStr(s), 0);
}

TEST(PathExtensions, NeverWritePastTheBuffer) {
    // 404 characters against a 260-byte buffer: the copy is cut to 259 plus the terminator, and
    // the call returns 0.
    std::string longPath(400, 'a');
    longPath += ".txt";
    char dst[260];
    EXPECT_EQ(PathReplaceExt(dst, longPath.c_str(), "dat"), 0);
    EXPECT_EQ(std::strlen(dst), 259u);
}

TEST(FindNumberedFile, PrefersTheHighestNumber) {
    TempDir dir(true);
    std::filesystem::create_directories(dir.Path() / "data" / "stg4");
    // t.stg4_500 has the highest number but another stem, so it must not win over s.stg4_010.
    for (const char* n : {"s.stg4_001", "s.stg4_010", "t.stg4_500"}) {
        std::ofstream(dir.Path() / "data" / "stg4" / n) << "x";
    }
    char dst[260] = "unchanged";
    // The number in the requested path does not matter: asking for _001 yields _010.
    EXPECT_EQ(FindNumberedFile(dst, "data\\stg4\\s.stg4_001", "stg4"), 1);
    EXPECT_STREQ(dst, "data\\stg4\\s.stg4_010");
    std::string found;
    // The stem matches whatever its case, and the result keeps the caller's "S" rather than the
    // spelling on disk.
    EXPECT_EQ(FindNumberedFileStr(found, "data\\stg4\\S.anything", "stg4"), 1);
    EXPECT_EQ(found, "data\\stg4\\S.stg4_010");
    std::strcpy(dst, "unchanged");
    EXPECT_EQ(FindNumberedFile(dst, "data\\stg4\\u.stg4", "stg4"), 0);
    EXPECT_STREQ(dst, "unchanged");
}

TEST(PathRelativeAbsolute, RoundTripAgainstTheCurrentFolder) {
    TempDir dir(true);
    char path[260] = "data\\stg4\\s.stg4_000";
    EXPECT_EQ(PathToRelative(path), 1);  // already relative: left alone
    EXPECT_STREQ(path, "data\\stg4\\s.stg4_000");
    ASSERT_EQ(PathToAbsolute(path), 1);
    EXPECT_EQ(std::string(path), (dir.Path() / "data" / "stg4" / "s.stg4_000").string());
    ASSERT_EQ(PathToRelative(path), 1);
    // The round trip is not exact: a path made relative again gains a leading ".\\".
    EXPECT_STREQ(path, ".\\data\\stg4\\s.stg4_000");
    char folder[260] = "data\\stg4\\";
    ASSERT_EQ(PathToAbsolute(folder), 1);
    EXPECT_EQ(std::string(folder), (dir.Path() / "data" / "stg4").string() + "/");  // still names a folder
    char file[260] = "data\\\x95\x5C";  // 表, whose trail byte is a backslash
    ASSERT_EQ(PathToAbsolute(file), 1);
    EXPECT_EQ(std::string(file), (dir.Path() / "data").string() + "/\x95\x5C");
    std::string up = (dir.Path().parent_path() / "other.txt").string();
    EXPECT_EQ(PathToRelativeStr(up), 1);
    EXPECT_EQ(up, "..\\other.txt");
}
