// content/flow_def.cpp
#include "content/flow_def.h"

#include <algorithm>

#include "content/record_list.h"

// Loads, upgrades and stores flows. A flow's record image is followed by its condition,
// key-condition and command lists, in the same order for reading and writing. Read also moves old
// trigger codes to the current numbering, while Write normalises the commands in memory before
// storing them. Checking command references is a separate call that neither of the two makes.
cFlowDef::cFlowDef() {
    Register(g_nDataVersion);
    Clear();
    m_byKeyTolerance = 3;
}

void cFlowDef::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddByte(&m_byId, 1, "m_byId");
    AddByte(&m_byLockLetter, 1, "m_byLockLetter");
    AddByte(&m_bDeleted, 1, "m_bDeleted");
    AddByte(&m_byConditionMode, 1, "m_byConditionMode");
    AddByte(&m_bConditionLatch, 1, "m_bConditionLatch");
    AddByte(&m_byTrigger, 1, "m_byTrigger");
    AddByte(&m_byKeyTolerance, 1, "m_byKeyTolerance");
    AddByte(&m_bKeyRepeat, 1, "m_bKeyRepeat");
    if (nVersion >= 676) AddString(&m_strName, 1, "m_strName");
}

bool cFlowDef::Read(FILE* f) {
    if (!cSerialRecord::Read(f)) return false;
    if (!ReadConditionList(m_vCondition, f)) return false;
    if (!ReadKeyConditionList(m_vKeyCondition, f)) return false;
    if (!ReadCommandList(m_vCommand, f)) return false;
    const int32_t v = g_nFileVersion;
    // The step for 11 must precede the step for 5, or an old trigger 9 would first become 11 and
    // then wrongly 12. Trigger 11 from version 131 ends as 14, and from version 140 as 13.
    if (v < DATA_VERSION) {
        // Triggers were inserted at 11 and later two at 5; the oldest files take both.
        if (v <= 131 && m_byTrigger >= 11) m_byTrigger = static_cast<int8_t>(m_byTrigger + 1);
        // Only zero or non-zero matters here, so neither renumbering affects this test.
        if (v < 163 && m_byTrigger != 0) m_byLockLetter = 0;
        if (v < 164 && m_byTrigger >= 5) m_byTrigger = static_cast<int8_t>(m_byTrigger + 2);
    }
    // The editor's name of a flow has no use in the player. Each command was
    // normalised as it was read; the trigger upgrades leave the commands alone.
    m_strName.clear();
    return true;
}

bool cFlowDef::Write(FILE* f) {
    Normalize();
    // The call stands before "&& bOk" in the lines below, so later parts are still written after a
    // failure and the result stays false.
    bool bOk = cSerialRecord::Write(f);
    bOk = WriteConditionList(m_vCondition, f) && bOk;
    bOk = WriteKeyConditionList(m_vKeyCondition, f) && bOk;
    return WriteCommandList(m_vCommand, f) && bOk;
}

void cFlowDef::Normalize() {
    for (cCommandDef& command : m_vCommand) NormalizeCommand(command);
}

void cFlowDef::ValidateCommandRefs() {
    for (cCommandDef& command : m_vCommand) command.ValidateCommandRefs();
}

bool ReadFlowList(std::vector<cFlowDef>& list, FILE* f) {
    return ReadRecordListKeptDefault(list, f, [](cFlowDef& d) { d.m_byKeyTolerance = 3; });
}

bool WriteFlowList(std::vector<cFlowDef>& list, FILE* f) {
    return WriteRecordList(list, f);
}

void RemoveDeletedFlows(std::vector<cFlowDef>& list) {
    // Later flows move down: with the middle one of three deleted, index 2 becomes 1.
    std::erase_if(list, [](const cFlowDef& flow) { return flow.m_bDeleted != 0; });
}
