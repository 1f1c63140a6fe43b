// tests/frontend/project_paths_test.cpp
#include "frontend/project_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/text_encoding.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// These tests run the set-up of a project folder inside a temporary current folder: making data
// from default after a question, making the work folders, and the fixed path, extension and colour
// name tables. The DefaultData fixture routes message boxes to RecordBox, which collects them in
// g_BoxTexts, so a test can tell whether a question was asked as well as what ended up on disk.
// That list is shared by the tests, so SetUp empties it before each one.
std::vector<std::string> g_BoxTexts;

void RecordBox(const char* text, const char* caption) {
    // Text and caption become one UTF-8 string joined by "|", so a single comparison with
    // kQuestion checks both.
    g_BoxTexts.push_back(Cp932ToUtf8(text) + "|" + Cp932ToUtf8(caption));
}

void WriteText(const fs::path& p, const std::string& text) {
    // An ofstream does not make missing folders, so without this the write would fail with no
    // error shown.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string ReadText(const fs::path& p) {
    // A missing file reads as an empty string, so a match with non-empty text also proves that the
    // file exists.
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

const char* const kQuestion =
    "データが存在しません！デフォルトデータを作成しますか？\n|デフォルトデータ作成の確認";

// A game folder made the current folder; boxes are recorded (headless, they answer yes).
class DefaultData : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, so no test goes on to wait for a real
        // message box.
        ASSERT_TRUE(IsHeadless());
        g_BoxTexts.clear();
        SetHeadlessBoxSink(RecordBox);
    }
    void TearDown() override { SetHeadlessBoxSink(nullptr); }
    fs::path Game(const std::string& rel) const { return m_Dir.Path() / rel; }
    void MakeDefault() {
        WriteText(Game("default/System.dat"), "sys");
        WriteText(Game("default/database/Anime.dat"), "anime");
        // A name outside ASCII must survive the copy too. The dot after \xB8 is no hex digit, so
        // it ends the escape.
        WriteText(Game("default/stg4/\xE3\x82\xB9\xE3\x83\x86\xE3\x83\xBC\xE3\x82\xB8.stg4_000"),
                  "stage");  // ステージ
    }

    // Built before SetUp and destroyed after TearDown, so the folder exists for the whole test.
    TempDir m_Dir{true};
};

}  // namespace

TEST_F(DefaultData, MissingDataIsCopiedFromDefaultOnceAfterAsking) {
    MakeDefault();
    ASSERT_EQ(CreateDefaultData(nullptr), 1);
    ASSERT_EQ(g_BoxTexts.size(), 1u);
    EXPECT_EQ(g_BoxTexts[0], kQuestion);
    EXPECT_EQ(ReadText(Game("data/System.dat")), "sys");
    EXPECT_EQ(ReadText(Game("data/database/Anime.dat")), "anime");
    EXPECT_EQ(ReadText(Game("data/stg4/\xE3\x82\xB9\xE3\x83\x86\xE3\x83\xBC\xE3\x82\xB8.stg4_000")), "stage");
    EXPECT_TRUE(fs::is_directory(Game("default")));
    EXPECT_FALSE(fs::exists(Game("data.partial")));

    // With data present nothing is asked and nothing copied again.
    WriteText(Game("default/New.dat"), "new");
    // New.dat exists only under default, so its absence from data shows that no second copy ran.
    ASSERT_EQ(CreateDefaultData(nullptr), 1);
    EXPECT_EQ(g_BoxTexts.size(), 1u);
    EXPECT_FALSE(fs::exists(Game("data/New.dat")));
}

TEST_F(DefaultData, PresentDataNeedsNoDefault) {
    fs::create_directories(Game("Data"));  // names from Windows come in any case
    EXPECT_EQ(CreateDefaultData(nullptr), 1);
    EXPECT_TRUE(g_BoxTexts.empty());
}

TEST_F(DefaultData, NeitherFolderFailsWithoutAsking) {
    // There is nothing to copy from, so the call gives 0 before any question.
    EXPECT_EQ(CreateDefaultData(nullptr), 0);
    EXPECT_TRUE(g_BoxTexts.empty());
    EXPECT_FALSE(fs::exists(Game("data")));
}

