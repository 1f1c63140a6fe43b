// tests/content/database_test.cpp
#include "content/database.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "shell/report_log.h"
#include "tests/content/database_fixtures.h"
#include "tests/content/record_image_helpers.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace database_test {

namespace {

const char kNone[] = "\x82\xC8\x82\xB5";  // なし
const char kActionA[] =
    "\x83\x41\x83\x4E\x83\x56\x83\x87\x83\x93"
    "A";  // アクションA
const char kLoadFailed[] =
    " \x82\xCC\x83\x8D\x81\x5B\x83\x68\x82\xC9\x8E\xB8\x94\x73\x81\x49";  // " のロードに失敗！"

// The box sink is a lambda without captures, so the texts it receives are collected in this
// global. SetUp empties it, which keeps the boxes of one test out of the next.
std::vector<std::string> g_vBoxes;

using namespace dbfix;

class DatabaseLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver that is already set in the environment; the dummy one
        // is just the fallback.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
        g_vBoxes.clear();
        SetHeadlessBoxSink([](const char* text, const char*) { g_vBoxes.push_back(text); });
        // With this on, the stored name "a\r\nb" is expected back as "a\nb". TearDown switches it
        // off again because the setting is global and would change what other tests read.
        g_bStripCR = 1;
        std::filesystem::create_directories("data/database");
        // The counts differ from the default lists' so that a loaded list shows.
        Put("AnimeSet.dat", ListFile(3, AnimeSetImage()));
        Put("Anime.dat", ListFile(3, AnimeImage("a\r\nb", 4)));
        Put("Bmp_CharaExc.dat", ListFile(3, BmpImage()));
        Put("SwordType.dat", ListFile(3, SwordImage()));
        Put("Effect.dat", ListFile(3, EffectImage()));
        // The three records have kind 5, so after a full load entry 0 differs from entries 1 and 2
        // only through the step that forces it to none.
        Put("CharaEffect.dat", ListFile(3, EffectParamImage(5)));
        Put("ScrEffect.dat", ListFile(3, EffectParamImage(3)));
        Put("Picture.dat", ListFile(3, MediaImage("bmp\\picture\\p.bmp")));
        // Sound gets 4 records and Bgm 5, so a mix-up of these two files, whose records have the
        // same layout, shows in the sizes.
        Put("Sound.dat", ListFile(4, MediaImage("wave\\s.wav")));
        Put("Bgm.dat", ListFile(5, MediaImage("bgm\\b.mid")));
    }
    void TearDown() override {
        SetHeadlessBoxSink(nullptr);
        g_bStripCR = 0;
    }
    // Replaces a file that SetUp wrote, which is how the tests swap in a damaged or empty list. A
    // failed ASSERT here leaves only this function; the calling test goes on.
    void Put(const std::string& name, const ByteWriter& w) {
        ASSERT_TRUE(w.WriteTo("data/database/" + name));
    }
    std::string Log() {
        std::ifstream in("Report_Game.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // As a member it exists before SetUp writes its first file and is destroyed after TearDown.
    TempDir m_Dir{true};
};

// The first ten sizes stand in the order in which LoadAll reads the files, so an expected array
// also shows how far a load came. The last two are the reverse lists, which are empty both in a
// new set and after a load. The index is not checked and must be below 12.
size_t Sizes(const cDatabase& db, size_t i) {
    const size_t sizes[] = {db.m_vAnimeSet.size(),
                            db.m_vAnime.size(),
                            db.m_vBmpCharaExc.size(),
                            db.m_vSwordType.size(),
                            db.m_vEffect.size(),
                            db.m_vCharaEffect.size(),
                            db.m_vScrEffect.size(),
                            db.m_vPicture.size(),
                            db.m_vSound.size(),
                            db.m_vBgm.size(),
                            db.m_vCharaEffectReverse.size(),
                            db.m_vScrEffectReverse.size()};
    return sizes[i];
}

}  // namespace

