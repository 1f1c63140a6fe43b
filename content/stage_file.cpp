// content/stage_file.cpp
// The stage image: the settings record, the ranking genres and the off-screen rules,
// the stage palette, the placements (each after a word that is written 0 and read
// past), the layers, the texts and, from version 173, the trailer word.
#include "content/stage_file.h"

#include <algorithm>
#include <new>
#include <string>

#include "content/record_file.h"
#include "content/record_list.h"
#include "platform/message_queue.h"
#include "platform/thread.h"

namespace {

// The smallest stored placement: the word before it and an empty record image.
constexpr int64_t kMinPlacementBytes = 4 + kMinRecordImageBytes;

// Between records the loading thread waits while it is suspended (the name-entry
// dialog holds the worker threads) and stops when asked to quit; the read then
// counts as failed.
bool Stopped() {
    PassSuspendGate();
    return IsQuitRequested() && !RecordReadFail("the load was asked to stop");
}

// Room for a whole placement list is made at once when its elements fit in this many
// times the bytes left in the file: a real placement takes about as many bytes in the
// file as in memory, so only a damaged count asks for more, and that list grows with
// the elements read instead.
constexpr int64_t kPlacementMemoryPerFileByte = 4;

// The reference checks of one placement against the global palettes.
void CheckPlacementRefs(cBlockDef& block) {
    block.ValidateItemRef();
}
void CheckPlacementRefs(cCharaDef& chara) {
    chara.ValidateCommandRefs();
}
void CheckPlacementRefs(cItemDef& item) {
    item.ValidateCommandRefs();
}

// With bCheckRefs each placement's references are checked right after it is read.
template <class T>
bool ReadPlacementList(std::vector<T>& list, FILE* f, bool bCheckRefs) {
    int32_t n = 0;
    if (!RecordReadCount(f, n, kMinPlacementBytes)) {
        list.clear();
        return false;
    }
    const auto nCount = static_cast<size_t>(n);
    // The elements the list holds (the last stage's) are used again: each becomes the
    // default placement before it is read, so only its memory is kept. The stop check
    // takes locks, so it runs once per run of placements.
    size_t nRead = 0;
    try {
        const T def;
        if (list.capacity() < nCount) {
            const int64_t nFits =
                kPlacementMemoryPerFileByte * RecordFileBytesLeft(f) / static_cast<int64_t>(sizeof(T));
            if (static_cast<int64_t>(nCount) <= nFits) list.reserve(nCount);
        }
        for (; nRead < nCount; ++nRead) {
            if (nRead % 64 == 0 && Stopped()) break;
            int32_t nUnused = 0;
            if (!RecordReadI32(f, nUnused)) break;
            if (nRead < list.size()) {
                list[nRead] = def;
            } else {
                if (list.size() == list.capacity()) {
                    list.reserve(std::min(nCount, NextRecordListCapacity<T>(list.size())));
                }
                list.push_back(def);
            }
            if (!list[nRead].Read(f)) break;
            if (bCheckRefs) CheckPlacementRefs(list[nRead]);
        }
    } catch (const std::bad_alloc&) {
        // The element being read when memory ran out may be half-read.
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(std::min(nRead, list.size())), list.end());
        return RecordReadFail("a list of %d placements does not fit in memory", n);
    }
    // A failed element and the last stage's elements beyond the count are dropped.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(nRead), list.end());
    return nRead == nCount;
}

template <class T>
bool WritePlacementList(std::vector<T>& list, FILE* f) {
    bool bOk = RecordWriteI32(f, static_cast<int32_t>(list.size()));
    for (T& element : list) {
        bOk = RecordWriteI32(f, 0) && bOk;
        bOk = element.Write(f) && bOk;
    }
    return bOk;
}

}  // namespace

bool cStageData::Read(FILE* f) {
    if (!cSerialRecord::Read(f)) return false;
    // Refused before anything is built for it: a stage smaller than one block either
    // way has no map at all (a damaged size, which the set-up would take for a lack
    // of memory), and the block map of a stage this large would not fit in memory, or
    // take minutes to fill.
    if (m_nWidth < 1 || m_nHeight < 1)
        return RecordReadFail("a stage of %d x %d blocks has no map", m_nWidth, m_nHeight);
    if (StageMapTooLarge(m_nWidth, m_nHeight)) {
        return RecordReadFail("a stage of %d x %d blocks needs a map of more than %lld cells", m_nWidth,
                              m_nHeight, static_cast<long long>(kMaxStageMapCells));
    }
    if (!RecordReadI32Vector(f, m_vRankingGenre)) return false;
    for (cStageSubRecord& rule : m_OffScreen) {
        if (!rule.Read(f)) return false;
    }
    if (Stopped() || !ReadBlockDefList(m_StagePalette.m_vBlock, f)) return false;
    if (Stopped() || !ReadCharaDefList(m_StagePalette.m_vChara, f)) return false;
    if (Stopped() || !ReadItemDefList(m_StagePalette.m_vItem, f)) return false;
    // Entry 0 is the empty entry whatever the file holds there.
    m_StagePalette.ResetEntryZero();
    // The reference checks compare against the common palette and the current stage's
    // palette; once the latter is padded, nothing before the end of the read changes
    // their lengths, so each placement is checked while it is fresh in the cache
    // instead of in a second pass over all of them.
    const bool bCheckAsRead = StagePalette().IsPadded();
    if (!ReadPlacementList(m_vPlacedBlock, f, bCheckAsRead)) return false;
    if (!ReadPlacementList(m_vPlacedChara, f, bCheckAsRead)) return false;
    if (!ReadPlacementList(m_vPlacedItem, f, bCheckAsRead)) return false;
    if (Stopped() || !ReadBackgroundLayerList(m_vBackground, f)) return false;
    if (!ReadStringRecordList(m_vTextRecord, f)) return false;
    // The trailer was tested before the read began (CheckStageTrailer).
    if (g_nFileVersion >= 173) {
        int32_t nTrailer = 0;
        if (!RecordReadI32(f, nTrailer)) return false;
    }
    UpgradeFromFileVersion();
    // Each placement was normalised as it was read.
    NormalizeParts(bCheckAsRead ? ePlacementWork::Nothing : ePlacementWork::CheckRefs);
    return true;
}

