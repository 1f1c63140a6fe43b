// content/condition_def.cpp
#include "content/condition_def.h"

#include "content/record_list.h"

// Maps a condition to its stored layout and brings older codes up to the current ones. The
// constructor registers the fields for g_nDataVersion and clears them. Read lets the base class
// fill the fields and, only when that succeeds, hands the file's version to Upgrade, which
// rewrites the codes in place.
cConditionDef::cConditionDef() {
    Register(g_nDataVersion);
    Clear();
}

void cConditionDef::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddByte(&m_byKind, 1, "m_byKind");
    AddDword(&m_nValue, 1, "m_nValue");
    if (nVersion >= 110) {
        AddDword(&m_nRandMin, 1, "m_nRandMin");
        AddDword(&m_nRandMax, 1, "m_nRandMax");
        AddByte(&m_byTarget, 1, "m_byTarget");
        AddByte(&m_byStatus, 1, "m_byStatus");
    } else {
        // Two 16-bit values that these versions stored and nothing reads any more.
        AddWord(&g_nRetiredField, 1, "g_nRetiredField");
        // Both words land in the same global, the second over the first; only their place in the
        // image matters.
        AddWord(&g_nRetiredField, 1, "g_nRetiredField");
    }
    if (nVersion >= 110) {
        AddByte(&m_byLeftType, 1, "m_byLeftType");
        AddByte(&m_byLeftBank, 1, "m_byLeftBank");
        AddWord(&m_nVarIndex, 1, "m_nVarIndex");
        AddByte(&m_byRightType, 1, "m_byRightType");
        AddByte(&m_byRightTarget, 1, "m_byRightTarget");
        AddByte(&m_byRightStatus, 1, "m_byRightStatus");
        AddByte(&m_byRightBank, 1, "m_byRightBank");
        AddWord(&m_nRightIndex, 1, "m_nRightIndex");
    }
    AddByte(&m_byCompare, 1, "m_byCompare");
    if (nVersion >= 43) AddByte(&m_bPercent, 1, "m_bPercent");
    AddByte(&m_byShape, 1, "m_byShape");
}

bool cConditionDef::Read(FILE* f) {
    bool bOk = cSerialRecord::Read(f);
    if (bOk) Upgrade(g_nFileVersion);
    return bOk;
}

bool cConditionDef::Write(FILE* f) {
    return cSerialRecord::Write(f);
}

// The steps run from the oldest change to the newest, and later ones test the kind as the first
// has renumbered it. Kind 5 from a version 150 file becomes 7 and so also gets the three kind-7
// steps at the end.
void cConditionDef::Upgrade(int32_t v) {
    if (v >= DATA_VERSION) return;
    // Kinds 5 and 6 were inserted before the distance condition.
    if (v < 160 && m_byKind >= 5) m_byKind = static_cast<int8_t>(m_byKind + 2);
    // XOR 1 swaps senses 0 and 1. Older kinds from 5 up have just become 7 or more, so kind 6 here
    // comes from version 160 alone.
    if (v < 161 && m_byKind == 6 && m_byStatus == 2) m_byCompare = static_cast<int8_t>(m_byCompare ^ 1);
    // Two character statuses were inserted, at index 10 and then at index 5; both
    // steps apply to the oldest files, in this order.
    for (auto [nBefore, nFrom] : {std::pair{168, 10}, std::pair{203, 5}}) {
        // Skips one pass, not the loop: a version 180 file misses the first insertion but takes
        // the second. In a version 100 file, status 10 goes to 11 and then 12, 9 goes to 10, and 4
        // stays.
        if (v >= nBefore || m_byKind != 4) continue;
        if (m_byLeftType == 0 && m_byTarget != 2 && m_byStatus >= nFrom) {
            m_byStatus = static_cast<int8_t>(m_byStatus + 1);
        }
        // A status operand is code 2 on the right side but code 0 on the left.
        if (m_byRightType == 2 && m_byRightTarget != 2 && m_byRightStatus >= nFrom) {
            m_byRightStatus = static_cast<int8_t>(m_byRightStatus + 1);
        }
    }
    if (v < 210 && m_byKind == 5 && m_byTarget != 2 && m_byStatus >= 6) {
        m_byStatus = static_cast<int8_t>(m_byStatus + 1);
    }
    if (v < 657 && m_byKind == 7) m_byTarget = 0;
    if (v < 745 && m_byKind == 7) m_byLeftType = 0;
    if (v < 746 && m_byKind == 7) {
        m_byRightType = 1;
        m_byRightTarget = 1;
    }
}

bool ReadConditionList(std::vector<cConditionDef>& list, FILE* f) {
    return ReadRecordListKeptDefault(list, f, [](cConditionDef&) {});
}

bool WriteConditionList(std::vector<cConditionDef>& list, FILE* f) {
    return WriteRecordList(list, f);
}
