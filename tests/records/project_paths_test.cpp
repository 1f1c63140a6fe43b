// tests/records/project_paths_test.cpp
#include "records/project_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/text_encoding.h"
#include "platform/user_data_folder.h"
#include "shell/path_util.h"
#include "shell/report_log.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// At file scope because the box sink is a plain function with no argument through which it could
// reach the fixture.
std::vector<std::string> g_BoxTexts;

// Box texts arrive in code page 932. They are converted to UTF-8 and joined with a bar so that one
// comparison covers both text and caption.
void RecordBox(const char* text, const char* caption) {
    g_BoxTexts.push_back(Cp932ToUtf8(text) + "|" + Cp932ToUtf8(caption));
}

void WriteText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so comparing with non-empty text also
// proves that the file exists.
std::string ReadText(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

const char* const kQuestion =
    "データが存在しません！デフォルトデータを作成しますか？\n|デフォルトデータ作成の確認";

// A game folder made the current folder; boxes are recorded (headless, they answer yes).
class DefaultData : public ::testing::Test {
protected:
    // If the headless check fails, googletest skips the test body, so no test goes on to a box
    // that waits for a person.
    void SetUp() override {
        ASSERT_TRUE(IsHeadless());
        g_BoxTexts.clear();
        SetHeadlessBoxSink(RecordBox);
    }
    void TearDown() override { SetHeadlessBoxSink(nullptr); }
    fs::path Game(const std::string& rel) const { return m_Dir.Path() / rel; }
    // Covers a file at the top, one in a subfolder and one with a Japanese name, so the copy has
    // to recurse and keep names that are not ASCII.
    void MakeDefault() {
        WriteText(Game("default/System.dat"), "sys");
        WriteText(Game("default/database/Anime.dat"), "anime");
        WriteText(Game("default/stg4/\xE3\x82\xB9\xE3\x83\x86\xE3\x83\xBC\xE3\x82\xB8.stg4_000"),
                  "stage");  // ステージ
    }

    // The true makes this the current folder, which the relative paths of the code under test
    // start from.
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
    // The working name of the copy must not remain once "data" is complete.
    EXPECT_FALSE(fs::exists(Game("data.partial")));

    // With data present nothing is asked and nothing copied again.
    WriteText(Game("default/New.dat"), "new");
    ASSERT_EQ(CreateDefaultData(nullptr), 1);
    // The count is still 1 from the first call, so the second one did not ask.
    EXPECT_EQ(g_BoxTexts.size(), 1u);
    EXPECT_FALSE(fs::exists(Game("data/New.dat")));
}

TEST_F(DefaultData, PresentDataNeedsNoDefault) {
    fs::create_directories(Game("Data"));  // names from Windows come in any case
    EXPECT_EQ(CreateDefaultData(nullptr), 1);
    EXPECT_TRUE(g_BoxTexts.empty());
}

// With nothing to copy from, the call gives up before the question, since a yes could not be
// carried out.
TEST_F(DefaultData, NeitherFolderFailsWithoutAsking) {
    EXPECT_EQ(CreateDefaultData(nullptr), 0);
    EXPECT_TRUE(g_BoxTexts.empty());
    EXPECT_FALSE(fs::exists(Game("data")));
}

// A plain file called "data" is neither a usable folder nor missing data. The call fails before
// asking and leaves the file's contents as they were.
TEST_F(DefaultData, FileNamedDataIsRefusedAndKept) {
    MakeDefault();
    WriteText(Game("data"), "mine");
    EXPECT_EQ(CreateDefaultData(nullptr), 0);
    EXPECT_TRUE(g_BoxTexts.empty());
    EXPECT_EQ(ReadText(Game("data")), "mine");
}

TEST_F(DefaultData, FailedCopyLeavesNoData) {
    MakeDefault();
    // A pipe cannot be copied, so the copy fails part of the way through.
    ASSERT_EQ(::mkfifo(Game("default/zz_pipe").c_str(), 0600), 0);
    // Neither a finished nor a partial folder may remain: a half-filled "data" would count as
    // present at the next start, and the copy would never be made again.
    EXPECT_EQ(CreateDefaultData(nullptr), 0);
    EXPECT_FALSE(fs::exists(Game("data")));
    EXPECT_FALSE(fs::exists(Game("data.partial")));
    EXPECT_TRUE(fs::exists(Game("default/System.dat")));
}

TEST_F(DefaultData, RemainsOfAnInterruptedCopyAreReplaced) {
    MakeDefault();
    // If the new copy were merged into this folder, Stale.dat would end up in "data".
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
    // The list ends with a null pointer, not a count.
    for (const char* const* p = WorkFolderList; *p; ++p, ++n) {
        std::string native = *p;
        for (char& ch : native) {
            // The list uses backslashes, which are ordinary name characters to std::filesystem on
            // this platform, so they are changed before the lookup.
            if (ch == '\\') ch = '/';
        }
        EXPECT_TRUE(fs::is_directory(dir.Path() / native)) << native;
    }
    // Without the count, a null placed too early in the list would end the loop and the test would
    // still pass.
    EXPECT_EQ(n, 22);
    // Now every folder exists already, and the file inside one of them must survive this second
    // run.
    CreateWorkFolders();
    EXPECT_EQ(ReadText(dir.Path() / "bmp" / "keep.bmp"), "bmp");
}

TEST(ProjectTables, HoldTheFixedNames) {
    EXPECT_STREQ(ProjectPathTable[PATH_DATA], "data\\");
    EXPECT_STREQ(ProjectPathTable[PATH_DEFAULT], "default\\");
    EXPECT_STREQ(ProjectPathTable[PATH_COMMON_PALETTE], "data\\CommonPalette.cplt4");
    // The default counterpart sits directly after its entry, so code can reach it by adding one;
    // reordering the table would break that.
    EXPECT_STREQ(ProjectPathTable[PATH_DB_BGM + 1], "default\\database\\Bgm.dat");
    EXPECT_STREQ(ProjectPathTable[PATH_SYSTEM_DAT], "data\\System.dat");
    EXPECT_STREQ(ProjectPathTable[PATH_CHALLENGE_STAGES], "data\\stg4\\c");
    EXPECT_STREQ(ProjectPathTable[PATH_KEY_CONFIG], "user_data\\KeyConfig.dat");
    EXPECT_STREQ(ProjectPathTable[PATH_WINDOW], "user_data\\Window.dat");
    EXPECT_STREQ(ExtensionTable[EXT_STAGE], "stg4");
    EXPECT_STREQ(ExtensionTable[EXT_RANKING], "rkg");
    const char* const colours[] = {"なし", "白", "黒", "赤", "緑", "青", "黄", "赤紫", "青紫", "4色", ""};
    // The table's names are in code page 932 and the literals here in UTF-8, hence the conversion.
    // The eleventh name, index 10, is empty.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(Cp932ToUtf8(ColourNameTable[i]), colours[i]) << i;
}

namespace {

std::string s_ReadOnlyFolder;

// Compares the exact text, so the folder must be spelled as the code under test passes it. An
// empty s_ReadOnlyFolder makes every real folder writable.
bool AllButTheReadOnlyFolder(const std::string& folder) {
    return folder != s_ReadOnlyFolder;
}

// The game folder counts as read-only through the probe (the tests run as root, whom
// permission bits do not stop); the user's data folder is a folder of the test's.
class ReadOnlyGame : public DefaultData {
protected:
    void SetUp() override {
        DefaultData::SetUp();
        // The current folder is already the temporary game folder here, because m_Dir was
        // constructed before SetUp.
        s_ReadOnlyFolder = fs::current_path().string();
        SetWritableProbe(AllButTheReadOnlyFolder);
    }
    void TearDown() override {
        SetWritableProbe(nullptr);
        // Probe and redirect outlive the fixture; a redirect left in place would send the writes
        // of later tests to this test's folder.
        SetWriteRedirect({});
        DefaultData::TearDown();
    }
    std::string UserFolder() const { return UserFolderOfGame(s_ReadOnlyFolder, m_Home.Path().string()); }
    fs::path User(const std::string& rel) const { return fs::path(UserFolder()) / rel; }
    // One start: the redirect, then "data\" as the game's start makes it.
    void Start() {
        std::string detail;
        // The redirect has to come first, or the copy made by CreateDefaultData would go to the
        // game folder. A fatal assertion here leaves only Start, and the calling test continues.
        ASSERT_EQ(RedirectWritesIfReadOnly(m_Home.Path().string(), &detail), WRITE_USER_FOLDER) << detail;
        EXPECT_EQ(detail, UserFolder());
        ASSERT_EQ(CreateDefaultData(nullptr), 1);
        CreateWorkFolders();
    }
    // Goes through ReadFileBytes with a program path, so the redirect applies, whereas ReadText
    // looks at one exact place on disk. Using both shows where a file lies and that the program
    // finds it.
    static std::string Read(const char* programPath) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(ReadFileBytes(programPath, bytes)) << programPath;
        return std::string(bytes.begin(), bytes.end());
    }

    // Stands for the user's data folder and is not made current, so relative paths still start
    // from the game folder.
    TempDir m_Home;
};

}  // namespace