// Needs no files, as construction alone fills the lists. The last check looks at the global set,
// so a test that changes g_Database has to restore it or this one can fail.
TEST(Database, NewSetHoldsTheDefaultRecords) {
    cDatabase db;
    const size_t expected[] = {1, 2, 2, 1, 2, 2, 2, 2, 2, 2, 0, 0};
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(Sizes(db, i), expected[i]) << "list " << i;
    EXPECT_EQ(db.m_vAnime[0].m_strName, kNone);
    EXPECT_EQ(db.m_vAnime[1].m_strName, kActionA);
    EXPECT_EQ(db.m_vAnimeSet[0].m_vMotion.size(), 4u);
    EXPECT_EQ(db.m_vSwordType[0].m_vFrame.size(), 1u);
    EXPECT_EQ(db.m_vEffect[1].m_nCellWidth, 32);
    EXPECT_EQ(db.m_vCharaEffect[0].m_nKind, 1);
    EXPECT_EQ(db.m_vBmpCharaExc[1].m_nCellBlocks, 2);
    EXPECT_EQ(g_Database.m_vBgm.size(), 2u);
}

// The files store kind 5 for character effects and 3 for screen effects in each record. After the
// load entry 0 of both lists must have kind 0 while the later entries keep the stored kind.
TEST_F(DatabaseLoadTest, LoadsTheTenFilesAndForcesEffectZeroToNone) {
    cDatabase db;
    ASSERT_TRUE(db.LoadAll(g_DatabaseFilePaths));
    const size_t expected[] = {3, 3, 3, 3, 3, 3, 3, 3, 4, 5, 0, 0};
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(Sizes(db, i), expected[i]) << "list " << i;
    EXPECT_EQ(db.m_vCharaEffect[0].m_nKind, 0);
    EXPECT_EQ(db.m_vCharaEffect[1].m_nKind, 5);
    EXPECT_EQ(db.m_vScrEffect[0].m_nKind, 0);
    EXPECT_EQ(db.m_vScrEffect[2].m_nKind, 3);
    EXPECT_EQ(db.m_vAnime[2].m_strName, "a\nb");  // carriage returns stripped
    EXPECT_EQ(db.m_vAnime[2].m_vFrame.at(0).m_nPattern, 4);
    EXPECT_EQ(db.m_vSwordType[1].m_vFrame.at(0).m_nDuration, 9);
    EXPECT_EQ(db.m_vBgm[4].m_strFile, "bgm\\b.mid");
    EXPECT_TRUE(g_vBoxes.empty());
}

// Picture is the eighth file in load order. The lists before it show their 3 loaded records, while
// Picture, Sound and Bgm still have the 2 records of a new set. The message names the file with
// backslashes, although the test removes it by a path with slashes.
TEST_F(DatabaseLoadTest, MissingFileStopsTheLoadWithItsMessage) {
    std::filesystem::remove("data/database/Picture.dat");
    cDatabase db;
    EXPECT_FALSE(db.LoadAll(g_DatabaseFilePaths));
    ASSERT_EQ(g_vBoxes.size(), 1u);
    EXPECT_EQ(g_vBoxes[0], std::string("data\\database\\Picture.dat") + kLoadFailed);
    // The seven lists before it are loaded; the rest keep their defaults, and the
    // check after loading did not run.
    const size_t expected[] = {3, 3, 3, 3, 3, 3, 3, 2, 2, 2};
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(Sizes(db, i), expected[i]) << "list " << i;
    EXPECT_EQ(db.m_vCharaEffect[0].m_nKind, 5);
}

