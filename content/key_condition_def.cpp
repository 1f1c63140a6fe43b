// content/key_condition_def.cpp
#include "content/key_condition_def.h"

#include "content/record_list.h"

// Stores one key step as its record image followed by a counted run of slot bytes. The slots are
// not a registered member, so the constructor, Read and Write handle them separately from the
// image.
cKeyConditionDef::cKeyConditionDef() {
    Register(g_nDataVersion);
    Clear();
    m_vKey.assign(kKeySlotCount, 0);
}

void cKeyConditionDef::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddByte(&m_bMirror, 1, "m_bMirror");
    AddWord(&m_nMinFrames, 1, "m_nMinFrames");
    AddWord(&m_nMaxFrames, 1, "m_nMaxFrames");
    AddByte(&m_bAnyLength, 1, "m_bAnyLength");
    AddByte(&m_byMode, 1, "m_byMode");
}

bool cKeyConditionDef::Read(FILE* f) {
    if (!cSerialRecord::Read(f)) return false;
    int32_t n = 0;
    if (!RecordReadI32(f, n)) return false;
    // Checked before the assign below, so a damaged count cannot ask for a huge allocation.
    if (!RecordFileHasRoomFor(f, n, 1)) {
        return RecordReadFail("a key condition of %d slots cannot fit in the %lld bytes left", n,
                              static_cast<long long>(RecordFileBytesLeft(f)));
    }
    m_vKey.assign(static_cast<size_t>(n), 0);
    if (n > 0 && !RecordReadBytes(f, m_vKey.data(), m_vKey.size())) return false;
    // Only short lists are changed: 10 stored slots gain 9 zeros, while 25 stay 25 and are written
    // back as 25.
    if (m_vKey.size() < kKeySlotCount) m_vKey.resize(kKeySlotCount, 0);
    return true;
}

bool cKeyConditionDef::Write(FILE* f) {
    bool bOk = cSerialRecord::Write(f);
    bOk = RecordWriteI32(f, static_cast<int32_t>(m_vKey.size())) && bOk;
    // An empty vector may have a null data pointer, so nothing but the count is written.
    if (!m_vKey.empty()) bOk = RecordWriteBytes(f, m_vKey.data(), m_vKey.size()) && bOk;
    return bOk;
}

bool ReadKeyConditionList(std::vector<cKeyConditionDef>& list, FILE* f) {
    return ReadRecordListKeptDefault(list, f, [](cKeyConditionDef& d) { d.m_vKey.assign(kKeySlotCount, 0); });
}

bool WriteKeyConditionList(std::vector<cKeyConditionDef>& list, FILE* f) {
    return WriteRecordList(list, f);
}
