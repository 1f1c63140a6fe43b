// tests/tools/datadump_project_test.cpp
// datadump and the project around the file it shows: paths given on the command line
// are native, and a damaged database read before a stage or palette refuses it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/content/stage_fixtures.h"
#include "tests/support/byte_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_limit.h"
#include "tests/tools/datadump_run.h"

namespace {

const char* const kDatabases[] = {"AnimeSet",    "Anime",     "Bmp_CharaExc", "SwordType", "Effect",
                                  "CharaEffect", "ScrEffect", "Picture",      "Sound",     "Bgm"};

// A game folder under root: empty databases (except the one named damaged, whose count
// the file cannot hold), a common palette and a stage with its hero.
void WriteProject(const std::filesystem::path& root, const std::string& damaged = "") {
    std::filesystem::create_directories(root / "data" / "database");
    std::filesystem::create_directories(root / "data" / "stg4");
    for (const char* name : kDatabases) {
        ByteWriter db;
        db.U32(DATA_VERSION).I32(name == damaged ? 2 : 0);
        ASSERT_TRUE(db.WriteTo((root / "data" / "database" / (std::string(name) + ".dat")).string()));
    }
    ASSERT_TRUE(deffix::PaletteFile(DATA_VERSION, {deffix::BlockImage({})}, {}, {})
                    .WriteTo((root / "data" / "CommonPalette.cplt4").string()));
    ASSERT_TRUE(stagefix::SimpleStageFile(20).WriteTo((root / "data" / "stg4" / "S.stg4_000").string()));
}

struct CommandCase {
    const char* lpszArgs;  // before the path
    const char* lpszFile;  // below the game folder
};

const CommandCase kCommands[] = {
    {"--list cPictureRecord", "data/database/Picture.dat"},
    {"--palette", "data/CommonPalette.cplt4"},
    {"--stage", "data/stg4/S.stg4_000"},
};

TEST(DatadumpProject, AbsolutePathsThroughNonAsciiFoldersAreRead) {
    TempDir dir;
    const std::filesystem::path game = dir.Path() / "\xE3\x81\x82";  // "あ" in UTF-8
    WriteProject(game);
    for (const auto& c : kCommands) {
        SCOPED_TRACE(c.lpszArgs);
        ToolRun run = RunDatadump(dir, std::string(c.lpszArgs) + " '" + (game / c.lpszFile).string() + "'");
        EXPECT_EQ(run.nStatus, 0) << run.sErr;
        EXPECT_NE(run.sOut, "");
    }
}

// The files before the damaged one were read, so nothing claims defaults; the reader's
// reason names the database, and nothing is printed.
TEST(DatadumpProject, ADamagedDatabaseRefusesTheStageOrPaletteWithItsReason) {
    TempDir dir;
    WriteProject(dir.Path(), "Effect");
    for (const auto& c : kCommands) {
        if (std::string(c.lpszArgs) == kCommands[0].lpszArgs) continue;
        SCOPED_TRACE(c.lpszArgs);
        ToolRun run = RunDatadump(dir, std::string(c.lpszArgs) + " '" + dir.File(c.lpszFile) + "'");
        EXPECT_EQ(run.nStatus, 1);
        EXPECT_EQ(run.sOut, "");
        EXPECT_NE(run.sErr.find("Effect.dat"), std::string::npos) << run.sErr;
        EXPECT_NE(run.sErr.find("a count of 2 items cannot fit"), std::string::npos) << run.sErr;
        EXPECT_EQ(run.sErr.find("defaults used"), std::string::npos) << run.sErr;
    }
}

}  // namespace

namespace {

// The text goes out in blocks as it is made; a stream that refuses it gives status 1.
TEST(DatadumpProject, OutputIsStreamedAndAFailedWriteIsAnError) {
    TempDir dir;
    ByteWriter db;
    constexpr int kRecords = 20000;
    db.U32(DATA_VERSION).I32(kRecords);
    for (int i = 0; i < kRecords; ++i) db.U32(1).I32(i).U32(2).U32(1).U32(6).Bytes("p.bmp").U8(0);
    ASSERT_TRUE(db.WriteTo(dir.File("Picture.dat")));
    ToolRun run = RunDatadump(dir, "--list cPictureRecord '" + dir.File("Picture.dat") + "'");
    ASSERT_EQ(run.nStatus, 0) << run.sErr;
    EXPECT_GT(run.sOut.size(), size_t{1} << 20);
    EXPECT_EQ(run.sOut.rfind("[\n  {\n", 0), 0u);
    EXPECT_EQ(run.sOut.substr(run.sOut.size() - 6), "  }\n]\n");
    for (int i : {0, 8191, kRecords - 1}) {
        EXPECT_NE(run.sOut.find(": " + std::to_string(i) + ",\n"), std::string::npos) << i;
    }

    auto tool = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" /
                "datadump" / "datadump";
    const std::string command = "'" + tool.string() + "' --list cPictureRecord '" + dir.File("Picture.dat") +
                                "' >/dev/full 2>/dev/null";
    const int nRaw = wait_limit::RunCommand(command);
    ASSERT_TRUE(WIFEXITED(nRaw));
    EXPECT_EQ(WEXITSTATUS(nRaw), 1);
}

}  // namespace
