// tests/objects/database_tables_test.cpp
#include "objects/database_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

#include "content/database.h"
#include "tests/objects/database_tables_reset.h"

// GoogleTest finds this overload by the namespace of ANIMSTEP, so it stays outside the unnamed
// namespace below. Inside it, failed comparisons would print raw bytes.
void PrintTo(const ANIMSTEP& s, std::ostream* os) {
    *os << "(" << s.nFrame << ", " << s.nDuration << ", " << s.bNoInterrupt << ")";
}

namespace {

cAnimeRecord Anime(std::vector<std::array<int32_t, 3>> frames) {
    cAnimeRecord r;
    // Emptied first so that the record holds exactly the given frames, whatever a new record
    // starts with.
    r.m_vFrame.clear();
    for (auto [pattern, wait, lock] : frames) {
        cAnimeFrame f;
        f.m_nPattern = pattern;
        f.m_nWait = wait;
        f.m_bLock = lock;
        r.m_vFrame.push_back(f);
    }
    return r;
}

// Works on the global set and puts its defaults back afterwards.
class DatabaseTablesTest : public ::testing::Test {
protected:
    // GoogleTest runs this even after a failed ASSERT, so the next test still starts from the
    // defaults.
    void TearDown() override { ResetDatabaseTables(); }
};

}  // namespace

TEST_F(DatabaseTablesTest, AnimationFramesBecomeStepsOfSixTicksATenth) {
    const auto frames = Anime({{10, 2, 0}, {11, 1, 1}, {12, 3, 0}});
    g_Database.m_vAnime = {frames, frames, Anime({})};
    cAnimeRecord empty0 = Anime({});
    // The table starts with a stale sequence to show that the builder replaces old contents
    // instead of adding to them.
    AnimSequenceTable tables{{{1, 1, 1}}};
    // Entries 0 and 1 come from the same record: entry 0 drops the waits 2, 1 and 3 to 0, while
    // entry 1 multiplies them by six to 12, 6 and 18.
    BuildAnimeFrameTables(tables);
    ASSERT_EQ(tables.size(), 3u);
    // Animation 0 cycles one frame a tick and is never interrupted.
    EXPECT_EQ(tables[0], (AnimSequence{{10, 0, 1}, {11, 0, 1}, {12, 0, 1}, {ANIM_LOOP, 0, 1}}));
    // The others play once; the lock holds from the first locked frame to the end.
    EXPECT_EQ(tables[1], (AnimSequence{{10, 12, 0}, {11, 6, 1}, {12, 18, 1}, {ANIM_END, 0, 0}}));
    EXPECT_EQ(tables[2], (AnimSequence{{ANIM_END, 0, 0}}));

    // The same empty record now stands at position 0 and gets the loop marker instead of the end
    // marker, so the position decides the form, not the contents.
    g_Database.m_vAnime = {empty0};
    BuildAnimeFrameTables(tables);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0], (AnimSequence{{ANIM_LOOP, 0, 1}}));
}

TEST_F(DatabaseTablesTest, EffectFramesIgnoreLocks) {
    cEffectRecord effect;
    for (auto [pattern, wait] : {std::pair{3, 5}, std::pair{4, 1}}) {
        cEffectFrame f;
        f.m_nPattern = pattern;
        f.m_nWait = wait;
        effect.m_vFrame.push_back(f);
    }
    // Four independent copies, so clearing entry 1 leaves 0 and 3 intact. Entry 3 shows the
    // scaling: waits 5 and 1 become 30 and 6.
    g_Database.m_vEffect.assign(4, effect);
    g_Database.m_vEffect[1].m_vFrame.clear();
    AnimSequenceTable tables;
    BuildEffectFrameTables(tables);
    ASSERT_EQ(tables.size(), 4u);
    EXPECT_EQ(tables[0], (AnimSequence{{3, 0, 1}, {4, 0, 1}, {ANIM_LOOP, 0, 1}}));
    EXPECT_EQ(tables[1], (AnimSequence{{ANIM_END, 0, 0}}));
    EXPECT_EQ(tables[3], (AnimSequence{{3, 30, 0}, {4, 6, 0}, {ANIM_END, 0, 0}}));
}

