// content/palette.cpp
#include "content/palette.h"

#include <algorithm>

#include "content/record_context.h"
#include "content/record_list.h"
#include "shell/report_log.h"

namespace {

// The fewest entries a list holds after PadLists.
constexpr size_t kPaddedLength = 2;

template <class T>
void PadList(std::vector<T>& list) {
    while (list.size() < kPaddedLength) list.emplace_back();
}

template <class T>
void ResetList(std::vector<T>& list, int n) {
    // Without the clear, resize would keep the old leading entries instead of making default ones.
    // A count of 0 or less leaves the list empty, and the test keeps a negative n from becoming a
    // huge size.
    list.clear();
    if (n > 0) list.resize(static_cast<size_t>(n));
}

template <class T>
void ClearSwitches(std::vector<T>& list) {
    // Filling keeps each vector's length, so Write still stores the same number of switches.
    for (T& def : list) std::fill(def.m_vInheritSwitch.begin(), def.m_vInheritSwitch.end(), 0);
}

}  // namespace

cPalette::cPalette() {
    Register(g_nDataVersion);
    Clear();
    SetDefaults();
}

// One entry is below the padded length, so IsPadded is false for a new palette until Read, Write
// or Normalize fills the lists up.
void cPalette::SetDefaults() {
    ResetBlockDefList(m_vBlock, 1);
    ResetCharaDefList(m_vChara, 1);
    ResetItemDefList(m_vItem, 1);
}

bool cPalette::Read(FILE* f) {
    // The chain stops at the first failure, so lists after the failing one keep what they held
    // before the call.
    bool bOk = cSerialRecord::Read(f) && ReadBlockDefList(m_vBlock, f) && ReadCharaDefList(m_vChara, f) &&
               ReadItemDefList(m_vItem, f);
    if (!bOk) {
        // A damaged file still leaves the lists usable by index 0 and 1.
        PadLists();
        return false;
    }
    ResetEntryZero();
    // Each entry copied its inherited values while it was read. With the switches off, a later
    // ApplyInheritance copies nothing over them, and Write stores the entries as they now stand.
    ClearInheritSwitches();
    Normalize();
    return true;
}

bool cPalette::Write(FILE* f) {
    Normalize();
    bool bOk = cSerialRecord::Write(f);
    bOk = WriteBlockDefList(m_vBlock, f) && bOk;
    bOk = WriteCharaDefList(m_vChara, f) && bOk;
    return WriteItemDefList(m_vItem, f) && bOk;
}

void cPalette::Normalize() {
    // All three lists are padded before the first is normalised, because a block's check looks
    // into an item list. When that list is this palette's own and held one entry, a reference to
    // item 1 is in range only after the padding.
    PadLists();
    NormalizeDefList(m_vBlock);
    NormalizeDefList(m_vChara);
    NormalizeDefList(m_vItem);
}

void cPalette::PadLists() {
    PadList(m_vBlock);
    PadList(m_vChara);
    PadList(m_vItem);
}

bool cPalette::IsPadded() const {
    return m_vBlock.size() >= kPaddedLength && m_vChara.size() >= kPaddedLength &&
           m_vItem.size() >= kPaddedLength;
}

void cPalette::ResetEntryZero() {
    // A file may store a count of 0, and Read calls this before Normalize pads the lists, so entry
    // 0 may not exist yet.
    if (!m_vBlock.empty()) m_vBlock[0].SetDefaults();
    if (!m_vChara.empty()) m_vChara[0].SetDefaults();
    if (!m_vItem.empty()) m_vItem[0].SetDefaults();
}

void cPalette::ClearInheritSwitches() {
    ClearSwitches(m_vBlock);
    ClearSwitches(m_vChara);
    ClearSwitches(m_vItem);
}

bool LoadCommonPalette(const char* path) {
    if (RecordCommonPalette().Load(path)) return true;
    // "%s のロードに失敗！"
    ReportLogBox("%s \x82\xCC\x83\x8D\x81\x5B\x83\x68\x82\xC9\x8E\xB8\x94\x73\x81\x49", path);
    return false;
}

bool ReadBlockDefList(std::vector<cBlockDef>& list, FILE* f) {
    return ReadRecordList(list, f, [](cBlockDef& d) { d.SetDefaults(); });
}

bool ReadCharaDefList(std::vector<cCharaDef>& list, FILE* f) {
    return ReadRecordList(list, f, [](cCharaDef& d) { d.SetDefaults(); });
}

bool ReadItemDefList(std::vector<cItemDef>& list, FILE* f) {
    return ReadRecordList(list, f, [](cItemDef& d) { d.SetDefaults(); });
}

bool WriteBlockDefList(std::vector<cBlockDef>& list, FILE* f) {
    return WriteRecordList(list, f);
}

bool WriteCharaDefList(std::vector<cCharaDef>& list, FILE* f) {
    return WriteRecordList(list, f);
}

bool WriteItemDefList(std::vector<cItemDef>& list, FILE* f) {
    return WriteRecordList(list, f);
}

void NormalizeDefList(std::vector<cBlockDef>& list) {
    for (cBlockDef& def : list) {
        def.Normalize();
        def.ValidateItemRef();
    }
}

void NormalizeDefList(std::vector<cCharaDef>& list) {
    for (cCharaDef& def : list) {
        def.Normalize();
        def.ValidateCommandRefs();
    }
}

void NormalizeDefList(std::vector<cItemDef>& list) {
    for (cItemDef& def : list) {
        def.Normalize();
        // cItemDef::Read normalises an item but does not check its command references, so this
        // pass adds that check once the lists have been read.
        def.ValidateCommandRefs();
    }
}

void ResetBlockDefList(std::vector<cBlockDef>& list, int n) {
    ResetList(list, n);
}

void ResetCharaDefList(std::vector<cCharaDef>& list, int n) {
    ResetList(list, n);
}

void ResetItemDefList(std::vector<cItemDef>& list, int n) {
    ResetList(list, n);
}
