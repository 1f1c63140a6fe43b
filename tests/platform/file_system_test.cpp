// tests/platform/file_system_test.cpp
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {
void Touch(const fs::path& p, const std::string& text = "x") {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}
}  // namespace

TEST(MapPath, ResolvesEachComponentRegardlessOfCase) {
    TempDir dir(true);
    Touch(dir.Path() / "Data" / "Stg4" / "Stage1.stg4_000");
    EXPECT_EQ(MapPath("data\\STG4\\stage1.STG4_000"), "Data/Stg4/Stage1.stg4_000");
    EXPECT_TRUE(FileExists("DATA\\stg4\\STAGE1.stg4_000"));
    EXPECT_FALSE(FileExists("data\\stg4\\stage2.stg4_000"));
    // A missing component keeps its spelling so the path can name a file to create.
    EXPECT_EQ(MapPath("data\\New\\file.txt"), "Data/New/file.txt");
}

TEST(MapPath, TrailByte5CInsideAJapaneseNameIsNotASeparator) {
    TempDir dir(true);
    // 表 is 0x95 0x5C in Shift-JIS: its second byte is the value of "\".
    const std::string sjisName = "\x95\x5C.bmp";
    Touch(dir.Path() / "bmp" / Cp932ToUtf8(sjisName));
    EXPECT_EQ(MapPath("bmp\\" + sjisName), "bmp/" + Cp932ToUtf8(sjisName));
    EXPECT_TRUE(FileExists(("BMP\\" + sjisName).c_str()));
}

TEST(MapPath, SeesFilesCreatedAfterTheFolderWasListed) {
    TempDir dir(true);
    fs::create_directories(dir.Path() / "d");
    EXPECT_FALSE(FileExists("d\\a.txt"));
    Touch(dir.Path() / "d" / "A.txt");
    EXPECT_TRUE(FileExists("d\\a.txt"));
}

TEST(FileAttributes, TellFoldersFromFilesAndRefuseEmptyPaths) {
    TempDir dir(true);
    Touch(dir.Path() / "data" / "f.dat");
    EXPECT_TRUE(PathIsDirectoryA("data"));
    EXPECT_FALSE(PathIsDirectoryA("data\\f.dat"));
    EXPECT_EQ(GetFileAttributesA(""), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(OpenFile("", "rb"), nullptr);
}

TEST(WriteFileAtomically, ReplacesTheWholeFileOrLeavesTheOldOne) {
    TempDir dir(true);
    Touch(dir.Path() / "save.dat", "old");
    ASSERT_TRUE(WriteFileAtomically("save.dat", {'n', 'e', 'w', '!'}));
    std::ifstream in(dir.Path() / "save.dat", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "new!");
    // A folder that does not exist cannot take the temporary file: nothing is written.
    EXPECT_FALSE(WriteFileAtomically("missing\\save.dat", {'x'}));
    int nFiles = 0;
    for (auto& e : fs::directory_iterator(dir.Path())) nFiles += e.is_regular_file();
    EXPECT_EQ(nFiles, 1);
}

TEST(TextEncoding, ConvertsCp932BothWaysAndSurvivesBrokenBytes) {
    const std::string sjis = "\x83\x47\x83\x89\x81\x5B";  // エラー
    EXPECT_EQ(Cp932ToUtf8(sjis), "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC");
    EXPECT_EQ(Utf8ToCp932(Cp932ToUtf8(sjis)), sjis);
    EXPECT_EQ(Cp932ToUtf8("AB\x83"), "AB");  // a lone lead byte at the end is dropped
    // A vendor character (circled one, NEC row 13) exists in CP932 only.
    EXPECT_EQ(Cp932ToUtf8("\x87\x40"), "\xE2\x91\xA0");
}
