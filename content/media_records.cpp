// content/media_records.cpp
#include "content/media_records.h"

// Gives pictures, sounds and music one shared layout and Read.
void cMediaRecord::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddString(&m_strName, 1, "m_strName");
    // Files of version 151 and 152 hold a tag that Read discards, yet it must be registered to
    // keep the file name after it aligned.
    if (nVersion >= 151) AddDword(&m_nTag, 1, "m_nTag");
    AddString(&m_strFile, 1, "m_strFile");
}

bool cMediaRecord::Read(FILE* f) {
    if (!cSerialRecord::Read(f)) return false;
    if (g_nFileVersion < 153) m_nTag = 0;
    return true;
}

cPictureRecord::cPictureRecord() {
    Register(g_nDataVersion);
    Clear();
}

cSoundRecord::cSoundRecord() {
    Register(g_nDataVersion);
    Clear();
}

cBgmRecord::cBgmRecord() {
    Register(g_nDataVersion);
    Clear();
}
