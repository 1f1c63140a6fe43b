// records/world_map.cpp
#include "records/world_map.h"

#include <algorithm>
#include <cstdlib>

#include "content/record_file.h"
#include "content/record_list.h"
#include "shell/checked_access.h"
#include "shell/message_boxes.h"
#include "shell/path_util.h"

// Shift-JIS bytes, with the readable words beside them. The position is the stored number, so the
// order here must follow the kinds 0, 1 and 2.
const char* const MapCellKindNames[4] = {"\x83\x8F\x81\x5B\x83\x8B\x83\x68", "\x93\xB9", "\x95\xC7",
                                         ""};  // ワールド, 道, 壁
const char* const AfterLastWorldNames[4] = {
    "\x82\xB5\x82\xC8\x82\xA2", "2\x8E\xFC\x96\xDA\x82\xD6\x93\xCB\x93\xFC",
    "\x83\x5E\x83\x43\x83\x67\x83\x8B\x82\xD6\x96\xDF\x82\xE9", ""};  // しない, 2周目へ突入, タイトルへ戻る

cWorldMapChip::cWorldMapChip() {
    Register(g_nDataVersion);
    Clear();
}

// The version is not consulted: the same five fields are registered for each one.
void cWorldMapChip::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddDword(&m_nSpare, 1, "m_nSpare");
    AddDword(&m_bBlocked, 1, "m_bBlocked");
    AddDword(&m_nGraphic, 1, "m_nGraphic");
    AddString(&m_strSpare, 1, "m_strSpare");
    AddString(&m_strName, 1, "m_strName");
}

cWorldMapEntry::cWorldMapEntry() {
    Register(g_nDataVersion);
    Clear();
}

void cWorldMapEntry::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddDword(&m_nKind, 1, "m_nKind");
    AddDword(&m_nIcon, 1, "m_nIcon");
    AddDword(&m_nClearSwitch, 1, "m_nClearSwitch");
    AddDword(&m_bPassable, 1, "m_bPassable");
    AddDword(&m_bReplayable, 1, "m_bReplayable");
    AddDword(&m_nAfterClear, 1, "m_nAfterClear");
    AddDword(&m_nNeedSwitch, 1, "m_nNeedSwitch");
    AddDword(&m_nCondVar, 1, "m_nCondVar");
    AddDword(&m_nCondValue, 1, "m_nCondValue");
    AddDword(&m_nCondOp, 1, "m_nCondOp");
    // Version 208 has ten numbers before the strings, version 209 has eleven. The field keeps its
    // place between m_nCondOp and the title.
    if (nVersion >= 209) AddDword(&m_nNeedTotal, 1, "m_nNeedTotal");
    AddString(&m_strTitle, 1, "m_strTitle");
    AddString(&m_strStage, 1, "m_strStage");
}

bool cWorldMapEntry::Read(FILE* f) {
    if (!cSerialRecord::Read(f)) return false;
    // An older file brings no total, so a value left in this object from before is overwritten.
    // With 0, Holds passes any best total that is not negative.
    if (g_nFileVersion <= 208) m_nNeedTotal = 0;
    return true;
}

bool cWorldMapEntry::ConditionHolds(int32_t nOp, int32_t v, int32_t c) {
    // In 64 bits: |INT_MIN| and INT_MIN % -1 stay defined.
    const int64_t nAbs = std::llabs(static_cast<int64_t>(v));
    switch (nOp) {
        case 0:
            return v == c;
        case 1:
            return v != c;
        case 2:
            return v >= c;
        case 3:
            return v <= c;
        case 4:
            return v > c;
        case 5:
            return v < c;
        case 6:
            // A c of 0 is answered before the division, here with true and in operator 7 with
            // false, so the two are exact opposites. For v = -6 and c = 3, 6 % 3 is 0: operator 6
            // holds and 7 does not. A v of 0 counts as divisible by any c.
            return c == 0 || nAbs % c == 0;
        case 7:
            return c != 0 && nAbs % c != 0;
        default:
            return false;
    }
}

bool cWorldMapEntry::Holds(const std::vector<int32_t>& vSwitch, const std::vector<int32_t>& vVariable,
                           int32_t nBestTotal) const {
    // Switch numbers start at 1 here; 0 or below means that no switch is needed, and the vector is
    // not touched.
    if (m_nNeedSwitch > 0 && CheckedAt(vSwitch, m_nNeedSwitch) == 0) return false;
    // Variable 0 means no condition. The test comes first, so the variable is looked up only when
    // one is named.
    if (m_nCondVar != 0 && !ConditionHolds(m_nCondOp, CheckedAt(vVariable, m_nCondVar), m_nCondValue)) {
        return false;
    }
    return nBestTotal >= m_nNeedTotal;
}

cWorldMapEvent::cWorldMapEvent() {
    Register(g_nDataVersion);
    Clear();
    // Done after Clear, so that a new event has one entry to fill in.
    m_vecEntry.resize(1);
}

