// tests/records/ranking_test.cpp
// Ranks and insertion, the ranking file's bytes and upgrades, its path by play mode,
// and the time text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win_types.h"
#include "records/ranking.h"
#include "shell/report_log.h"
#include "tests/records/ranking_fixtures.h"
#include "tests/support/save_failure_watch.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A file that is missing or cannot be opened gives an empty vector, so a comparison with expected
// bytes fails instead of crashing. Binary mode and the stream buffer iterators keep line ends and
// blanks as they are on disk.
std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Fills the leading rows of a default table in the order given, without sorting, so values must
// already follow the flag. There may be at most 20 of them, because the rows are indexed and not
// added. Rows past the values stay unused, and the names p0, p1 and so on tell where a row stood
// before an insertion.
cRankingTable FullTable(int higherIsBetter, std::vector<int> values) {
    cRankingTable t;
    t.m_bHigherIsBetter = higherIsBetter;
    for (size_t i = 0; i < values.size(); ++i) {
        t.m_vEntries[i].m_bUsed = 1;
        t.m_vEntries[i].m_nScore = values[i];
        t.m_vEntries[i].m_strName = "p" + std::to_string(i);
    }
    return t;
}

// An unused row shows as -999 and not as its stored score, so an empty row cannot be mistaken for
// a real score of 0.
std::vector<int> Scores(const cRankingTable& t) {
    std::vector<int> out;
    for (const cRankingEntry& e : t.m_vEntries) out.push_back(e.m_bUsed ? e.m_nScore : -999);
    return out;
}

// 100, 95 .. 5: twenty entries, larger first.
std::vector<int> Descending() {
    // The last value is 5, at index 19, so this list fills a table exactly and leaves no empty row
    // to rank into.
    std::vector<int> v;
    for (int s = 100; s >= 5; s -= 5) v.push_back(s);
    return v;
}

// A game folder with the three ranking folders as the current folder.
class RankingFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Every mode's folder is made beforehand, so a save that fails in these tests does not
        // fail for want of a folder.
        for (const char* d : {"story", "challenge", "free"})
            fs::create_directories(m_Dir.Path() / "user_data" / d);
    }
    fs::path Challenge(const std::string& name) const {
        return m_Dir.Path() / "user_data" / "challenge" / name;
    }

    TempDir m_Dir{true};
};

}  // namespace

TEST(RankingTable, AnEmptyTableTakesAnyValueFirstAndKeepsItsLength) {
    cRankingTable t;
    ASSERT_EQ(t.m_vEntries.size(), 20u);
    // With no used row to compare against, even a negative value takes the first row.
    EXPECT_EQ(t.FindRank(-5), 0);
    // Row 0 takes the entry and an empty row drops off the end, so the length stays 20. The later
    // rank of 50 as 1 also shows the order of a default table: 50 goes below 42 only where smaller
    // values rank first.
    t.Insert("abc", 42);
    ASSERT_EQ(t.m_vEntries.size(), 20u);
    EXPECT_EQ(t.m_vEntries[0].m_bUsed, 1);
    EXPECT_EQ(t.m_vEntries[0].m_strName, "abc");
    EXPECT_EQ(t.m_vEntries[0].m_nScore, 42);
    EXPECT_EQ(t.m_vEntries[1].m_bUsed, 0);
    EXPECT_EQ(t.FindRank(50), 1);  // the next empty row for a value ranking below
}

