// content/key_condition_def.h
// One step of a flow's key-input sequence: a test of the 19 per-pattern input lists
// (ten direction patterns, then no button and buttons 1-8), each slot not tested,
// held or released, with hold-length limits and a rule for combining the slots.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "content/serial_record.h"

constexpr int kKeySlotCount = 19;

class cKeyConditionDef : public cSerialRecord {
public:
    // Registered at g_nDataVersion, cleared, 19 untested slots.
    cKeyConditionDef();

    // The image, then an int32 slot count and one byte per slot. A step read with
    // fewer than 19 slots gets untested ones, so the matcher may read all 19.
    bool Read(FILE* f) override;
    bool Write(FILE* f) override;

    std::vector<uint8_t> m_vKey;  // 0 not tested, 1 held, 2 released
    int8_t m_bMirror = 0;         // facing left exchanges left and right slots
    int16_t m_nMinFrames = 0;
    int16_t m_nMaxFrames = 0;
    int8_t m_bAnyLength = 0;
    int8_t m_byMode = 0;  // 0 every tested slot, 1 at least one, 2 exactly one

protected:
    void RegisterFields(int32_t nVersion) override;
};

bool ReadKeyConditionList(std::vector<cKeyConditionDef>& list, FILE* f);
bool WriteKeyConditionList(std::vector<cKeyConditionDef>& list, FILE* f);
