// content/anime_records.h
// Frame animations as the Anime and AnimeSet databases store them: a frame, an
// animation (a named list of frames) and an animation set (a character's four basic
// motions with the cell offsets its drawing adds).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "content/serial_record.h"

// One frame; the default frame is pattern 0, wait 1, lock 0.
class cAnimeFrame : public cSerialRecord {
public:
    cAnimeFrame();

    int32_t m_nPattern = 0;  // cell number in the player's graphic
    int32_t m_nWait = 1;     // 1/10 s
    int32_t m_bLock = 0;     // from this frame on, the animation refuses unforced changes

protected:
    void RegisterFields(int32_t nVersion) override;
};

class cAnimeRecord : public cSerialRecord {
public:
    // Registered, cleared, one default frame, m_byAux2 1.
    cAnimeRecord();

    // Empty name, the three stored values 0 except m_byAux2 1, exactly one default frame.
    void SetDefaults();
    bool Read(FILE* f) override;
    bool Write(FILE* f) override;

    std::string m_strName;
    std::vector<cAnimeFrame> m_vFrame;
    // Stored since version 55 and kept for the authoring tool; nothing here reads them.
    int16_t m_nAux1 = 0;
    uint8_t m_byAux2 = 1;
    int16_t m_nAux3 = 0;

protected:
    void RegisterFields(int32_t nVersion) override;
};

// An int32 count, then that many frame images; the list is replaced.
bool ReadAnimeFrameList(std::vector<cAnimeFrame>& frames, FILE* f);

class cAnimeSetRecord : public cSerialRecord {
public:
    cAnimeSetRecord();

    // Offsets 4, 8, 0 and exactly the four named default motions.
    void SetDefaults();
    bool Read(FILE* f) override;
    bool Write(FILE* f) override;

    std::string m_strName;
    int32_t m_nInvincibleOffset = 4;  // cells added while invincible
    int32_t m_nBlockCharaOffset = 8;  // cells added for a block character
    int32_t m_nFlyingOffset = 0;      // cells added while flying (stored since 119)
    // Standing, moving, flying, flying and moving.
    std::vector<cAnimeRecord> m_vMotion;

protected:
    void RegisterFields(int32_t nVersion) override;

private:
    // Exactly four motions: default animations appended, surplus ones removed.
    void FitMotionsToFour();
};
