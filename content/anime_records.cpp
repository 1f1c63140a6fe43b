// content/anime_records.cpp
#include "content/anime_records.h"

#include "content/record_list.h"

namespace {

// The position in this array is the motion's position in m_vMotion: SetDefaults and Read use one
// index for both, so reordering the names would mislabel the motions.
const char* const kMotionNames[4] = {
    "\x97\xA7\x82\xBF",                  // 立ち
    "\x97\xA7\x82\xBF\x88\xDA\x93\xAE",  // 立ち移動
    "\x94\xF2\x8D\x73",                  // 飛行
    "\x94\xF2\x8D\x73\x88\xDA\x93\xAE",  // 飛行移動
};

}  // namespace

cAnimeFrame::cAnimeFrame() {
    Register(g_nDataVersion);
    Clear();
    // Set after Clear so that the wait of 1 is the value that stands.
    m_nWait = 1;
}

void cAnimeFrame::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddDword(&m_nPattern, 1, "m_nPattern");
    AddDword(&m_nWait, 1, "m_nWait");
    AddDword(&m_bLock, 1, "m_bLock");
}

cAnimeRecord::cAnimeRecord() {
    Register(g_nDataVersion);
    Clear();
    m_vFrame.assign(1, cAnimeFrame());
    m_byAux2 = 1;
}

void cAnimeRecord::SetDefaults() {
    Clear();
    m_vFrame.assign(1, cAnimeFrame());
    m_byAux2 = 1;
}

void cAnimeRecord::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddString(&m_strName, 1, "m_strName");
    // Version 54 registers the name alone; version 55 adds these three values behind it.
    if (nVersion >= 55) {
        AddWord(&m_nAux1, 1, "m_nAux1");
        AddByte(&m_byAux2, 1, "m_byAux2");
        AddWord(&m_nAux3, 1, "m_nAux3");
    }
}

bool cAnimeRecord::Read(FILE* f) {
    // The record's own fields come first, then the frames; a failed first step stops the frame
    // list from being read.
    return cSerialRecord::Read(f) && ReadAnimeFrameList(m_vFrame, f);
}

bool cAnimeRecord::Write(FILE* f) {
    bool bOk = cSerialRecord::Write(f);
    // The list call stands left of && so that the frames are still written after a failed field
    // write, while the result stays false.
    return WriteRecordList(m_vFrame, f) && bOk;
}

bool ReadAnimeFrameList(std::vector<cAnimeFrame>& frames, FILE* f) {
    return ReadRecordList(frames, f, [](cAnimeFrame& frame) { frame.m_nWait = 1; });
}

cAnimeSetRecord::cAnimeSetRecord() {
    Register(g_nDataVersion);
    SetDefaults();
}

void cAnimeSetRecord::SetDefaults() {
    Clear();
    m_nInvincibleOffset = 4;
    m_nBlockCharaOffset = 8;
    m_nFlyingOffset = 0;
    // The loop below indexes motions 0 to 3, so the list must have its four entries first.
    FitMotionsToFour();
    for (size_t i = 0; i < 4; ++i) m_vMotion[i].m_strName = kMotionNames[i];
}

// Motions already in the first four places keep their contents: a list of two gains two defaults,
// a list of six loses its last two.
void cAnimeSetRecord::FitMotionsToFour() {
    if (m_vMotion.size() < 4) {
        cAnimeRecord motion;
        motion.SetDefaults();
        m_vMotion.resize(4, motion);
    } else {
        m_vMotion.resize(4);
    }
}

void cAnimeSetRecord::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddString(&m_strName, 1, "m_strName");
    AddDword(&m_nInvincibleOffset, 1, "m_nInvincibleOffset");
    AddDword(&m_nBlockCharaOffset, 1, "m_nBlockCharaOffset");
    if (nVersion >= 119) AddDword(&m_nFlyingOffset, 1, "m_nFlyingOffset");
}

bool cAnimeSetRecord::Read(FILE* f) {
    if (!cSerialRecord::Read(f)) return false;
    // Each motion starts as a freshly built animation (one default frame, m_byAux2 1).
    if (!ReadRecordList(m_vMotion, f, [](cAnimeRecord& motion) { motion.m_byAux2 = 1; })) return false;
    const int32_t v = g_nFileVersion;
    // A version 100 file with two motions gets two defaults appended, then the fixed names at
    // positions 2 and 3. From version 128 the stored count and names stand.
    if (v < 119) FitMotionsToFour();
    if (v < 128) {
        FitMotionsToFour();
        m_vMotion[2].m_strName = kMotionNames[2];
        m_vMotion[3].m_strName = kMotionNames[3];
    }
    return true;
}

bool cAnimeSetRecord::Write(FILE* f) {
    bool bOk = cSerialRecord::Write(f);
    return WriteRecordList(m_vMotion, f) && bOk;
}