// Only the position and the name are fields of the record image. The entries travel as a list
// behind it, in Read and Write.
void cWorldMapEvent::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddDword(&m_nX, 1, "m_nX");
    AddDword(&m_nY, 1, "m_nY");
    AddString(&m_strName, 1, "m_strName");
}

// The list follows the fields in the file, so it is not tried once the fields have failed.
bool cWorldMapEvent::Read(FILE* f) {
    return cSerialRecord::Read(f) && ReadRecordListInPlace(m_vecEntry, f);
}

bool cWorldMapEvent::Write(FILE* f) {
    bool bOk = cSerialRecord::Write(f);
    // The list is written even if the fields failed, because the call stands before bOk. Swapping
    // the two operands would skip it.
    return WriteRecordList(m_vecEntry, f) && bOk;
}

cWorldMap::cWorldMap() {
    Register(g_nDataVersion);
    SetDefaults();
}

void cWorldMap::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddDword(&m_nWidth, 1, "m_nWidth");
    AddDword(&m_nHeight, 1, "m_nHeight");
    AddDword(&m_nPitch, 1, "m_nPitch");
    AddDword(&m_nPitchShift, 1, "m_nPitchShift");
    AddDword(&m_nStartX, 1, "m_nStartX");
    AddDword(&m_nStartY, 1, "m_nStartY");
    AddDword(&m_nBackColour, 1, "m_nBackColour");
    AddDword(&m_bPicture, 1, "m_bPicture");
    AddString(&m_strName, 1, "m_strName");
    AddString(&m_strPicture, 1, "m_strPicture");
}

void cWorldMap::SetDefaults() {
    Clear();
    m_strName = "\x83\x8F\x81\x5B\x83\x8B\x83\x68";  // ワールド
    m_nStartX = 9;
    m_nStartY = 7;
    m_nBackColour = 16;
    m_bPicture = 0;
    m_vecChip.resize(10);
    for (int i = 0; i < 10; ++i) {
        cWorldMapChip& chip = CheckedAt(m_vecChip, i);
        chip.m_nGraphic = i;
        // Chips 0 to 4 block the walker and 5 to 9 let it pass. A new object's cells all name chip
        // 0, so its map starts fully blocked.
        chip.m_bBlocked = i < 5 ? 1 : 0;
        chip.m_strName =
            i < 5 ? "\x92\xCA\x8D\x73\x95\x73\x89\xC2" : "\x92\xCA\x8D\x73\x89\xC2";  // 通行不可, 通行可
    }
    // A width of 20 gives pitch 32 and shift 5, so the grid takes 32 * 15 = 480 cells.
    SetSize(20, 15);
    m_vecEvent.clear();
    m_vecDefaultEvent.assign(1, cWorldMapEvent());
    CheckedAt(m_vecDefaultEvent, 0).m_strName = "\x83\x66\x83\x74\x83\x48\x83\x8B\x83\x67";  // デフォルト
}

// The four lists are read in the order in which Write puts them; a change to one needs the same
// change in the other. A refusal does not restore what the object held before.
bool cWorldMap::Read(FILE* f) {
    if (!cSerialRecord::Read(f)) return false;
    if (!ReadRecordListInPlace(m_vecChip, f)) return false;
    if (!RecordReadI32Vector(f, m_vecCell)) return false;
    if (!ReadRecordListInPlace(m_vecEvent, f)) return false;
    if (!ReadRecordListInPlace(m_vecDefaultEvent, f)) return false;
    // Every cell index is computed from these; a grid that does not add up is refused
    // rather than read out of its bounds.
    if (m_nWidth < 1 || m_nHeight < 1) {
        return RecordReadFail("the world map's size %d x %d has no cell", m_nWidth, m_nHeight);
    }
    // This must come before the shift is used below: 1 << 30 is the largest power of two an
    // int32_t holds.
    if (m_nPitchShift < 0 || m_nPitchShift > 30) {
        return RecordReadFail("the world map's row shift %d is outside 0..30", m_nPitchShift);
    }
    // Width 20 with shift 5 and pitch 32 passes; shift 4 and pitch 16 is too narrow. A pitch wider
    // than needed, such as 64 with shift 6, is accepted.
    if (m_nPitch != (1 << m_nPitchShift) || m_nPitch < m_nWidth) {
        return RecordReadFail("the world map's pitch %d does not fit its shift %d and width %d", m_nPitch,
                              m_nPitchShift, m_nWidth);
    }
    // Multiplied in 64 bits, since a pitch of 2^30 with a height of 8 would overflow 32.
    if (static_cast<int64_t>(m_vecCell.size()) != static_cast<int64_t>(m_nPitch) * m_nHeight) {
        return RecordReadFail("the world map holds %zu cells where %d x %d are needed", m_vecCell.size(),
                              m_nPitch, m_nHeight);
    }
    // Only now are the width and height known to be at least 1, which Normalize relies on to place
    // the start cell.
    Normalize();
    return true;
}

