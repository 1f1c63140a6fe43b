// records/ranking.h
// The best results of a stage per play mode: a ranking file of five tables (one per
// ranking genre) of twenty named entries, its path under "user_data\", the rank a run
// would take and its insertion. The reading and writing need nothing above the record
// files, so the reader links without graphics; the board and the result panel after a
// clear are drawn by the play scene (play/ranking_drawing.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "content/serial_record.h"

constexpr int kRankingTables = 5;
constexpr int kRankingEntries = 20;
// The genre whose value is a time in 1/100 s; the others are whole numbers.
constexpr int kRankingTimeGenre = 2;

class cRankingEntry : public cSerialRecord {
public:
    cRankingEntry() {
        Register(g_nDataVersion);
        Clear();
    }

    int32_t m_bUsed = 0;
    int32_t m_nScore = 0;
    std::string m_strName;  // Shift-JIS bytes as entered

protected:
    void RegisterFields(int32_t nVersion) override;
};

class cRankingTable : public cSerialRecord {
public:
    cRankingTable();
    bool Read(FILE* f) override;
    bool Write(FILE* f) override;

    // The index the value would take, -1 when it ranks nowhere; an empty entry takes
    // any value, and a value equal to an entry ranks below it.
    int FindRank(int value) const;
    // Puts the entry at its rank and drops the last one: the length stays.
    void Insert(const std::string& name, int value);
    // Smaller values first and exactly 20 entries (empty ones added).
    void Reset();

    int32_t m_bHigherIsBetter = 0;
    std::vector<cRankingEntry> m_vEntries = std::vector<cRankingEntry>(kRankingEntries);

protected:
    void RegisterFields(int32_t nVersion) override;
};

class cRankingFile : public cSerialRecord {
public:
    cRankingFile();
    // After reading: files older than 181 are brought to five tables, the last two
    // ranking higher values first. Any file is then made five tables of 20 entries
    // at least, so every genre's board has its rows.
    bool Read(FILE* f) override;
    bool Write(FILE* f) override;

    // Five empty tables of 20 entries; only the time genre ranks smaller values first.
    void Reset();

    std::vector<cRankingTable> m_vTables;

protected:
    void RegisterFields(int32_t nVersion) override { RegisterNoFields(nVersion); }
};

// The ranking file of the current stage and play mode.
extern cRankingFile g_Ranking;

// Whether genre g ranks larger values first in a new file.
int RankingGenreHigherIsBetter(int genre);

// out (MAX_PATH bytes) = the play mode's user folder, the file-name part of the stage
// name and "rkg" (no dot added: stage names end in "."). 0 (out empty) for a mode
// other than 0..2 or a path of MAX_PATH bytes or more, which is never cut.
int RankingPath(char* out, int mode, const char* stage);
// 1 when the file was read; otherwise the object is reset and 0.
int LoadRankingForMode(cRankingFile* ranking, int mode, const char* stage);
// 1 when written (through a temporary file). A mode without a file leaves a report-log
// line; a write that fails also shows an error box naming the file.
int SaveRankingForMode(cRankingFile* ranking, int mode, const char* stage);

// Whether entry i of a genre switch list exists and is on.
template <class T>
bool GenreSwitchOn(const std::vector<T>& switches, size_t i) {
    return i < switches.size() && switches[i] != 0;
}

// The ranking check after a clear: per genre that the play mode records (its byte in
// modeGenres) and the stage keeps (stageGenres), the rank of that genre's result, -1
// for the others. newRanks is made one entry per table; 1 when any rank was found.
int FindRunRanks(const cRankingFile& ranking, const std::vector<uint8_t>& modeGenres,
                 const std::vector<int32_t>& stageGenres, const std::vector<int32_t>& results,
                 std::vector<int32_t>& newRanks);
// The entry of a run: the result of every genre with a rank goes into its table
// under the name.
void InsertRun(cRankingFile& ranking, const std::vector<int32_t>& newRanks,
               const std::vector<int32_t>& results, const std::string& name);

// "MM:SS.hh" of a time in 1/100 s (minutes and seconds at least two digits).
void FormatCentiseconds(std::string* out, int t);
// The number of elements equal to v.
int CountValue(const std::vector<int>& values, int v);