TEST_F(ReadOnlyGame, MakesDataAndKeepsItsWritesInTheUsersFolderOverTwoStarts) {
    MakeDefault();
    WriteText(Game("bmp/a.bmp"), "picture");
    WriteText(Game("User_Data/KeyConfig.dat"), "keys");  // the game came with its own settings
    Start();
    EXPECT_EQ(g_BoxTexts.size(), 1u);
    EXPECT_EQ(ReadText(User("data/System.dat")), "sys");
    EXPECT_EQ(Read("data\\System.dat"), "sys");
    // The settings shipped with the game are carried into the user's folder, although "User_Data"
    // is spelled in another case than the program path.
    EXPECT_EQ(ReadText(User("user_data/KeyConfig.dat")), "keys");
    ASSERT_TRUE(WriteFileAtomically("user_data\\story\\Story01.dat", {'s', 'l', 'o', 't'}));
    ASSERT_TRUE(WriteFileAtomically("user_data\\KeyConfig.dat", {'m', 'i', 'n', 'e'}));
    char report[MAX_PATH];
    std::strcpy(report, kReportLogName);
    ASSERT_TRUE(PathToAbsolute(report));  // the start names the log by its absolute path
    ASSERT_TRUE(ReportLogInit(report));
    ReportLog("line");
    EXPECT_TRUE(fs::is_regular_file(User(kReportLogName)));
    // What the game ships is read where it is, and nothing was written beside it.
    EXPECT_EQ(Read("bmp\\a.bmp"), "picture");
    EXPECT_EQ(Read("default\\System.dat"), "sys");
    EXPECT_FALSE(fs::exists(Game("data")));
    EXPECT_FALSE(fs::exists(Game(kReportLogName)));
    EXPECT_EQ(ReadText(Game("User_Data/KeyConfig.dat")), "keys");
    // Exactly one entry means that neither the story folder nor a temporary file of the writes was
    // left beside the shipped settings.
    EXPECT_EQ(std::distance(fs::directory_iterator(Game("User_Data")), fs::directory_iterator()), 1);

    // The second start asks nothing and finds what the first one wrote.
    SetWriteRedirect({});
    Start();
    EXPECT_EQ(g_BoxTexts.size(), 1u);
    EXPECT_EQ(Read("user_data\\story\\Story01.dat"), "slot");
    // The shipped "keys" must not be copied over the player's own settings a second time.
    EXPECT_EQ(Read("user_data\\KeyConfig.dat"), "mine");
}

