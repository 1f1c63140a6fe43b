// records/user_options.cpp
#include "records/user_options.h"

#include "shell/report_log.h"

namespace {

// Keeps a stored value inside its range; outside it the default stands, logged.
void KeepInRange(int32_t& value, int32_t low, int32_t high, int32_t fallback, const char* name) {
    // Both limits count as inside: a volume of 10 stays, while 11 or -1 becomes 7.
    if (value >= low && value <= high) return;
    ReportLog("Option.dat: %s %d is outside %d..%d; %d is used.", name, value, low, high, fallback);
    value = fallback;
}

}  // namespace

// The defaults are assigned after Clear, so they stand whatever Clear leaves in the fields. They
// match the fallbacks in Read; change the two together.
cOptionData::cOptionData() {
    Register(g_nDataVersion);
    Clear();
    m_nPalette = 0;
    m_bBgm = 1;
    m_nSeVolume = 7;
    m_nRankEntryMode = 0;
    m_strName = "aaa";
}

void cOptionData::RegisterFields(int32_t) {
    ClearTables();
    AddDword(&m_nPalette, 1, "m_nPalette");
    AddDword(&m_bBgm, 1, "m_bBgm");
    AddDword(&m_nSeVolume, 1, "m_nSeVolume");
    AddDword(&m_nRankEntryMode, 1, "m_nRankEntryMode");
    AddString(&m_strName, 1, "m_strName");
}

// The ranges are checked even when the base read fails, so the four numbers are usable either way.
// A replaced value does not turn the result to false, and m_strName is not checked here.
bool cOptionData::Read(FILE* f) {
    const bool bRead = cSerialRecord::Read(f);
    KeepInRange(m_nPalette, 0, 23, 0, "m_nPalette");
    KeepInRange(m_bBgm, 0, 1, 1, "m_bBgm");
    KeepInRange(m_nSeVolume, 0, 10, 7, "m_nSeVolume");
    KeepInRange(m_nRankEntryMode, 0, 3, 0, "m_nRankEntryMode");
    return bRead;
}

// As in cOptionData, the defaults must follow Clear.
cBootRecord::cBootRecord() {
    Register(g_nDataVersion);
    Clear();
    m_nRenderer = 1;
    m_bNoAsk = 0;
}

void cBootRecord::RegisterFields(int32_t) {
    ClearTables();
    AddDword(&m_nRenderer, 1, "m_nRenderer");
    AddDword(&m_bNoAsk, 1, "m_bNoAsk");
}