TEST_F(DefaultData, FileNamedDataIsRefusedAndKept) {
    MakeDefault();
    WriteText(Game("data"), "mine");
    EXPECT_EQ(CreateDefaultData(nullptr), 0);
    EXPECT_TRUE(g_BoxTexts.empty());
    // The old text shows that the file was neither overwritten nor removed.
    EXPECT_EQ(ReadText(Game("data")), "mine");
}

TEST_F(DefaultData, FailedCopyLeavesNoData) {
    MakeDefault();
    // A pipe cannot be copied, so the copy fails part of the way through.
    ASSERT_EQ(::mkfifo(Game("default/zz_pipe").c_str(), 0600), 0);
    EXPECT_EQ(CreateDefaultData(nullptr), 0);
    EXPECT_FALSE(fs::exists(Game("data")));
    EXPECT_FALSE(fs::exists(Game("data.partial")));
    // A failed copy clears up its own output but must leave the source whole.
    EXPECT_TRUE(fs::exists(Game("default/System.dat")));
}

TEST_F(DefaultData, RemainsOfAnInterruptedCopyAreReplaced) {
    MakeDefault();
    // If the new copy were merged into these remains, Stale.dat would turn up in data.
    WriteText(Game("data.partial/Stale.dat"), "stale");
    ASSERT_EQ(CreateDefaultData(nullptr), 1);
    EXPECT_FALSE(fs::exists(Game("data/Stale.dat")));
    EXPECT_EQ(ReadText(Game("data/System.dat")), "sys");
    EXPECT_FALSE(fs::exists(Game("data.partial")));
}

TEST(WorkFolders, AllAreMadeAndExistingOnesAreLeftAlone) {
    TempDir dir(true);
    WriteText(dir.Path() / "bmp" / "keep.bmp", "bmp");
    CreateWorkFolders();
    int n = 0;
    // The list ends with a null pointer, and n counts the entries before it.
    for (const char* const* p = WorkFolderList; *p; ++p, ++n) {
        std::string native = *p;
        for (char& ch : native) {
            // The list is written with backslashes, which a POSIX file system takes as part of a
            // name and not as a separator.
            if (ch == '\\') ch = '/';
        }
        EXPECT_TRUE(fs::is_directory(dir.Path() / native)) << native;
    }
    EXPECT_EQ(n, 22);
    // The second call meets every folder already present and must still leave keep.bmp alone.
    CreateWorkFolders();
    EXPECT_EQ(ReadText(dir.Path() / "bmp" / "keep.bmp"), "bmp");
}

TEST(ProjectTables, HoldTheFixedNames) {
    EXPECT_STREQ(ProjectPathTable[PATH_DATA], "data\\");
    EXPECT_STREQ(ProjectPathTable[PATH_DEFAULT], "default\\");
    EXPECT_STREQ(ProjectPathTable[PATH_COMMON_PALETTE], "data\\CommonPalette.cplt4");
    // The entry right after PATH_DB_BGM is the file's counterpart under default.
    EXPECT_STREQ(ProjectPathTable[PATH_DB_BGM + 1], "default\\database\\Bgm.dat");
    EXPECT_STREQ(ProjectPathTable[PATH_SYSTEM_DAT], "data\\System.dat");
    EXPECT_STREQ(ProjectPathTable[PATH_CHALLENGE_STAGES], "data\\stg4\\c");
    EXPECT_STREQ(ProjectPathTable[PATH_KEY_CONFIG], "user_data\\KeyConfig.dat");
    EXPECT_STREQ(ProjectPathTable[PATH_WINDOW], "user_data\\Window.dat");
    EXPECT_STREQ(ExtensionTable[EXT_STAGE], "stg4");
    EXPECT_STREQ(ExtensionTable[EXT_RANKING], "rkg");
    const char* const colours[] = {"なし", "白", "黒", "赤", "緑", "青", "黄", "赤紫", "青紫", "4色", ""};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(Cp932ToUtf8(ColourNameTable[i]), colours[i]) << i;
}
