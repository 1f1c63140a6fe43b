// content/media_records.h
// The media files of a project as the Picture, Sound and Bgm databases name them:
// a display name, a tag kept for the authoring tool, and a path relative to the
// project folder. The three classes store the same image.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "content/serial_record.h"

class cMediaRecord : public cSerialRecord {
public:
    bool Read(FILE* f) override;

    std::string m_strName;
    int32_t m_nTag = 0;  // stored since 151; files before 153 read it as 0
    std::string m_strFile;

protected:
    cMediaRecord() = default;
    void RegisterFields(int32_t nVersion) override;
};

// Picture n is the picture command's picture n.
class cPictureRecord : public cMediaRecord {
public:
    cPictureRecord();
};

// Sound record k (from 1) is user sound k, entry k + 16 of the sound table.
class cSoundRecord : public cMediaRecord {
public:
    cSoundRecord();
};

// Music record n is music number n, a MIDI or Ogg file by its extension.
class cBgmRecord : public cMediaRecord {
public:
    cBgmRecord();
};
