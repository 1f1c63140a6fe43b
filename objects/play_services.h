// objects/play_services.h
// What the game objects and the database start-up need of the play scene, declared
// here so that no include points upward; the play scene implements it. So far: the
// effect slots, the precomputed start values of every character and screen effect
// in its forward (variant 0) and reversed (variant 1) form.
#pragma once

#include <cstdint>

class cCharaEffectRecord;
class cScrEffectRecord;

// One character effect, set up from its record for one variant. A running character
// effect starts as a copy of a slot.
class cCharaEffectSlot {
public:
    // Sets the slot up from record n of g_Database's character effects (variant 0) or
    // of its reversed copy (variant 1, whose start and end parameters are exchanged
    // in place first). Kinds outside 1..16 keep only the number and the record.
    void Init(int16_t nRecord, int nVariant);

    int32_t m_nNumber = 0;
    const cCharaEffectRecord* m_lpRecord = nullptr;
    int32_t m_nType = 0;  // 0 forward, 1 reversed, 2 forward then reversed
    int32_t m_nLoop = 0;
    int32_t m_bVariant = 0;
    int32_t m_nCounter = 0;
    int32_t m_nStart = 0;
    int32_t m_nEnd = 0;
    double m_dValue = 0;
    double m_dSpeed = 0;      // per frame
    double m_dTime = 0;       // the time mode's counter
    int32_t m_nDuration = 0;  // 1/10 s
    int32_t m_nPhase = 0;
    int32_t m_nToggle = 0;
};

// One screen effect, set up from its record for one variant.
class cScrEffectSlot {
public:
    // As cCharaEffectSlot::Init over the screen effects and their reversed copy.
    void Init(int16_t nRecord, int nVariant);

    int16_t m_nNumber = 0;  // 0: no effect
    const cScrEffectRecord* m_lpRecord = nullptr;
    int32_t m_nType = 0;
    int32_t m_nLoop = 0;
    int32_t m_bVariant = 0;
    int32_t m_nCounter = 0;
    double m_dValue = 0;
    double m_dOffset = 0;  // the shake offset
    double m_dSpeed = 0;
    int32_t m_nAux1 = 0;  // move x, wave phase, shake direction or blink counter
    int32_t m_nAux2 = 0;  // move y or blink shown flag
    int32_t m_bTimeMode = 0;
    double m_dTime = 0;
    int32_t m_nDuration = 0;
};
