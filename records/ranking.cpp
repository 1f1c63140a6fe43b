// records/ranking.cpp
// Ranking tables and files: ranks, insertion, the stored image and its upgrade, and
// the file's path by play mode.
#include "records/ranking.h"

#include <cstring>

#include "content/record_file.h"
#include "content/record_list.h"
#include "platform/win_types.h"
#include "records/project_paths.h"
#include "records/user_file_save.h"
#include "shell/checked_access.h"
#include "shell/path_util.h"
#include "shell/report_log.h"
#include "shell/text_util.h"

// Keeps score tables, one per genre, and moves them between memory and a file chosen by play mode
// and stage. A finished run passes through in two steps: FindRunRanks notes the rank its result
// would take in each enabled genre, then InsertRun enters the name in the tables where a rank was
// found. Both steps rest on FindRank, which relies on rows sorted best first with the unused ones
// at the end.
void cRankingEntry::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddDword(&m_bUsed, 1, "m_bUsed");
    AddDword(&m_nScore, 1, "m_nScore");
    AddString(&m_strName, 1, "m_strName");
}

cRankingTable::cRankingTable() {
    Register(g_nDataVersion);
    Clear();
}

void cRankingTable::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddDword(&m_bHigherIsBetter, 1, "m_bHigherIsBetter");
}

bool cRankingTable::Read(FILE* f) {
    if (!DefaultRead(f)) return false;
    return ReadRecordList(m_vEntries, f);
}

bool cRankingTable::Write(FILE* f) {
    bool bOk = DefaultWrite(f);
    return WriteRecordList(m_vEntries, f) && bOk;
}

// The first unused or strictly worse row gives the rank, so a tie goes below the earlier holder:
// with higher better and full rows 50, 40, 30, a 40 gets rank 2 and a 30 gets -1.
int cRankingTable::FindRank(int value) const {
    for (size_t i = 0; i < m_vEntries.size(); ++i) {
        const cRankingEntry& e = m_vEntries[i];
        if (!e.m_bUsed) return static_cast<int>(i);
        if (m_bHigherIsBetter ? e.m_nScore < value : e.m_nScore > value) return static_cast<int>(i);
    }
    return -1;
}

void cRankingTable::Insert(const std::string& name, int value) {
    const int r = FindRank(value);
    cRankingEntry entry;
    entry.m_bUsed = 1;
    entry.m_strName = name;
    entry.m_nScore = value;
    if (r >= 0 && r < static_cast<int>(m_vEntries.size()))
        m_vEntries.insert(m_vEntries.begin() + r, entry);
    else
        m_vEntries.push_back(entry);
    // One row in, one row out keeps the row count constant. With rank -1 the new entry was
    // appended last, so this removes it again and the table stays as it was.
    m_vEntries.pop_back();
}

void cRankingTable::Reset() {
    Clear();
    m_vEntries.resize(kRankingEntries);
}

int RankingGenreHigherIsBetter(int genre) {
    return genre == kRankingTimeGenre ? 0 : 1;
}

cRankingFile::cRankingFile() {
    Register(g_nDataVersion);
    Clear();
    Reset();
}

void cRankingFile::Reset() {
    m_vTables.clear();
    m_vTables.resize(kRankingTables);
    for (int g = 0; g < kRankingTables; ++g)
        CheckedAt(m_vTables, g).m_bHigherIsBetter = RankingGenreHigherIsBetter(g);
}

bool cRankingFile::Read(FILE* f) {
    if (!DefaultRead(f)) return false;
    if (!ReadRecordList(m_vTables, f)) return false;
    const size_t nRead = m_vTables.size();
    // Tables the file lacks start as new tables of their genre: a board or a rank
    // check of any genre then finds its table and its rows.
    if (g_nFileVersion < 181 && m_vTables.size() > kRankingTables) m_vTables.resize(kRankingTables);
    // Starts at the count read, so each table appended lands at index g and takes that genre's
    // direction; a file with enough tables skips the loop.
    for (size_t g = nRead; g < kRankingTables; ++g) {
        m_vTables.emplace_back();
        m_vTables.back().m_bHigherIsBetter = RankingGenreHigherIsBetter(static_cast<int>(g));
    }
    // For these older files the stored direction of tables 3 and 4 is overridden.
    if (g_nFileVersion < 181) {
        CheckedAt(m_vTables, 3).m_bHigherIsBetter = 1;
        CheckedAt(m_vTables, 4).m_bHigherIsBetter = 1;
    }
    // Short tables are padded and long ones cut, since Insert never changes the number of rows
    // itself.
    for (cRankingTable& table : m_vTables) table.m_vEntries.resize(kRankingEntries);
    return true;
}

