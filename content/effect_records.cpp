// content/effect_records.cpp
#include "content/effect_records.h"

#include <algorithm>
#include <utility>

#include "content/effect_params.h"
#include "content/record_list.h"

namespace {

// The tag of files older than 153 held something else; it starts from 0 there.
void ResetOldTag(int32_t& nTag) {
    // The records register their tag from version 151 or 152, so files of those versions still
    // have it read, which keeps the following fields aligned, and the value is dropped afterwards.
    if (g_nFileVersion < 153) nTag = 0;
}

}  // namespace

const char* const SwordAnchorNames[5] = {
    "\x91\x4F",  // 前
    "\x8C\xE3",  // 後
    "\x8F\xE3",  // 上
    "\x89\xBA",  // 下
    "",
};

// ---- exclusive bitmaps ----

cBmpCharaExcRecord::cBmpCharaExcRecord() {
    Register(g_nDataVersion);
    Clear();
    m_bLargeCell = 0;
    // Has no effect while m_bLargeCell is 0, when CellBlocks gives 1; it is the size that applies
    // once large cells are switched on.
    m_nCellBlocks = 2;
}

void cBmpCharaExcRecord::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddString(&m_strName, 1, "m_strName");
    if (nVersion >= 152) AddDword(&m_nTag, 1, "m_nTag");
    AddString(&m_strFile, 1, "m_strFile");
    if (nVersion >= 172) {
        AddDword(&m_bLargeCell, 1, "m_bLargeCell");
        AddDword(&m_nCellBlocks, 1, "m_nCellBlocks");
    }
}

bool cBmpCharaExcRecord::Read(FILE* f) {
    if (!cSerialRecord::Read(f)) return false;
    ResetOldTag(m_nTag);
    return true;
}

// With large cells on, a stored 0 gives 1 and a stored 20 gives 16; the member itself keeps its
// value.
int32_t cBmpCharaExcRecord::CellBlocks() const {
    // A row is 16 blocks wide: larger cells would leave no cell in a row.
    return m_bLargeCell ? std::clamp(m_nCellBlocks, 1, 16) : 1;
}

// Cells are numbered from 0, row by row. With eight cells to a row, cell 10 is in column 2 of row
// 1. The division relies on at least one cell in a row, which the clamp in CellBlocks is there
// for.
void cBmpCharaExcRecord::CellPosition(int32_t n, int32_t& x, int32_t& y) const {
    const int32_t nPerRow = CellsPerRow();
    x = (n % nPerRow) * CellSize();
    y = (n / nPerRow) * CellSize();
}

// ---- swords ----

cSwordFrame::cSwordFrame() {
    Register(g_nDataVersion);
    Clear();
    m_bMirrorX = 1;
}

void cSwordFrame::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddDword(&m_nOffsetX, 1, "m_nOffsetX");
    AddDword(&m_nOffsetY, 1, "m_nOffsetY");
    if (nVersion >= 138) {
        AddDword(&m_bMirrorX, 1, "m_bMirrorX");
        AddDword(&m_bMirrorY, 1, "m_bMirrorY");
    }
    AddDword(&m_nAnchor, 1, "m_nAnchor");
    AddDword(&m_nSrcX, 1, "m_nSrcX");
    AddDword(&m_nSrcY, 1, "m_nSrcY");
    AddDword(&m_nWidth, 1, "m_nWidth");
    AddDword(&m_nHeight, 1, "m_nHeight");
    AddDword(&m_nDuration, 1, "m_nDuration");
}

// The callback repeats the non-zero value that the cSwordFrame constructor sets, so the two should
// be changed together.
bool ReadSwordFrameList(std::vector<cSwordFrame>& frames, FILE* f) {
    return ReadRecordList(frames, f, [](cSwordFrame& frame) { frame.m_bMirrorX = 1; });
}

cSwordTypeRecord::cSwordTypeRecord() {
    Register(g_nDataVersion);
    SetDefaults();
}

// The frame list is not among the registered fields, so it is set up separately: whatever it held
// is replaced by a single frame of duration 1.
void cSwordTypeRecord::SetDefaults() {
    Clear();
    m_vFrame.assign(1, cSwordFrame());
    m_vFrame[0].m_nDuration = 1;
}

void cSwordTypeRecord::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddString(&m_strName, 1, "m_strName");
    if (nVersion >= 151) AddDword(&m_nTag, 1, "m_nTag");
    AddString(&m_strImageLeft, 1, "m_strImageLeft");
    AddString(&m_strImageRight, 1, "m_strImageRight");
}

// The frames follow the fields in the file. If the fields fail, the list is not tried, as the file
// position could no longer be relied on.
bool cSwordTypeRecord::Read(FILE* f) {
    if (!cSerialRecord::Read(f) || !ReadSwordFrameList(m_vFrame, f)) return false;
    ResetOldTag(m_nTag);
    return true;
}

