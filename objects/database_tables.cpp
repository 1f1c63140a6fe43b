// objects/database_tables.cpp
#include "objects/database_tables.h"

#include <cstdint>

#include "content/database.h"

namespace {

// The frames of one animation or effect as steps; bLocks: a locked frame flags itself
// and every frame after it.
template <class Frame>
AnimSequence FrameSequence(const std::vector<Frame>& frames, bool bCycling, bool bLocks) {
    // One step more than there are frames, for the closing step set at the end. A record without
    // frames still gets that step.
    AnimSequence seq(frames.size() + 1, ANIMSTEP{0, 0, 0});
    int32_t bLatch = 0;
    for (size_t k = 0; k < frames.size(); ++k) {
        const Frame& frame = frames[k];
        // A cycling sequence ignores the waits and locks of its frames.
        if (bCycling) {
            seq[k] = {frame.m_nPattern, 0, 1};
            continue;
        }
        // Frame types without a lock field compile too, because the test is dropped for them. The
        // latch is not cleared again: waits 1, 2, 1 with a lock on the second frame give ticks 6,
        // 12, 6 and flags 0, 1, 1.
        if constexpr (requires { frame.m_bLock; }) {
            if (bLocks && frame.m_bLock != 0) bLatch = 1;
        }
        // The wait is in 1/10 s: six frames of 60 a second.
        seq[k] = {frame.m_nPattern, frame.m_nWait * 6, bLatch};
    }
    seq.back() = bCycling ? ANIMSTEP{ANIM_LOOP, 0, 1} : ANIMSTEP{ANIM_END, 0, 0};
    return seq;
}

template <class Record>
void BuildFrameTables(AnimSequenceTable& tables, const std::vector<Record>& records, bool bLocks) {
    tables.clear();
    tables.resize(records.size());
    // Record 0 is the cycling one in both tables, the effects included.
    for (size_t i = 0; i < records.size(); ++i)
        tables[i] = FrameSequence(records[i].m_vFrame, i == 0, bLocks);
}

template <class Slot>
void InitSlots(std::vector<Slot>& slots, std::vector<Slot>& reverse, size_t nRecords) {
    slots.clear();
    reverse.clear();
    slots.resize(nRecords);
    reverse.resize(nRecords);
    // Both arrays have the same size, so one record number finds its slot in either. The number is
    // passed as a 16-bit value.
    for (size_t i = 0; i < nRecords; ++i) {
        slots[i].Init(static_cast<int16_t>(i), 0);
        reverse[i].Init(static_cast<int16_t>(i), 1);
    }
}

}  // namespace

void BuildAnimeFrameTables(AnimSequenceTable& tables) {
    BuildFrameTables(tables, g_Database.m_vAnime, true);
}

void BuildEffectFrameTables(AnimSequenceTable& tables) {
    BuildFrameTables(tables, g_Database.m_vEffect, false);
}

void InitCharaEffectSlots(std::vector<cCharaEffectSlot>& slots, std::vector<cCharaEffectSlot>& reverse) {
    InitSlots(slots, reverse, g_Database.m_vCharaEffect.size());
}

void InitScrEffectSlots(std::vector<cScrEffectSlot>& slots, std::vector<cScrEffectSlot>& reverse) {
    InitSlots(slots, reverse, g_Database.m_vScrEffect.size());
}

// Needs the loaded databases, since every size comes from them. The reverse lists are filled here
// as plain copies of the forward ones.
void BuildDatabaseTables() {
    g_Database.m_vCharaEffectReverse = g_Database.m_vCharaEffect;
    g_Database.m_vScrEffectReverse = g_Database.m_vScrEffect;
    BuildAnimeFrameTables(g_AnimeFrameTables);
    BuildEffectFrameTables(g_EffectFrameTables);
    InitCharaEffectSlots(g_CharaEffectSlots0, g_CharaEffectSlots1);
    InitScrEffectSlots(g_ScrEffectSlots0, g_ScrEffectSlots1);
}