bool cWorldMap::Write(FILE* f) {
    // Changes the map in memory too: events beyond the right or lower edge are gone after a save.
    // Each list below is written even if an earlier part failed, and any failure makes the result
    // false.
    Normalize();
    bool bOk = cSerialRecord::Write(f);
    bOk = WriteRecordList(m_vecChip, f) && bOk;
    bOk = RecordWriteI32Vector(f, m_vecCell) && bOk;
    bOk = WriteRecordList(m_vecEvent, f) && bOk;
    return WriteRecordList(m_vecDefaultEvent, f) && bOk;
}

void cWorldMap::Normalize() {
    if (m_nStartX > m_nWidth - 1) m_nStartX = m_nWidth - 1;
    if (m_nStartY > m_nHeight - 1) m_nStartY = m_nHeight - 1;
    std::erase_if(m_vecEvent,
                  [&](const cWorldMapEvent& e) { return e.m_nX >= m_nWidth || e.m_nY >= m_nHeight; });
}

void cWorldMap::CalcPitch(int w, int32_t& nPitch, int32_t& nShift) {
    nShift = 0;
    // Counts the bits of w - 1, so that an exact power of two is not doubled: 20 gives 19, five
    // bits, pitch 32; 16 gives 15, four bits, pitch 16; 1 gives pitch 1. For w of 0 or less the
    // loop is skipped and the pitch is 1.
    for (unsigned n = static_cast<unsigned>(w - 1); n != 0 && w > 0; n >>= 1) ++nShift;
    nPitch = 1 << nShift;
}

int cWorldMap::SetSize(int w, int h) {
    if (w < 1 || h < 1) {
        // SetSize()で 0 を指定しました！
        DebugErrorBoxF(
            "SetSize()\x82\xC5 0 \x82\xF0\x8E\x77\x92\xE8\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x49");
        return 0;
    }
    // Taken before the members are overwritten: the copy below needs the old shift to find the
    // rows in vOld.
    const int32_t nOldWidth = m_nWidth, nOldHeight = m_nHeight, nOldShift = m_nPitchShift;
    std::vector<int32_t> vOld;
    if (!m_vecCell.empty()) {
        DebugErrorBoxF("nBeforeWidth = %d,nBeforePitch = %d,nBeforePitch_Shift = %d", m_nWidth, m_nPitch,
                       m_nPitchShift);
        vOld = m_vecCell;
    }
    m_nWidth = w;
    m_nHeight = h;
    CalcPitch(w, m_nPitch, m_nPitchShift);
    // Zeroes the whole grid, including the unused columns between width and pitch, so new cells
    // name chip 0.
    m_vecCell.assign(static_cast<size_t>(m_nPitch) * static_cast<size_t>(h), 0);
    if (vOld.empty()) return 1;
    for (int y = 0; y < std::min(nOldHeight, h); ++y) {
        for (int x = 0; x < std::min(nOldWidth, w); ++x) {
            // A new pitch moves the cells. Going from width 20 to 40, the shift goes from 5 to 6,
            // and cell (3, 2) moves from 3 + 64 = 67 to 3 + 128 = 131.
            CheckedAt(m_vecCell, x + (y << m_nPitchShift)) = CheckedAt(vOld, x + (y << nOldShift));
        }
    }
    return 1;
}

// If two events share a cell, the earlier one in m_vecEvent wins. The pointer leads into that
// vector, so it must not be kept across Read, Normalize or any other change to the list.
const cWorldMapEvent* cWorldMap::FindEventAt(int x, int y) const {
    for (const cWorldMapEvent& e : m_vecEvent) {
        if (e.m_nX == x && e.m_nY == y) return &e;
    }
    return nullptr;
}

// In a 20 x 15 map with shift 5, (25, 3) gives 19 + 96 = 115 and (4, 20) gives 4 + (14 << 5) =
// 452. (4, -1) gives 4, the same cell as (4, 0).
int cWorldMap::CellIndex(int x, int y) const {
    x = std::max(0, std::min(x, m_nWidth - 1));
    if (y < 0) return x;
    return x + (std::min(y, m_nHeight - 1) << m_nPitchShift);
}

const cWorldMapChip& cWorldMap::ChipAt(int x, int y) const {
    // Read does not compare the cell values with the number of chips. A cell naming a chip that
    // does not exist is reported here and gets the first chip, or a blank one if there are none.
    return CheckedAt(m_vecChip, CheckedAt(m_vecCell, CellIndex(x, y)));
}

bool cWorldMap::HasStage(const std::string& name) const {
    for (const cWorldMapEvent& e : m_vecEvent) {
        for (const cWorldMapEntry& entry : e.m_vecEntry) {
            // Roads and walls are passed over; only kind 0 names a stage.
            if (entry.m_nKind != 0) continue;
            std::string stage = entry.m_strStage;
            PathStripExtStr(stage);
            // Cuts at the last "-1", together with whatever follows it. If "Area-1" is left after
            // the extension is stripped, it becomes "Area" and then "Area.", so the caller's name
            // must end in a dot to match.
            size_t nSeries = stage.rfind("-1");
            if (nSeries != std::string::npos) {
                stage.resize(nSeries);
            }
            stage += '.';
            if (stage == name) return true;
        }
    }
    return false;
}