bool cSwordTypeRecord::Write(FILE* f) {
    bool bOk = cSerialRecord::Write(f);
    // The list is written even when the fields failed, because the call stands before bOk;
    // swapping the operands would skip it. Either failure gives false.
    return WriteRecordList(m_vFrame, f) && bOk;
}

// ---- animation effects ----

cEffectFrame::cEffectFrame() {
    Register(g_nDataVersion);
    Clear();
    m_nWait = 1;
}

void cEffectFrame::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddDword(&m_nPattern, 1, "m_nPattern");
    AddDword(&m_nWait, 1, "m_nWait");
}

bool ReadEffectFrames(std::vector<cEffectFrame>& frames, FILE* f) {
    return ReadRecordList(frames, f, [](cEffectFrame& frame) { frame.m_nWait = 1; });
}

cEffectRecord::cEffectRecord() {
    Register(g_nDataVersion);
    SetDefaults();
}

// No frame is added here, unlike the sword type, which starts with one.
void cEffectRecord::SetDefaults() {
    Clear();
    m_nCellWidth = 32;
    m_nCellHeight = 32;
    m_bScalable = 0;
}

void cEffectRecord::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddString(&m_strName, 1, "m_strName");
    if (nVersion >= 151) AddDword(&m_nTag, 1, "m_nTag");
    AddString(&m_strFile, 1, "m_strFile");
    AddDword(&m_nCellWidth, 1, "m_nCellWidth");
    AddDword(&m_nCellHeight, 1, "m_nCellHeight");
    AddDword(&m_bScalable, 1, "m_bScalable");
}

bool cEffectRecord::Read(FILE* f) {
    if (!cSerialRecord::Read(f) || !ReadEffectFrames(m_vFrame, f)) return false;
    ResetOldTag(m_nTag);
    return true;
}

bool cEffectRecord::Write(FILE* f) {
    bool bOk = cSerialRecord::Write(f);
    return WriteRecordList(m_vFrame, f) && bOk;
}

// ---- character and screen effects ----

void cEffectParamRecord::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddString(&m_strName, 1, "m_strName");
    AddDword(&m_nKind, 1, "m_nKind");
    AddDword(m_anParam, 5, "m_anParam");
}

cCharaEffectRecord::cCharaEffectRecord() {
    Register(g_nDataVersion);
    Clear();
    m_nKind = 1;
}

bool cCharaEffectRecord::Read(FILE* f) {
    if (!cSerialRecord::Read(f)) return false;
    // Up to 510 these kinds had no coarseness parameter; they get its default.
    if (g_nFileVersion <= 510) {
        // The waves have a count in slot 3 and so keep coarseness in slot 4; circles (10) keep it
        // in slot 3. The table gives 2 for all three kinds.
        if (m_nKind == 4 || m_nKind == 5) m_anParam[4] = CharaEffectParam(m_nKind, 4).nDefault;
        if (m_nKind == 10) m_anParam[3] = CharaEffectParam(10, 3).nDefault;
    }
    return true;
}

// Slot 0, the duration, stays in place. Start and end have the same range within each kind, so
// swapped values remain in range, and a second call restores the first state. A circle going from
// 32 to 0 then goes from 0 to 32.
void cCharaEffectRecord::ExchangeStartAndEnd() {
    // Blinking (6) and translucency (14) have no start and end values.
    if (m_nKind >= 1 && m_nKind <= 16 && m_nKind != 6 && m_nKind != 14) std::swap(m_anParam[1], m_anParam[2]);
}

cScrEffectRecord::cScrEffectRecord() {
    Register(g_nDataVersion);
    Clear();
    m_nKind = 1;
}

bool cScrEffectRecord::Read(FILE* f) {
    if (!cSerialRecord::Read(f)) return false;
    if (g_nFileVersion <= 510) {
        // The screen waves are kinds 6 and 7, not 4 and 5, and their defaults differ: 8 and 10.
        if (m_nKind == 6 || m_nKind == 7) m_anParam[4] = ScrEffectParam(m_nKind, 4).nDefault;
        if (m_nKind == 10) m_anParam[3] = ScrEffectParam(10, 3).nDefault;
    }
    return true;
}

void cScrEffectRecord::ExchangeStartAndEnd() {
    if (m_nKind == 1) {
        // The start point and the end point.
        std::swap(m_anParam[1], m_anParam[3]);
        // X and Y must be swapped together: a move from (0, 0) to (640, 0) becomes one from (640,
        // 0) to (0, 0).
        std::swap(m_anParam[2], m_anParam[4]);
    } else if (m_nKind >= 4 && m_nKind <= 13 && m_nKind != 8) {
        // Shakes (2, 3) and blinking (8) have no start and end values.
        std::swap(m_anParam[1], m_anParam[2]);
    }
}