// Two files are bad at once, Effect as the fifth and Sound as the ninth. The first load must stop
// at Effect with a single box, so Sound is reported only after Effect has been replaced and the
// load repeated.
TEST_F(DatabaseLoadTest, DamagedFileStopsTheLoadAndLogsTheReason) {
    ByteWriter w = ListFile(3, EffectImage());
    std::vector<uint8_t> bytes = w.Data();
    // Six bytes take away the last record's string count and half of the field before it. The
    // third record is then incomplete, while the first two stay whole.
    bytes.resize(bytes.size() - 6);
    ByteWriter truncated;
    for (uint8_t b : bytes) truncated.U8(b);
    Put("Effect.dat", truncated);
    Put("Sound.dat", ByteWriter().U32(753).I32(1000000));  // a count the file cannot hold

    cDatabase db;
    EXPECT_FALSE(db.LoadAll(g_DatabaseFilePaths));
    ASSERT_EQ(g_vBoxes.size(), 1u);
    EXPECT_EQ(g_vBoxes[0], std::string("data\\database\\Effect.dat") + kLoadFailed);
    EXPECT_NE(Log().find("data\\database\\Effect.dat : the file ends early"), std::string::npos) << Log();
    // Only the records read completely stay; entry 0 exists.
    EXPECT_EQ(db.m_vEffect.size(), 2u);
    // This list comes right after Effect, so its 2 records are the defaults and show that the load
    // went no further.
    EXPECT_EQ(db.m_vCharaEffect.size(), 2u);

    Put("Effect.dat", ListFile(3, EffectImage()));
    g_vBoxes.clear();
    // Loads into the same object, which holds the remains of the failed attempt, so a second
    // LoadAll has to work on lists that are partly filled.
    EXPECT_FALSE(db.LoadAll(g_DatabaseFilePaths));
    ASSERT_EQ(g_vBoxes.size(), 1u);
    EXPECT_EQ(g_vBoxes[0], std::string("data\\database\\Sound.dat") + kLoadFailed);
}

// An empty file is not an error for LoadAll, but each list must still have an entry 0 afterwards.
// The picture's file name is empty and not "x", because a file of count 0 stores no record to take
// it from.
TEST_F(DatabaseLoadTest, ListOfCountZeroKeepsOneDefaultEntry) {
    Put("CharaEffect.dat", ListFile(0, EffectParamImage(5)));
    Put("Picture.dat", ListFile(0, MediaImage("x")));
    cDatabase db;
    ASSERT_TRUE(db.LoadAll(g_DatabaseFilePaths));
    ASSERT_EQ(db.m_vCharaEffect.size(), 1u);
    EXPECT_EQ(db.m_vCharaEffect[0].m_nKind, 0);
    ASSERT_EQ(db.m_vPicture.size(), 1u);
    EXPECT_EQ(db.m_vPicture[0].m_strFile, "");
}

// The list starts with two entries, so an empty result proves that the reader also removes entries
// and does not merely add them.
TEST(DatabaseLists, CountZeroLeavesTheListEmpty) {
    // Only the start-up's load puts an entry 0 back; the reader follows the file.
    std::vector<cSoundRecord> list(2);
    TempDir dir;
    ASSERT_TRUE(ListFile(0, MediaImage("x")).WriteTo(dir.File("s.dat")));
    FILE* f = RecordFileOpenRead(dir.File("s.dat").c_str());
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(ReadSoundList(list, f));
    RecordFileClose(f);
    EXPECT_TRUE(list.empty());
}

TEST(DatabaseLists, EntriesAlreadyPresentAreReadInPlace) {
    // Version 151 stores no cell fields: an entry that was there keeps its own, a new
    // entry gets the list default.
    std::vector<cBmpCharaExcRecord> list(1);
    // The 5 differs from the list default of 2, so the checks below can tell a kept entry from a
    // new one.
    list[0].m_nCellBlocks = 5;
    ByteWriter w;
    w.I32(2);
    for (int i = 0; i < 2; ++i) {
        // No numeric fields and two strings, the name and the file. With nothing stored for the
        // cell blocks, entry 0 must keep its 5 and entry 1 must show 2.
        w.U32(0).U32(2);
        StoredString(w, "n");
        StoredString(w, "f");
    }
    TempDir dir;
    ByteWriter file;
    file.U32(151).Append(w);
    ASSERT_TRUE(file.WriteTo(dir.File("b.dat")));
    FILE* f = RecordFileOpenRead(dir.File("b.dat").c_str());
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(ReadBmpCharaExcList(list, f));
    RecordFileClose(f);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].m_nCellBlocks, 5);
    EXPECT_EQ(list[1].m_nCellBlocks, 2);
    EXPECT_EQ(list[1].m_strFile, "f");
}

}  // namespace database_test
