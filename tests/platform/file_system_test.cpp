// tests/platform/file_system_test.cpp
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/file_write_gate.h"
#include "platform/text_encoding.h"
#include "tests/support/temp_dir.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace file_system_test {

namespace fs = std::filesystem;

namespace {
void Touch(const fs::path& p, const std::string& text = "x") {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}
}  // namespace

TEST(ProgramPaths, SplitOnEitherSeparatorButNeverOnATrailByte) {
    // 表 is 0x95 0x5C in Shift-JIS: its second byte is the value of "\". A lead byte
    // before "/" has no trail byte there, so the "/" still separates.
    struct Case {
        std::string path;
        std::vector<std::string> parts;
        size_t nameStart;
    };
    const Case cases[] = {
        {"", {}, 0},
        {"name.bmp", {"name.bmp"}, 0},
        {"data\\bmp/a.bmp", {"data", "bmp", "a.bmp"}, 9},
        {"\\data\\\\x\\", {"data", "x"}, 9},
        {"/home/u/./..\\g", {"home", "u", ".", "..", "g"}, 13},
        {"bmp\\\x95\x5C.bmp", {"bmp", "\x95\x5C.bmp"}, 4},
        {"\x95\x5C\\a", {"\x95\x5C", "a"}, 3},
        {"a\x95/b", {"a\x95", "b"}, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitProgramPath(c.path), c.parts) << c.path;
        EXPECT_EQ(ProgramPathNameStart(c.path), c.nameStart) << c.path;
    }
}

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
    // Neither write is left counted as running.
    EXPECT_TRUE(CloseFileWriteGate(0));
    OpenFileWriteGateForTests();
}

namespace {

// A game folder (the current folder) and a user folder beside it; the redirect sends
// "user_data" and "Log.txt" to the user folder always, "data" where it was made.
class WriteRedirectTest : public ::testing::Test {
protected:
    void TearDown() override { SetWriteRedirect({}); }
    std::string Game() const { return fs::current_path().string(); }
    std::string User() const { return m_User.Path().string(); }
    void Redirect() { SetWriteRedirect({User(), Game(), {"user_data", "Log.txt"}, {"data"}}); }

    TempDir m_Game{true};
    TempDir m_User;
};

}  // namespace

TEST_F(WriteRedirectTest, SendsTheNamedFirstComponentsInsideTheGameFolderToTheUserFolder) {
    Touch(m_Game.Path() / "bmp" / "a.bmp");
    Touch(m_Game.Path() / "user_data" / "Option.dat", "shipped");
    Touch(m_User.Path() / "user_data" / "Option.dat", "user's");
    const std::string outside = m_Game.Path().parent_path().string() + "/user_data/x";
    Redirect();
    struct Case {
        std::string path, native;
    };
    const Case cases[] = {
        {"user_data\\Option.dat", User() + "/user_data/Option.dat"},
        {".\\USER_DATA\\story\\Story01.dat", User() + "/user_data/story/Story01.dat"},
        {"log.txt", User() + "/log.txt"},  // names match in any case
        {Game() + "\\Log.txt", User() + "/Log.txt"},  // absolute, inside the game folder
        {Game() + "/user_data/", User() + "/user_data"},
        {"bmp\\a.bmp", "bmp/a.bmp"},
        {"user_data2\\x", "user_data2/x"},
        {outside, outside},
        {Game(), Game()},
    };
    for (const Case& c : cases) EXPECT_EQ(MapPath(c.path), c.native) << c.path;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes("user_data\\option.dat", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "user's");
    SetWriteRedirect({});
    EXPECT_EQ(MapPath("user_data\\Option.dat"), "user_data/Option.dat");
}

TEST_F(WriteRedirectTest, DataIsReadFromTheGameUntilTheUserFolderHasItsOwn) {
    Redirect();
    // Neither folder has it: it is made in the user folder.
    EXPECT_EQ(MapPath("data\\System.dat"), User() + "/data/System.dat");
    // Only the game has it: the game's is read.
    fs::create_directories(m_Game.Path() / "Data");
    EXPECT_EQ(MapPath("data\\System.dat"), "Data/System.dat");
    // Both have it: the user's, which was made from the game's defaults.
    fs::create_directories(m_User.Path() / "data");
    EXPECT_EQ(MapPath("DATA\\System.dat"), User() + "/data/System.dat");
}

TEST(TextEncoding, ConvertsCp932BothWaysAndSurvivesBrokenBytes) {
    const std::string sjis = "\x83\x47\x83\x89\x81\x5B";  // エラー
    EXPECT_EQ(Cp932ToUtf8(sjis), "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC");
    EXPECT_EQ(Utf8ToCp932(Cp932ToUtf8(sjis)), sjis);
    EXPECT_EQ(Cp932ToUtf8("AB\x83"), "AB");  // a lone lead byte at the end is dropped
    // A vendor character (circled one, NEC row 13) exists in CP932 only.
    EXPECT_EQ(Cp932ToUtf8("\x87\x40"), "\xE2\x91\xA0");
}

}  // namespace file_system_test
