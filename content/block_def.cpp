// content/block_def.cpp
#include "content/block_def.h"

#include <array>

#include "content/palette_refs.h"

namespace {

using tBlockCopy = tInheritCopy<cBlockDef>;

// BlockInheritTable: the property groups by switch number.
const std::array<tBlockCopy, kBlockInheritGroups> BlockInheritTable = {
    InheritName<cBlockDef>,
    InheritConditions<cBlockDef>,
    InheritGraphic<cBlockDef>,
    [](cBlockDef& d, const cBlockDef& s) { d.m_bFront = s.m_bFront; },
    [](cBlockDef& d, const cBlockDef& s) { d.m_bHidden = s.m_bHidden; },
    [](cBlockDef& d, const cBlockDef& s) {
        // The mode and its value travel under one switch, so a block never pairs its own mode with
        // another block's value. The foot effect and item groups below do the same.
        d.m_byMarkMode = s.m_byMarkMode;
        d.m_nMark = s.m_nMark;
    },
    [](cBlockDef& d, const cBlockDef& s) { d.m_byCollision = s.m_byCollision; },
    [](cBlockDef& d, const cBlockDef& s) { d.m_chPassGroup = s.m_chPassGroup; },
    [](cBlockDef& d, const cBlockDef& s) {
        d.m_byFootEffect = s.m_byFootEffect;
        d.m_nFootValue = s.m_nFootValue;
    },
    [](cBlockDef& d, const cBlockDef& s) {
        d.m_byItemKind = s.m_byItemKind;
        d.m_nItemIndex = s.m_nItemIndex;
    },
    [](cBlockDef& d, const cBlockDef& s) { d.m_bNoReplace = s.m_bNoReplace; },
};

}  // namespace

cBlockDef::cBlockDef() {
    Register(g_nDataVersion);
    SetDefaults();
}

void cBlockDef::SetDefaults() {
    Clear();
    m_byCollision = 1;
    // One switch for each entry of BlockInheritTable, all off.
    m_vInheritSwitch.assign(kBlockInheritGroups, 0);
    // ConditionsHold compares this with the caller's group, so -1 matches no group numbered 0 or
    // above.
    m_chPassGroup = -1;
    m_nGraphic = 0;
}

// The table is the same for every version. Column and row, inherit switches and conditions are not
// in it; Read and Write handle them after the registered fields, in the same order.
void cBlockDef::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddByte(&m_byInheritMode, 1, "m_byInheritMode");
    AddWord(&m_nInheritIndex, 1, "m_nInheritIndex");
    AddByte(&m_byConditionMode, 1, "m_byConditionMode");
    AddByte(&m_bConditionLatch, 1, "m_bConditionLatch");
    AddWord(&m_nGraphic, 1, "m_nGraphic");
    AddByte(&m_byGraphicKind, 1, "m_byGraphicKind");
    AddWord(&m_nGraphicFrame, 1, "m_nGraphicFrame");
    AddByte(&m_bFront, 1, "m_bFront");
    AddByte(&m_bHidden, 1, "m_bHidden");
    AddByte(&m_byMarkMode, 1, "m_byMarkMode");
    AddWord(&m_nMark, 1, "m_nMark");
    AddByte(&m_byCollision, 1, "m_byCollision");
    AddByte(&m_chPassGroup, 1, "m_chPassGroup");
    AddByte(&m_byFootEffect, 1, "m_byFootEffect");
    AddDword(&m_nFootValue, 1, "m_nFootValue");
    AddByte(&m_byItemKind, 1, "m_byItemKind");
    AddWord(&m_nItemIndex, 1, "m_nItemIndex");
    AddByte(&m_bNoReplace, 1, "m_bNoReplace");
    AddString(&m_strName, 1, "m_strName");
}

bool cBlockDef::Read(FILE* f) {
    if (!cSerialRecord::Read(f)) return false;
    if (!ReadColumnRow(f, m_nColumn, m_nRow)) return false;
    if (!ReadInheritSwitches(f, m_vInheritSwitch)) return false;
    if (!ReadConditionList(m_vCondition, f)) return false;
    // Conversion comes before inheritance, so it works on the block's own stored graphic and not
    // on one copied from another block. Version 218 is converted, 219 is not.
    if (g_nFileVersion < DATA_VERSION && g_nFileVersion < 219)
        UpgradeShotGraphic(m_byGraphicKind, m_nGraphic);
    ApplyInheritance();
    // Runs last because inheritance can change the graphic and collision that its rules depend on.
    Normalize();
    return true;
}

bool cBlockDef::Write(FILE* f) {
    // This changes the block in memory too, not just what reaches the file. The later parts are
    // written even if an earlier one fails.
    Normalize();
    bool bOk = cSerialRecord::Write(f);
    bOk = WriteColumnRow(f, m_nColumn, m_nRow) && bOk;
    bOk = WriteInheritSwitches(f, m_vInheritSwitch) && bOk;
    return WriteConditionList(m_vCondition, f) && bOk;
}

void cBlockDef::Normalize() {
    ClearPaletteRefOutside<cBlockDef>(m_byInheritMode, m_nInheritIndex);
    // Without a graphic a block has no collision: a default block starts with collision 1 and
    // graphic 0, and leaves here with collision 0.
    if (m_nGraphic == 0) {
        m_byCollision = 0;
        m_bNoReplace = 0;
    }
}

// Neither Read nor Write calls this, so a loaded item reference stays as stored until a caller
// asks for the check.
void cBlockDef::ValidateItemRef() {
    ClearPaletteRefOutside<cItemDef>(m_byItemKind, m_nItemIndex);
}

void cBlockDef::ApplyInheritance() {
    ApplyPaletteInheritance(*this, BlockInheritTable);
}

// The result is the collision value, not a plain yes or no. With collision 2 and pass group 1, a
// caller of group 1 gets 0 and one of group 0 gets 2, if the conditions hold. An empty condition
// list or a null source counts as holding.
uint8_t cBlockDef::ConditionsHold(int nGroup, uint8_t& byLatch, cBlockConditionSource* lpSource) const {
    if (!m_vCondition.empty() && lpSource && !lpSource->CheckBlockConditions(*this, byLatch)) {
        return 0;
    }
    if (m_chPassGroup == nGroup) return 0;
    return m_byCollision;
}
