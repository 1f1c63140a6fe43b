// records/user_options.h
// The player's own settings, kept apart from the project: the user options
// ("user_data\Option.dat": 8-bit colour table, music, sound-effect volume, ranking-entry
// mode, ranking name) and the launcher's two choices ("user_data\Boot.dat": renderer,
// do not ask again).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "content/serial_record.h"

class cOptionData : public cSerialRecord {
public:
    cOptionData();
    // A value outside its range takes its default, with a report-log line, so the
    // volume and colour tables are never indexed outside.
    bool Read(FILE* f) override;

    int32_t m_nPalette = 0;        // 0..23
    int32_t m_bBgm = 1;            // 0..1
    int32_t m_nSeVolume = 7;       // 0..10, a step of the sound-effect volume table
    int32_t m_nRankEntryMode = 0;  // 0..3
    std::string m_strName;         // the ranking name, up to 3 characters through the dialog

protected:
    void RegisterFields(int32_t nVersion) override;
};

class cBootRecord : public cSerialRecord {
public:
    cBootRecord();

    int32_t m_nRenderer = 1;  // 1 Direct3D, 0 DirectDraw
    int32_t m_bNoAsk = 0;     // 1: the launcher is not shown again

protected:
    void RegisterFields(int32_t nVersion) override;
};

extern cOptionData g_Option;
extern cBootRecord g_BootRecord;
