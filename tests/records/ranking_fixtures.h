// tests/records/ranking_fixtures.h
// Ranking files laid out byte by byte: a version word, the file's empty record image,
// the table count, and per table its order flag, entry count and entries.
#pragma once

#include <string>
#include <vector>

#include "tests/support/byte_writer.h"

struct cRankingFixtureEntry {
    int used;
    int score;
    std::string name;
};

struct cRankingFixtureTable {
    int higherIsBetter;
    std::vector<cRankingFixtureEntry> entries;
};

inline ByteWriter RankingEntryBytes(const cRankingFixtureEntry& e) {
    ByteWriter w;
    w.U32(2).I32(e.used).I32(e.score).U32(1).U32(static_cast<uint32_t>(e.name.size() + 1));
    if (!e.name.empty()) w.Bytes(e.name).U8(0);
    return w;
}

inline ByteWriter RankingFileBytes(uint32_t version, const std::vector<cRankingFixtureTable>& tables) {
    ByteWriter w;
    w.U32(version).U32(0).U32(0).I32(static_cast<int32_t>(tables.size()));
    for (const cRankingFixtureTable& t : tables) {
        w.U32(1).I32(t.higherIsBetter).U32(0).I32(static_cast<int32_t>(t.entries.size()));
        for (const cRankingFixtureEntry& e : t.entries) w.Append(RankingEntryBytes(e));
    }
    return w;
}

// A table of n empty entries.
inline cRankingFixtureTable EmptyRankingTable(int higherIsBetter, int n = 20) {
    return {higherIsBetter, std::vector<cRankingFixtureEntry>(static_cast<size_t>(n), {0, 0, ""})};
}

// The file a new ranking has: five empty tables, only the time genre (2) ranking
// smaller values first.
inline std::vector<cRankingFixtureTable> DefaultRankingTables() {
    return {EmptyRankingTable(1), EmptyRankingTable(1), EmptyRankingTable(0), EmptyRankingTable(1),
            EmptyRankingTable(1)};
}
