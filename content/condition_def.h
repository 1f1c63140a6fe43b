// content/condition_def.h
// One stored start condition of a flow, a block or a character: a flat record whose
// fields mean different things for the seven condition kinds. Reading upgrades the
// codes of older data versions so that the evaluator sees the current meanings.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "content/serial_record.h"

class cConditionDef : public cSerialRecord {
public:
    // Registered at g_nDataVersion and cleared: the default condition is all zeros.
    cConditionDef();

    bool Read(FILE* f) override;
    bool Write(FILE* f) override;

    int8_t m_byKind = 0;       // 1-7; 0 never holds
    int8_t m_byLeftType = 0;   // kind 4: 0 status, 1 variable; kind 7: display mode
    int8_t m_byLeftBank = 0;   // kind 4 variable: 0 common, 1 stage
    int8_t m_byTarget = 0;     // whose status / whose distance
    int8_t m_byStatus = 0;     // status, flag or state index; kind 7: colour
    int16_t m_nVarIndex = 0;   // tested variable; kind 5: the compared value
    int8_t m_byRightType = 0;  // kind 4: 0 constant, 1 random, 2 status, 3 variable
    int32_t m_nValue = 0;      // the constant; kind 7: distance in hbl
    int32_t m_nRandMin = 0;
    int32_t m_nRandMax = 0;
    int8_t m_byRightTarget = 0;
    int8_t m_byRightStatus = 0;
    int8_t m_byRightBank = 0;
    int16_t m_nRightIndex = 0;  // kind 7: extra distance in dots
    int8_t m_byCompare = 0;     // operator 0-7; kind 6: sense; kind 7: inside/outside
    int8_t m_bPercent = 0;
    int8_t m_byShape = 0;  // kind 7: area shape 0-6

protected:
    void RegisterFields(int32_t nVersion) override;

private:
    void Upgrade(int32_t nFileVersion);
};

// An int32 count, then that many condition images (nothing bounds the count but
// the bytes left in the file).
bool ReadConditionList(std::vector<cConditionDef>& list, FILE* f);
bool WriteConditionList(std::vector<cConditionDef>& list, FILE* f);
