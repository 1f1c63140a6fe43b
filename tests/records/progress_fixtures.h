// tests/records/progress_fixtures.h
// A progress file (a story slot, the challenge save) as its layout stores it, built by
// the byte writer.
#pragma once

#include <cstdint>
#include <iterator>

#include "tests/content/record_image_helpers.h"

namespace progfix {

// The scalars of a progress file in file order with the version that added each; the
// value written for scalar i is 100 + i.
struct ScalarSpec {
    const char* name;
    int32_t from;
};
inline const ScalarSpec kScalars[] = {
    {"m_bCarryOver", 0},   {"m_nMapX", 0},           {"m_nMapY", 0},
    {"entry", 0},          {"m_nRound", 0},          {"m_nStageNo", 0},
    {"m_nStagePart", 0},   {"m_nStartLives", 0},     {"m_nLives", 0},
    {"m_nScore", 0},       {"m_nTotalScore", 0},     {"m_nBestTotal", 0},
    {"m_nTotalTime", 0},   {"m_nTotalClearTime", 0}, {"m_nTotalHp", 182},
    {"m_nTotalSp", 182},   {"m_bSeriesStart", 0},    {"m_nBgm", 0},
    {"m_nBgmValue", 166},  {"m_nMapDir", 194},       {"m_bRetreat", 190},
    {"m_nRetreatX", 191},  {"m_nRetreatY", 191},     {"m_nChallengeOpen", 0},
    {"m_nSlot", 0},        {"m_bAutoSave", 169},     {"m_bShowRanking", 0},
    {"m_nGenre", 0},       {"m_bStartPos", 678},     {"m_nStartPosX", 678},
    {"m_nStartPosY", 678}, {"m_nStartPosDir", 679},
};

inline ByteWriter ProgressImage(int32_t version) {
    ByteWriter w;
    uint32_t n = 0;
    for (const ScalarSpec& s : kScalars) n += version >= s.from ? 1 : 0;
    w.U32(n);
    for (int i = 0; i < static_cast<int>(std::size(kScalars)); ++i) {
        if (version >= kScalars[i].from) w.I32(i == 1 || i == 2 ? 2 : 100 + i);  // map cell (2, 2)
    }
    w.U32(version >= 724 ? 3 : 2);
    StoredString(w, "stg4\\w.");
    if (version >= 724) StoredString(w, "kept");
    StoredString(w, "bob");
    w.U16(2026).U16(12).U16(6).U16(12).U16(14).U16(35).U16(9).U16(500);
    if (version > 500) w.U32(2).I32(1).I32(0);
    w.U32(0);  // carried sets
    w.U32(1).U32(1).I32(700).U32(1);
    StoredString(w, "stg4\\w.");
    w.U32(1).U32(2).I32(1).I32(300).U32(0);
    w.U32(3).I32(1).I32(0).I32(5);
    w.U32(2).I32(-4).I32(9);
    return w;
}

}  // namespace progfix