void cStageData::UpgradeFromFileVersion() {
    if (g_nFileVersion >= DATA_VERSION) return;
    if (g_nFileVersion < 155) {
        m_nHeroBoxAW1 = m_nHeroBoxAW0;
        m_nHeroBoxAH1 = m_nHeroBoxAH0;
        m_nCharaBoxAW1 = m_nCharaBoxAW0;
        m_nCharaBoxAH1 = m_nCharaBoxAH0;
        m_bHeroBoxABottom0 = 0;
        m_bHeroBoxABottom1 = 0;
        m_bCharaBoxABottom0 = 0;
        m_bCharaBoxABottom1 = 0;
    }
    if (g_nFileVersion < 166) m_nBgmValue = 1;
    if (g_nFileVersion < 181) {
        m_vRankingGenre.resize(kRankingGenres, 0);
        m_vRankingGenre[3] = 0;
        m_vRankingGenre[4] = 0;
    }
    if (g_nFileVersion < 183) m_bShowHud = 1;
    if (g_nFileVersion < 184) m_bAutoClear = 0;
    if (g_nFileVersion < 199) m_bBgmKeep = 0;
    if (g_nFileVersion < 200) {
        m_nHeroSizeW0 = 16;
        m_nHeroSizeH0 = 24;
        m_nHeroSizeW1 = 16;
        m_nHeroSizeH1 = 16;
        m_bHeroSizeBottom0 = 1;
        m_bHeroSizeBottom1 = 0;
        m_nHeroViewMode[0] = 0;
        m_nHeroViewColour[0] = 5;
        m_nCharaSizeW0 = 16;
        m_nCharaSizeH0 = 30;
        m_nCharaSizeW1 = 16;
        m_nCharaSizeH1 = 30;
        m_bCharaSizeBottom0 = 1;
        m_bCharaSizeBottom1 = 1;
    }
    if (g_nFileVersion < 225) m_bStartBanner = 0;
}

bool cStageData::Write(FILE* f) {
    Normalize();
    return WriteImage(f, *this);
}

bool cStageData::WriteForReplay(FILE* f, cStageData& settings) {
    Normalize();
    return WriteImage(f, settings);
}

bool cStageData::WriteImage(FILE* f, cStageData& settings) {
    bool bOk = settings.cSerialRecord::Write(f);
    bOk = RecordWriteI32Vector(f, settings.m_vRankingGenre) && bOk;
    for (cStageSubRecord& rule : settings.m_OffScreen) bOk = rule.Write(f) && bOk;
    bOk = WriteBlockDefList(m_StagePalette.m_vBlock, f) && bOk;
    bOk = WriteCharaDefList(m_StagePalette.m_vChara, f) && bOk;
    bOk = WriteItemDefList(m_StagePalette.m_vItem, f) && bOk;
    bOk = WritePlacementList(m_vPlacedBlock, f) && bOk;
    bOk = WritePlacementList(m_vPlacedChara, f) && bOk;
    bOk = WritePlacementList(m_vPlacedItem, f) && bOk;
    bOk = WriteRecordList(settings.m_vBackground, f) && bOk;
    bOk = WriteRecordList(settings.m_vTextRecord, f) && bOk;
    return RecordWriteI32(f, STAGE_FILE_TRAILER) && bOk;
}

bool StageTrailerIsIntact(const char* path) {
    return StageTrailerIsIntact(RecordFileOpenRead(path));
}

bool StageTrailerIsIntact(FILE* f) {
    if (!f) return true;
    if (g_nFileVersion < 174) {
        RecordFileClose(f);
        return true;
    }
    // A file too short to hold the trailer after its version word is damaged too.
    bool bOk = false;
    int32_t nTrailer = 0;
    if (RecordFileBytesLeft(f) >= 4 && RecordFileSeekFromEnd(f, 4)) {
        bOk = RecordReadI32(f, nTrailer) && nTrailer == STAGE_FILE_TRAILER;
    }
    RecordFileClose(f);
    return bOk;
}