TEST_F(ReadOnlyGame, OtherwiseWritesStayInTheGameFolderOrCannotBeRedirected) {
    struct Case {
        bool bGameWritable;
        std::string home;
        eWriteFolder expected;
    };
    const std::string file = m_Home.File("a_file");
    WriteText(file, "x");
    const Case cases[] = {
        {true, m_Home.Path().string(), WRITE_GAME_FOLDER},
        {false, "", WRITE_NOWHERE},    // no user's data folder named
        {false, file, WRITE_NOWHERE},  // one that cannot be made
    };
    for (const Case& c : cases) {
        // The empty name makes the probe accept the game folder, which gives the writable case.
        s_ReadOnlyFolder = c.bGameWritable ? "" : fs::current_path().string();
        std::string detail;
        EXPECT_EQ(RedirectWritesIfReadOnly(c.home, &detail), c.expected) << c.home;
        // The detail is empty only when the game folder itself is used; each failure has to fill
        // it.
        EXPECT_EQ(detail.empty(), c.expected == WRITE_GAME_FOLDER) << detail;
        // In all three cases the path stays relative to the game folder, so a failed redirect
        // leaves no half-set mapping behind.
        EXPECT_EQ(MapPath("user_data\\Option.dat"), "user_data/Option.dat");
    }
}