TEST_F(DatabaseTablesTest, ReversedCopiesExchangeStartAndEndOnce) {
    g_Database.m_vCharaEffect.clear();
    // Records are added in order of kind, so below a kind is also its index in the records, the
    // copies and the slots.
    for (int32_t kind = 0; kind <= 17; ++kind) {
        cCharaEffectRecord r;
        r.m_nKind = kind;
        r.m_anParam[0] = 5;
        r.m_anParam[1] = 0;
        r.m_anParam[2] = 32;
        g_Database.m_vCharaEffect.push_back(r);
    }
    g_Database.m_vScrEffect.assign(3, cScrEffectRecord());
    g_Database.m_vScrEffect[1].m_nKind = 1;
    // Five different values, 10 to 14, show which position each reversed parameter came from.
    for (int i = 0; i < 5; ++i) g_Database.m_vScrEffect[1].m_anParam[i] = 10 + i;
    g_Database.m_vScrEffect[2].m_nKind = 8;
    g_Database.m_vScrEffect[2].m_anParam[1] = 3;

    BuildDatabaseTables();
    ASSERT_EQ(g_Database.m_vCharaEffectReverse.size(), 18u);
    ASSERT_EQ(g_CharaEffectSlots0.size(), 18u);
    ASSERT_EQ(g_CharaEffectSlots1.size(), 18u);
    for (int32_t kind = 0; kind <= 17; ++kind) {
        SCOPED_TRACE(kind);
        const cCharaEffectRecord& main = g_Database.m_vCharaEffect[kind];
        const cCharaEffectRecord& reverse = g_Database.m_vCharaEffectReverse[kind];
        EXPECT_EQ(main.m_anParam[1], 0);
        EXPECT_EQ(main.m_anParam[2], 32);
        // Kinds 0, 6, 14 and 17 are copied without exchanging parameters 1 and 2.
        const bool bPair = kind >= 1 && kind <= 16 && kind != 6 && kind != 14;
        EXPECT_EQ(reverse.m_anParam[1], bPair ? 32 : 0);
        EXPECT_EQ(reverse.m_anParam[2], bPair ? 0 : 32);
        // Slots hold pointers into the two record vectors, so growing or clearing a vector after
        // the build leaves them dangling.
        EXPECT_EQ(g_CharaEffectSlots0[kind].m_lpRecord, &main);
        EXPECT_EQ(g_CharaEffectSlots1[kind].m_lpRecord, &reverse);
        EXPECT_EQ(g_CharaEffectSlots1[kind].m_nNumber, kind);
    }
    // Forward 0 → 32 over half a second: 32 / 30 a frame; reversed it starts at 32.
    EXPECT_EQ(g_CharaEffectSlots0[1].m_dValue, 0.0);
    EXPECT_EQ(g_CharaEffectSlots0[1].m_dSpeed, 32.0 / 30.0);
    EXPECT_EQ(g_CharaEffectSlots1[1].m_dValue, 32.0);
    EXPECT_EQ(g_CharaEffectSlots1[1].m_nEnd, 0);

    const cScrEffectRecord& move = g_Database.m_vScrEffectReverse[1];
    // Parameters 1 and 2 trade places with 3 and 4 as a pair, so 11, 12 and 13, 14 swap while 10
    // stays.
    EXPECT_EQ(std::to_array(move.m_anParam), (std::array<int32_t, 5>{10, 13, 14, 11, 12}));
    EXPECT_EQ(g_ScrEffectSlots1[1].m_nAux1, 13);
    EXPECT_EQ(g_ScrEffectSlots0[1].m_nAux1, 11);
    EXPECT_EQ(g_Database.m_vScrEffectReverse[2].m_anParam[1], 3);
    EXPECT_EQ(g_Database.m_vScrEffect[1].m_anParam[1], 11);
}
