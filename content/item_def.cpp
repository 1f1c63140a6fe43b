// content/item_def.cpp
#include "content/item_def.h"

#include <array>

#include "content/database.h"
#include "content/palette_refs.h"
#include "content/record_context.h"
#include "content/record_file.h"

namespace {

using tItemCopy = tInheritCopy<cItemDef>;

// ItemInheritTable: the property groups by switch number.
const std::array<tItemCopy, kItemInheritGroups> ItemInheritTable = {
    InheritName<cItemDef>,
    InheritConditions<cItemDef>,
    [](cItemDef& d, const cItemDef& s) { d.m_nOffsetX = s.m_nOffsetX; },
    [](cItemDef& d, const cItemDef& s) { d.m_nOffsetY = s.m_nOffsetY; },
    InheritGraphic<cItemDef>,
    [](cItemDef& d, const cItemDef& s) { d.m_chZ = s.m_chZ; },
    [](cItemDef& d, const cItemDef& s) { d.m_bTransparent = s.m_bTransparent; },
    [](cItemDef& d, const cItemDef& s) {
        // Mode and mark share switch 7, counting from 0, so neither is inherited without the
        // other.
        d.m_byMarkMode = s.m_byMarkMode;
        d.m_nMark = s.m_nMark;
    },
    [](cItemDef& d, const cItemDef& s) { d.m_chScale = s.m_chScale; },
    [](cItemDef& d, const cItemDef& s) { d.m_byPickup = s.m_byPickup; },
    [](cItemDef& d, const cItemDef& s) { d.m_bPopup = s.m_bPopup; },
    [](cItemDef& d, const cItemDef& s) { d.m_nSound = s.m_nSound; },
    [](cItemDef& d, const cItemDef& s) { d.m_vCommand = s.m_vCommand; },
};

}  // namespace

cItemDef::cItemDef() {
    Register(g_nDataVersion);
    SetDefaults();
}

// Clear has to come first, because it would wipe the non-zero defaults set below it.
int cItemDef::SetDefaults() {
    Clear();
    // The switches are not a registered member, so Clear does not reach them; assign also restores
    // the length to 13.
    m_vInheritSwitch.assign(kItemInheritGroups, 0);
    m_byGraphicKind = 2;
    m_nGraphic = 0;
    m_bPopup = 1;
    m_chScale = 1;
    m_chZ = 6;
    return 1;
}

void cItemDef::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddByte(&m_byInheritMode, 1, "m_byInheritMode");
    AddWord(&m_nInheritIndex, 1, "m_nInheritIndex");
    AddString(&m_strName, 1, "m_strName");
    AddByte(&m_byConditionMode, 1, "m_byConditionMode");
    AddByte(&m_bConditionLatch, 1, "m_bConditionLatch");
    AddWord(&m_nOffsetX, 1, "m_nOffsetX");
    AddWord(&m_nOffsetY, 1, "m_nOffsetY");
    AddWord(&m_nGraphic, 1, "m_nGraphic");
    AddByte(&m_byGraphicKind, 1, "m_byGraphicKind");
    AddWord(&m_nGraphicFrame, 1, "m_nGraphicFrame");
    AddByte(&m_chZ, 1, "m_chZ");
    AddByte(&m_bTransparent, 1, "m_bTransparent");
    AddByte(&m_byMarkMode, 1, "m_byMarkMode");
    AddWord(&m_nMark, 1, "m_nMark");
    // The pop-up byte is stored before the pickup byte.
    AddByte(&m_bPopup, 1, "m_bPopup");
    AddByte(&m_byPickup, 1, "m_byPickup");
    AddByte(&m_chScale, 1, "m_chScale");
    AddWord(&m_nSound, 1, "m_nSound");
}

bool cItemDef::Read(FILE* f) {
    if (!cSerialRecord::Read(f)) return false;
    if (!ReadColumnRow(f, m_nColumn, m_nRow)) return false;
    // The vector takes the stored count, which may differ from 13; ApplyPaletteInheritance
    // therefore limits its loop to the shorter of vector and table.
    if (!ReadInheritSwitches(f, m_vInheritSwitch)) return false;
    if (!ReadConditionList(m_vCondition, f)) return false;
    if (!ReadCommandList(m_vCommand, f)) return false;
    // The upgrade must run before the inheritance. A source entry already read from an old file
    // has had its own upgrade, so its graphic 4 is now 5; upgrading after the copy would make it 6
    // here.
    if (g_nFileVersion < DATA_VERSION && g_nFileVersion < 219)
        UpgradeShotGraphic(m_byGraphicKind, m_nGraphic);
    ApplyInheritance();
    // Runs after the inheritance so that a copied scale, sound and command list are checked too.
    Normalize();
    return true;
}

bool cItemDef::Write(FILE* f) {
    // Writing can change the item in memory, since the corrected values are kept.
    Normalize();
    bool bOk = cSerialRecord::Write(f);
    bOk = WriteColumnRow(f, m_nColumn, m_nRow) && bOk;
    bOk = WriteInheritSwitches(f, m_vInheritSwitch) && bOk;
    bOk = WriteConditionList(m_vCondition, f) && bOk;
    return WriteCommandList(m_vCommand, f) && bOk;
}

void cItemDef::Normalize() {
    // The result depends on the caller. With mode 1, index 40 and a common list of 10 items,
    // Normalize alone zeroes both. During Read, ApplyInheritance has already set the mode to 0, so
    // this check finds no source and index 40 stays.
    ClearPaletteRefOutside<cItemDef>(m_byInheritMode, m_nInheritIndex);
    if (m_chScale <= 0) m_chScale = 1;
    // With 20 sound records, 19 is kept, while 20 and negative numbers become 0.
    if (IndexOutside(m_nSound, RecordDatabase().m_vSound.size())) m_nSound = 0;
    for (cCommandDef& command : m_vCommand) NormalizeCommand(command);
}

void cItemDef::ValidateCommandRefs() {
    for (cCommandDef& command : m_vCommand) command.ValidateCommandRefs();
}

void cItemDef::ApplyInheritance() {
    ApplyPaletteInheritance(*this, ItemInheritTable);
}

cItemDef* GetPaletteItemDef(char kind, short index) {
    std::vector<cItemDef>* pList = ReferencedPaletteList<cItemDef>(kind);
    // Index 0 is accepted here and gives the first entry, whereas ApplyPaletteInheritance takes 0
    // as no reference.
    if (!pList || IndexOutside(index, pList->size())) return nullptr;
    return &(*pList)[static_cast<size_t>(index)];
}