bool cRankingFile::Write(FILE* f) {
    bool bOk = DefaultWrite(f);
    return WriteRecordList(m_vTables, f) && bOk;
}

// out must hold MAX_PATH bytes and is "" on failure. Modes 0, 1 and 2 select the story, challenge
// and free folders, which are consecutive in the path table. No dot is put before the extension,
// so the stage name must end with one: "Cave." in mode 0 gives "user_data\story\Cave.rkg".
int RankingPath(char* out, int mode, const char* stage) {
    out[0] = '\0';
    if (mode < 0 || mode > 2 || !stage) return 0;
    const size_t nStage = std::strlen(stage);
    if (nStage >= MAX_PATH) return 0;
    char name[MAX_PATH];
    std::memcpy(name, stage, nStage + 1);
    PathFileName(name);
    const std::string path =
        std::string(ProjectPathTable[PATH_USER_STORY + mode]) + name + ExtensionTable[EXT_RANKING];
    if (path.size() >= MAX_PATH) return 0;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return 1;
}

int LoadRankingForMode(cRankingFile* ranking, int mode, const char* stage) {
    char path[MAX_PATH];
    if (RankingPath(path, mode, stage) && ranking->Load(path)) return 1;
    // A failed load may have filled part of the record, so it is reset before the caller uses it.
    ranking->Reset();
    return 0;
}

int SaveRankingForMode(cRankingFile* ranking, int mode, const char* stage) {
    char path[MAX_PATH];
    if (!RankingPath(path, mode, stage)) {
        ReportLog("Ranking : no file for mode %d stage %s", mode, stage ? stage : "");
        return 0;
    }
    return SaveUserFile(*ranking, path);
}

int FindRunRanks(const cRankingFile& ranking, const std::vector<uint8_t>& modeGenres,
                 const std::vector<int32_t>& stageGenres, const std::vector<int32_t>& results,
                 std::vector<int32_t>& newRanks) {
    // -1 stands both for a genre switched off and for a result that did not place; InsertRun skips
    // both.
    newRanks.assign(kRankingTables, -1);
    int bFound = 0;
    for (size_t g = 0; g < kRankingTables; ++g) {
        if (!GenreSwitchOn(modeGenres, g) || !GenreSwitchOn(stageGenres, g)) continue;
        newRanks[g] = CheckedAt(ranking.m_vTables, g).FindRank(CheckedAt(results, g));
        if (newRanks[g] != -1) bFound = 1;
    }
    return bFound;
}

void InsertRun(cRankingFile& ranking, const std::vector<int32_t>& newRanks,
               const std::vector<int32_t>& results, const std::string& name) {
    for (size_t g = 0; g < newRanks.size(); ++g) {
        if (newRanks[g] == -1) continue;
        // The noted rank only selects the table; Insert finds the row afresh.
        CheckedAt(ranking.m_vTables, g).Insert(name, CheckedAt(results, g));
    }
}

void FormatCentiseconds(std::string* out, int t) {
    std::string minutes, seconds, hundredths;
    // Minutes are not carried into hours: 7545 splits into 1, 15 and 45, and 360000 into 60, 0 and
    // 0.
    FormatPaddedInt(minutes, t / 100 / 60, 2, 1, 0);
    FormatPaddedInt(seconds, t / 100 % 60, 2, 1, 0);
    FormatPaddedInt(hundredths, t % 100, 2, 1, 0);
    *out = minutes + ":" + seconds + "." + hundredths;
}

int CountValue(const std::vector<int>& values, int v) {
    int n = 0;
    for (int e : values) n += e == v ? 1 : 0;
    return n;
}
