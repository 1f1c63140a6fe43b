// content/flow_def.h
// A stored flow: the trigger that starts it, its start conditions, an optional
// key-input sequence and its commands in execution order. Reading upgrades the
// trigger codes of older data versions and normalises every command.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "content/command_def.h"
#include "content/condition_def.h"
#include "content/key_condition_def.h"
#include "content/serial_record.h"

class cFlowDef : public cSerialRecord {
public:
    // Registered at g_nDataVersion, cleared, key tolerance 3.
    cFlowDef();

    // The image, the condition, key-condition and command lists (each command
    // normalised as it is read), the trigger upgrades and the name emptied.
    bool Read(FILE* f) override;
    bool Write(FILE* f) override;
    // NormalizeCommand on every command.
    void Normalize() override;
    // cCommandDef::ValidateCommandRefs on every command.
    void ValidateCommandRefs();

    std::string m_strName;
    int8_t m_byId = 0;          // 0 none, 1-26 "A"-"Z"
    int8_t m_byLockLetter = 0;  // 0 none, 1-26 "a"-"z"; trigger 0 only
    int8_t m_bDeleted = 0;
    std::vector<cConditionDef> m_vCondition;
    int8_t m_byConditionMode = 0;  // 0 all must hold, 1 at least one
    int8_t m_bConditionLatch = 0;
    int8_t m_byTrigger = 0;
    int8_t m_byKeyTolerance = 3;
    int8_t m_bKeyRepeat = 0;
    std::vector<cKeyConditionDef> m_vKeyCondition;
    std::vector<cCommandDef> m_vCommand;

protected:
    void RegisterFields(int32_t nVersion) override;
};

bool ReadFlowList(std::vector<cFlowDef>& list, FILE* f);
bool WriteFlowList(std::vector<cFlowDef>& list, FILE* f);

// Erases the flows marked deleted, keeping the order of the others.
void RemoveDeletedFlows(std::vector<cFlowDef>& list);