TEST(RankingTable, RanksAndInsertsByTheTablesOrder) {
    struct Case {
        const char* what;
        int higherIsBetter;
        std::vector<int> values;
        int newValue;
        int rank;
    };
    // A value equal to an existing one goes below it: 95 meets the 95 in row 1 and gets rank 2. By
    // the same rule 5 meets the 5 in row 19 and would need a row 20, so its rank is -1. The time
    // tables have 18 empty rows, so no value misses them.
    const Case cases[] = {
        {"equal ranks below", 1, Descending(), 95, 2},  {"larger goes first", 1, Descending(), 101, 0},
        {"below the 20th", 1, Descending(), 4, -1},     {"equal to the 20th", 1, Descending(), 5, -1},
        {"time: smaller first", 0, {500, 900}, 700, 1}, {"time: equal below", 0, {500, 900}, 500, 1},
        {"time: fastest", 0, {500, 900}, 499, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cRankingTable t = FullTable(c.higherIsBetter, c.values);
        EXPECT_EQ(t.FindRank(c.newValue), c.rank);
        std::vector<int> expected = Scores(t);
        // The expected rows come from the scores before the insertion: the new value goes in at
        // its rank and the last row falls out, which keeps the length at 20. For rank -1 nothing
        // is changed here, so Insert has to leave the table alone.
        if (c.rank >= 0) {
            expected.insert(expected.begin() + c.rank, c.newValue);
            expected.pop_back();
        }
        t.Insert("new", c.newValue);
        EXPECT_EQ(Scores(t), expected);
        if (c.rank >= 0) {
            EXPECT_EQ(t.m_vEntries[static_cast<size_t>(c.rank)].m_strName, "new");
        }
    }
}

TEST(RankingTable, ResetEmptiesToTwentyEntriesRankingSmallerFirst) {
    cRankingTable t = FullTable(1, {3, 2, 1});
    // Reset is tried from both sides: 25 rows must shrink to 20, and a table with no rows must
    // grow back to 20.
    t.m_vEntries.resize(25);
    t.Reset();
    EXPECT_EQ(t.m_bHigherIsBetter, 0);
    ASSERT_EQ(t.m_vEntries.size(), 20u);
    t.m_vEntries.clear();
    t.Reset();
    EXPECT_EQ(t.m_vEntries.size(), 20u);
}

TEST(FormatCentiseconds, MinutesSecondsAndHundredths) {
    // The value counts hundredths of a second, 6000 to the minute. 123456 holds 20 minutes
    // (120000), and the remaining 3456 are 34.56 seconds. Minutes are padded to two digits but not
    // limited to them, so 601234 gives 100:12.34.
    const std::pair<int, const char*> cases[] = {{0, "00:00.00"},
                                                 {599999, "99:59.99"},
                                                 {123456, "20:34.56"},
                                                 {6000, "01:00.00"},
                                                 {601234, "100:12.34"}};
    for (const auto& [t, text] : cases) {
        // The old text must be replaced and not added to.
        std::string out = "old";
        FormatCentiseconds(&out, t);
        EXPECT_EQ(out, text) << t;
    }
}

TEST(CountValue, CountsEqualElements) {
    EXPECT_EQ(CountValue({-1, 3, -1, -1, 0}, -1), 3);
    EXPECT_EQ(CountValue({}, -1), 0);
}

TEST(RankingPath, FolderByModeFileNameAndExtensionWithoutADot) {
    struct Case {
        int mode;
        std::string stage;
        const char* path;  // null: no path
    };
    // The folder part of the stage name is dropped and the mode picks the new one: 0 story, 1
    // challenge, 2 free. The stage name brings its own trailing dot, so only the letters rkg are
    // added; a name without the dot gets none.
    const Case cases[] = {
        {1, "Stage1.", "user_data\\challenge\\Stage1.rkg"},
        {0, "data\\stg4\\w1-1.", "user_data\\story\\w1-1.rkg"},
        {2, "C:\\games\\my stage.", "user_data\\free\\my stage.rkg"},
        {3, "Stage1.", nullptr},
        {-1, "Stage1.", nullptr},
        // 20 + 236 + 3 = 259 bytes fit; one more is no path, never a cut one.
        {1, std::string(236, 'a'), "fits"},
        {1, std::string(237, 'a'), nullptr},
        {1, std::string(300, 'a'), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage.substr(0, 20) + " mode " + std::to_string(c.mode));
        // The buffer starts with text in it, so the check for an empty string proves that a
        // refused path clears the buffer. MAX_PATH is 260, which leaves 259 characters beside the
        // closing NUL.
        char out[MAX_PATH] = "x";
        const int r = RankingPath(out, c.mode, c.stage.c_str());
        EXPECT_EQ(r, c.path ? 1 : 0);
        if (!c.path)
            EXPECT_STREQ(out, "");
        else if (std::string(c.path) == "fits")
            EXPECT_EQ(std::string(out), "user_data\\challenge\\" + c.stage + "rkg");
        else
            EXPECT_STREQ(out, c.path);
    }
}

TEST_F(RankingFiles, ANewFileIsFiveEmptyTablesIn2096Bytes) {
    cRankingFile file;
    // The file object is saved just as constructed, so this also pins the default tables. The
    // folder in the stage name must not reach the path, as the result is read from the challenge
    // folder.
    ASSERT_EQ(SaveRankingForMode(&file, 1, "stg4\\Stage1."), 1);
    const std::vector<uint8_t> expected = RankingFileBytes(753, DefaultRankingTables()).Data();
    // The size adds up as 16 bytes of file header and five tables of 16 header bytes and 20
    // entries of 20 bytes each: 16 + 5 * 416 = 2096.
    EXPECT_EQ(expected.size(), 2096u);
    EXPECT_EQ(ReadAll(Challenge("Stage1.rkg")), expected);
}

TEST_F(RankingFiles, AnEntryAddsItsNameAndNul) {
    cRankingFile file;
    file.m_vTables[2].Insert("abc", 1234);
    ASSERT_EQ(SaveRankingForMode(&file, 1, "Stage1."), 1);
    std::vector<cRankingFixtureTable> tables = DefaultRankingTables();
    tables[2].entries[0] = {1, 1234, "abc"};
    const std::vector<uint8_t> expected = RankingFileBytes(753, tables).Data();
    // The three letters and their NUL add 4 bytes to 2096. An unused entry also stores a name
    // length of 1 but has no name bytes, so a reader cannot take the length alone as the number of
    // bytes that follow.
    EXPECT_EQ(expected.size(), 2100u);
    EXPECT_EQ(ReadAll(Challenge("Stage1.rkg")), expected);

    cRankingFile read;
    ASSERT_EQ(LoadRankingForMode(&read, 1, "Stage1."), 1);
    EXPECT_EQ(read.m_vTables[2].m_vEntries[0].m_strName, "abc");
    EXPECT_EQ(read.m_vTables[2].m_vEntries[0].m_nScore, 1234);
    EXPECT_EQ(read.m_vTables[2].m_bHigherIsBetter, 0);
}

TEST_F(RankingFiles, ReadingBringsEveryFileToFiveTablesOfTwenty) {
    struct Case {
        const char* what;
        uint32_t version;
        std::vector<cRankingFixtureTable> tables;
        std::vector<int> flags;  // of the five tables after reading
    };
    // Only the first of the three rows is used. The table ranks smaller first, so after loading,
    // 78 must land in row 1, just below the 77.
    cRankingFixtureTable scored = EmptyRankingTable(0, 3);
    scored.entries[0] = {1, 77, "xyz"};
    // For version 180 the flags of tables 3 and 4 become 1 even where the file holds 0, and a
    // sixth table is dropped. For version 753 the stored flags stand, even 0 for tables 3 and 4.
    // Tables with 0 or 3 rows are filled up to 20, and one with 30 is cut.
    const Case cases[] = {
        // Before 181 files held three genres; the two added ones rank larger first.
        {"version 180, three tables",
         180,
         {scored, EmptyRankingTable(0), EmptyRankingTable(0)},
         {0, 0, 0, 1, 1}},
        {"version 180, six tables",
         180,
         {scored, EmptyRankingTable(1), EmptyRankingTable(0), EmptyRankingTable(0), EmptyRankingTable(0),
          EmptyRankingTable(0)},
         {0, 1, 0, 1, 1}},
        // Later files keep their flags; missing tables come with their genre's flag.
        {"version 753, two tables", 753, {scored, EmptyRankingTable(1, 0)}, {0, 1, 0, 1, 1}},
        {"version 753, no entries",
         753,
         {EmptyRankingTable(1, 0), EmptyRankingTable(1, 0), EmptyRankingTable(0, 0), EmptyRankingTable(0, 0),
          EmptyRankingTable(0, 30)},
         {1, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(RankingFileBytes(c.version, c.tables).WriteTo(Challenge("s.rkg").string()));
        cRankingFile file;
        // Loading must build the five tables itself and not count on finding them in the object.
        file.m_vTables.clear();
        ASSERT_EQ(LoadRankingForMode(&file, 1, "s."), 1);
        ASSERT_EQ(file.m_vTables.size(), 5u);
        for (int g = 0; g < 5; ++g) {
            SCOPED_TRACE(g);
            EXPECT_EQ(file.m_vTables[g].m_bHigherIsBetter, c.flags[g]);
            EXPECT_EQ(file.m_vTables[g].m_vEntries.size(), 20u);
        }
        // Three rows in the first table mark the cases built with the scored table; the last case
        // has no entry to look for.
        if (c.tables[0].entries.size() == 3) {
            EXPECT_EQ(file.m_vTables[0].m_vEntries[0].m_strName, "xyz");
            EXPECT_EQ(file.m_vTables[0].m_vEntries[0].m_nScore, 77);
            EXPECT_EQ(file.m_vTables[0].FindRank(78), 1);
        }
    }
}

TEST_F(RankingFiles, AMissingOrDamagedFileReadsAsDefaultTables) {
    cRankingFile file;
    // This entry must be gone after the load: a failed load returns 0 but still replaces the old
    // tables, so scores of one stage cannot show up under another.
    file.m_vTables[0].Insert("old", 5);
    EXPECT_EQ(LoadRankingForMode(&file, 1, "none."), 0);
    EXPECT_EQ(file.m_vTables[0].m_vEntries[0].m_bUsed, 0);

    const std::vector<uint8_t> full = RankingFileBytes(753, DefaultRankingTables()).Data();
    std::vector<uint8_t> tooMany = RankingFileBytes(753, {{1, {}}}).Data();
    // The last four bytes are the entry count of the only table, 0 so far. Setting the lowest of
    // them makes it 255 with no bytes behind it.
    tooMany[tooMany.size() - 4] = 0xFF;  // the only table claims 255 entries
    std::vector<uint8_t> noNul = RankingFileBytes(753, {{1, {{1, 3, "ab"}}}}).Data();
    // The stored name length is 3, for two letters and the NUL, but just the two letters are left.
    noNul.pop_back();
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } damaged[] = {
        {"cut short", std::vector<uint8_t>(full.begin(), full.end() - 3)},
        {"entries beyond the bytes left", tooMany},
        {"a name cut before its NUL", noNul},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        {
            std::ofstream out(Challenge("bad.rkg"), std::ios::binary);
            out.write(reinterpret_cast<const char*>(d.bytes.data()),
                      static_cast<std::streamsize>(d.bytes.size()));
        }
        // Each round starts from a used entry and only two tables, so the checks below show that a
        // failed load restores all five tables, their flags and their empty rows, whatever the
        // object held.
        file.m_vTables[0].Insert("old", 5);
        file.m_vTables.resize(2);
        EXPECT_EQ(LoadRankingForMode(&file, 1, "bad."), 0);
        ASSERT_EQ(file.m_vTables.size(), 5u);
        EXPECT_EQ(file.m_vTables[0].m_vEntries[0].m_bUsed, 0);
        EXPECT_EQ(file.m_vTables[2].m_bHigherIsBetter, 0);
        EXPECT_EQ(file.m_vTables[4].m_bHigherIsBetter, 1);
    }
}

TEST_F(RankingFiles, AFailedSaveIsToldNamingTheFileAndAModeWithoutFilesIsOnlyLogged) {
    cSaveFailureWatch watch;
    cRankingFile file;
    // Mode 3 has no path, so the save returns 0 without a message box; the log line checked at the
    // end is the only trace of it.
    EXPECT_EQ(SaveRankingForMode(&file, 3, "Stage1."), 0);
    EXPECT_TRUE(cSaveFailureWatch::Boxes().empty());
    // A folder with the ranking file's own name stands in the way, so opening the file for writing
    // has to fail.
    fs::create_directories(m_Dir.Path() / "user_data" / "free" / "Stage1.rkg");
    EXPECT_EQ(SaveRankingForMode(&file, 2, "Stage1."), 0);
    const std::string told = cSaveFailureWatch::Told("user_data\\free\\Stage1.rkg");
    // The whole list is compared, so this holds just one box for the failed save and none for mode
    // 3. The same text must also be in the log once.
    EXPECT_EQ(cSaveFailureWatch::Boxes(), std::vector<std::string>{told});
    EXPECT_EQ(cSaveFailureWatch::LogLines(told), 1);
    std::ifstream in(m_Dir.File("Report_Game.txt"));
    const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(log.find("Ranking : no file for mode 3"), std::string::npos) << log;
}

TEST(RankingRun, RanksOnlyTheGenresTheModeRecordsAndTheStageKeeps) {
    struct Case {
        const char* what;
        std::vector<uint8_t> mode;
        std::vector<int32_t> stage;
        std::vector<int32_t> ranks;
    };
    // The ranking file is empty, so a genre that counts gets rank 0 and one that does not gets -1.
    // A genre counts only if both lists have it on, and one past the end of either list is off:
    // {1} with {1, 1} leaves genre 0 alone.
    const Case cases[] = {
        {"both on", {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}},
        {"mode off", {1, 0, 1, 0, 0}, {1, 1, 1, 1, 1}, {0, -1, 0, -1, -1}},
        {"stage off", {1, 1, 1, 1, 1}, {0, 1, 0, 1, 0}, {-1, 0, -1, 0, -1}},
        {"short lists", {1}, {1, 1}, {0, -1, -1, -1, -1}},
        {"none", {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {-1, -1, -1, -1, -1}},
    };
    const cRankingFile file;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The leftover 7 checks that the list is replaced by five ranks and not added to.
        std::vector<int32_t> ranks = {7};
        // Looking at genres 0 and 1 is enough for these cases, as none has a rank only in a later
        // genre. A new case of that kind would need a wider condition.
        EXPECT_EQ(FindRunRanks(file, c.mode, c.stage, {5, 5, 5, 5, 5}, ranks),
                  c.ranks[0] != -1 || c.ranks[1] != -1);
        EXPECT_EQ(ranks, c.ranks);
    }
    // A full table the result does not reach: no new record.
    cRankingFile full;
    full.m_vTables[0] = FullTable(1, Descending());
    std::vector<int32_t> ranks;
    // The lowest kept score is 5, and an equal result ranks below it, outside the table. The genre
    // is on, yet its rank is -1 and the call returns 0.
    EXPECT_EQ(FindRunRanks(full, {1, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {5, 0, 0, 0, 0}, ranks), 0);
    EXPECT_EQ(ranks, std::vector<int32_t>(5, -1));
}

TEST_F(RankingFiles, TwoClearsListTheBetterRunFirstInTheFile) {
    // Each clear as the stage end makes it: load, check, enter under the name, save.
    const char* stage = "data\\stg4\\c01-1.";
    // Genres 0 and 2 are recorded, so the results 9, 1 and 1 of the others must never reach the
    // file, though the stage keeps all five.
    const std::vector<uint8_t> modeGenres = {1, 0, 1, 0, 0};
    const std::vector<int32_t> stageGenres(5, 1);
    for (const std::vector<int32_t>& results :
         {std::vector<int32_t>{500, 9, 7000, 1, 1}, std::vector<int32_t>{800, 9, 6000, 1, 1}}) {
        cRankingFile file;
        // The result is not checked because the first round finds no file and goes on with the
        // default tables. The second round reads what the first one saved.
        LoadRankingForMode(&file, 1, stage);
        std::vector<int32_t> ranks;
        // The ranks must be found before InsertRun, which enters the results by them. In the
        // second round 800 ranks above 500, and the time 6000 above 7000.
        ASSERT_EQ(FindRunRanks(file, modeGenres, stageGenres, results, ranks), 1);
        InsertRun(file, ranks, results, "aaa");
        ASSERT_EQ(SaveRankingForMode(&file, 1, stage), 1);
    }
    std::vector<cRankingFixtureTable> tables = DefaultRankingTables();
    tables[0].entries[0] = {1, 800, "aaa"};
    tables[0].entries[1] = {1, 500, "aaa"};
    tables[2].entries[0] = {1, 6000, "aaa"};  // the time: the smaller first
    tables[2].entries[1] = {1, 7000, "aaa"};
    EXPECT_EQ(ReadAll(Challenge("c01-1.rkg")), RankingFileBytes(753, tables).Data());
}
