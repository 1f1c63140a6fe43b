// content/chara_def.cpp
#include "content/chara_def.h"

#include <array>

#include "content/database.h"
#include "content/flow_switches.h"
#include "content/palette_refs.h"
#include "content/record_context.h"
#include "content/record_file.h"

namespace {

using tCharaCopy = tInheritCopy<cCharaDef>;

// CharaInheritTable: the property groups by switch number.
const std::array<tCharaCopy, kCharaInheritGroups> CharaInheritTable = {
    InheritName<cCharaDef>,
    [](cCharaDef& d, const cCharaDef& s) {
        // Switch 1 carries the control kind and the player number together, so a character cannot
        // inherit one without the other.
        d.m_byControl = s.m_byControl;
        d.m_byPlayerNo = s.m_byPlayerNo;
    },
    [](cCharaDef& d, const cCharaDef& s) { d.m_chHitGroup = s.m_chHitGroup; },
    [](cCharaDef& d, const cCharaDef& s) { d.m_byCharaId = s.m_byCharaId; },
    InheritConditions<cCharaDef>,
    [](cCharaDef& d, const cCharaDef& s) { d.m_byFacing = s.m_byFacing; },
    [](cCharaDef& d, const cCharaDef& s) { d.m_chCloneCount = s.m_chCloneCount; },
    [](cCharaDef& d, const cCharaDef& s) {
        // Switch 7 carries the whole horizontal placement and switch 8 the vertical one. The copy
        // count is a group of its own (switch 6), so inherited spacing can be combined with the
        // character's own count.
        d.m_nOffsetX = s.m_nOffsetX;
        d.m_nCloneStepX = s.m_nCloneStepX;
        d.m_bMirrorX = s.m_bMirrorX;
    },
    [](cCharaDef& d, const cCharaDef& s) {
        d.m_nOffsetY = s.m_nOffsetY;
        d.m_nCloneStepY = s.m_nCloneStepY;
        d.m_bMirrorY = s.m_bMirrorY;
    },
    InheritGraphic<cCharaDef>,
    [](cCharaDef& d, const cCharaDef& s) { d.m_nAnimeSet = s.m_nAnimeSet; },
    [](cCharaDef& d, const cCharaDef& s) { d.m_chZ = s.m_chZ; },
    [](cCharaDef& d, const cCharaDef& s) { d.m_bTransparent = s.m_bTransparent; },
    [](cCharaDef& d, const cCharaDef& s) {
        d.m_nStartEffect = s.m_nStartEffect;
        d.m_chStartEffectVariant = s.m_chStartEffectVariant;
        d.m_byStartEffectValue = s.m_byStartEffectValue;
    },
    [](cCharaDef& d, const cCharaDef& s) {
        d.m_nDeathEffect = s.m_nDeathEffect;
        d.m_chDeathEffectVariant = s.m_chDeathEffectVariant;
    },
    [](cCharaDef& d, const cCharaDef& s) {
        d.m_byMarkDisplay = s.m_byMarkDisplay;
        d.m_nMark = s.m_nMark;
    },
    [](cCharaDef& d, const cCharaDef& s) { d.m_bFacingFixed = s.m_bFacingFixed; },
    [](cCharaDef& d, const cCharaDef& s) { d.m_byFlying = s.m_byFlying; },
    [](cCharaDef& d, const cCharaDef& s) {
        d.m_byInvincible = s.m_byInvincible;
        d.m_byInvincibleShow = s.m_byInvincibleShow;
    },
    [](cCharaDef& d, const cCharaDef& s) { d.m_bBlockChara = s.m_bBlockChara; },
    [](cCharaDef& d, const cCharaDef& s) { d.m_chScale = s.m_chScale; },
    [](cCharaDef& d, const cCharaDef& s) { d.m_bScrollSync = s.m_bScrollSync; },
    [](cCharaDef& d, const cCharaDef& s) {
        d.m_bySightShape = s.m_bySightShape;
        d.m_chSight = s.m_chSight;
    },
    [](cCharaDef& d, const cCharaDef& s) { d.m_nMaxHp = s.m_nMaxHp; },
    [](cCharaDef& d, const cCharaDef& s) { d.m_nMaxSp = s.m_nMaxSp; },
    [](cCharaDef& d, const cCharaDef& s) { d.m_byHitArea = s.m_byHitArea; },
    [](cCharaDef& d, const cCharaDef& s) { d.m_nPower = s.m_nPower; },
    [](cCharaDef& d, const cCharaDef& s) { d.m_chImpact = s.m_chImpact; },
    [](cCharaDef& d, const cCharaDef& s) { d.m_nHitEffect = s.m_nHitEffect; },
    [](cCharaDef& d, const cCharaDef& s) { d.m_nDefence = s.m_nDefence; },
    [](cCharaDef& d, const cCharaDef& s) { d.m_chImpactResist = s.m_chImpactResist; },
    [](cCharaDef& d, const cCharaDef& s) { d.m_nStop = s.m_nStop; },
    [](cCharaDef& d, const cCharaDef& s) {
        d.m_byActiveRange = s.m_byActiveRange;
        d.m_byGroupMode = s.m_byGroupMode;
    },
    [](cCharaDef& d, const cCharaDef& s) {
        d.m_nGroup = s.m_nGroup;
        d.m_bGroupMember = s.m_bGroupMember;
    },
    [](cCharaDef& d, const cCharaDef& s) { d.m_nScore = s.m_nScore; },
    [](cCharaDef& d, const cCharaDef& s) { d.m_byExtraFlag = s.m_byExtraFlag; },
    // The flows: an empty result gets one default flow (Normalize later drops it).
    [](cCharaDef& d, const cCharaDef& s) {
        // The whole list is replaced; flows that d already had are not merged with those of s.
        d.m_vFlow = s.m_vFlow;
        if (d.m_vFlow.empty()) d.m_vFlow.emplace_back();
    },
};

// The flows are the table's last group.
constexpr size_t kFlowGroup = kCharaInheritGroups - 1;

// Versions that added a field inserted its group's switch, switched on, into the
// switch vector; older files get the switch at that place and lose the last one.
void InsertSwitch(std::vector<uint8_t>& vSwitch, size_t nIndex) {
    // The first resize pads a short vector with 0 so that nIndex lies inside it, the insertion
    // makes 38 entries and the last resize cuts back to 37. With nIndex 21, switch 20 stays in
    // place, the old 21 moves to 22 and the new 21 is on.
    vSwitch.resize(kCharaInheritGroups, 0);
    vSwitch.insert(vSwitch.begin() + static_cast<std::ptrdiff_t>(nIndex), 1);
    vSwitch.resize(kCharaInheritGroups);
}

// One filled list is enough to keep a flow: a flow with conditions but no commands does not count
// as empty.
bool FlowIsEmpty(const cFlowDef& flow) {
    return flow.m_vCondition.empty() && flow.m_vKeyCondition.empty() && flow.m_vCommand.empty();
}

}  // namespace

// Registration has to come first, because the Clear inside SetDefaults works on the registered
// members.
cCharaDef::cCharaDef() {
    Register(g_nDataVersion);
    SetDefaults();
}

int cCharaDef::SetDefaults() {
    // The carried item is not in the registered table, so Clear does not reach it. The same holds
    // for the inherit switches, which are refilled by hand below. The nonzero defaults must follow
    // Clear, or it would wipe them.
    m_nCarriedItem = 0;
    Clear();
    m_vInheritSwitch.assign(kCharaInheritGroups, 0);
    m_byControl = 1;
    m_chHitGroup = 1;
    m_chZ = 3;
    m_byStartEffectValue = 1;
    m_nMaxHp = 10;
    m_nDefence = 0;
    m_byGraphicKind = 1;
    m_nGraphic = 0;
    m_chScale = 1;
    m_nStop = 10;
    m_bFacingFixed = 1;
    m_byExtraFlag = 1;
    return 1;
}

// Lists the plain members by address; the column, row, carried item, switches, conditions and
// flows are not registered and are handled one by one in Read and Write. The version tests are the
// counterpart of the upgrades in Read: defence is registered from version 168 on, and Read sets it
// to 0 for versions below 168. A new field needs both sides.
void cCharaDef::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddByte(&m_byInheritMode, 1, "m_byInheritMode");
    AddWord(&m_nInheritIndex, 1, "m_nInheritIndex");
    AddString(&m_strName, 1, "m_strName");
    AddByte(&m_byConditionMode, 1, "m_byConditionMode");
    AddByte(&m_bConditionLatch, 1, "m_bConditionLatch");
    AddByte(&m_byFacing, 1, "m_byFacing");
    AddByte(&m_chCloneCount, 1, "m_chCloneCount");
    AddWord(&m_nOffsetX, 1, "m_nOffsetX");
    AddWord(&m_nCloneStepX, 1, "m_nCloneStepX");
    AddWord(&m_nOffsetY, 1, "m_nOffsetY");
    AddWord(&m_nCloneStepY, 1, "m_nCloneStepY");
    AddByte(&m_bMirrorX, 1, "m_bMirrorX");
    AddByte(&m_bMirrorY, 1, "m_bMirrorY");
    AddWord(&m_nGraphic, 1, "m_nGraphic");
    AddByte(&m_byGraphicKind, 1, "m_byGraphicKind");
    AddWord(&m_nGraphicFrame, 1, "m_nGraphicFrame");
    AddWord(&m_nAnimeSet, 1, "m_nAnimeSet");
    AddByte(&m_chZ, 1, "m_chZ");
    AddByte(&m_bTransparent, 1, "m_bTransparent");
    AddWord(&m_nStartEffect, 1, "m_nStartEffect");
    if (nVersion > 195) AddByte(&m_chStartEffectVariant, 1, "m_chStartEffectVariant");
    AddByte(&m_byStartEffectValue, 1, "m_byStartEffectValue");
    AddWord(&m_nDeathEffect, 1, "m_nDeathEffect");
    if (nVersion > 195) AddByte(&m_chDeathEffectVariant, 1, "m_chDeathEffectVariant");
    AddByte(&m_byMarkDisplay, 1, "m_byMarkDisplay");
    AddWord(&m_nMark, 1, "m_nMark");
    AddByte(&m_byControl, 1, "m_byControl");
    AddByte(&m_byPlayerNo, 1, "m_byPlayerNo");
    AddByte(&m_chHitGroup, 1, "m_chHitGroup");
    AddByte(&m_byCharaId, 1, "m_byCharaId");
    AddByte(&m_byFlying, 1, "m_byFlying");
    AddByte(&m_bFacingFixed, 1, "m_bFacingFixed");
    AddByte(&m_byInvincible, 1, "m_byInvincible");
    if (nVersion >= 285) AddByte(&m_byInvincibleShow, 1, "m_byInvincibleShow");
    AddByte(&m_bBlockChara, 1, "m_bBlockChara");
    AddByte(&m_chScale, 1, "m_chScale");
    if (nVersion >= 210) AddByte(&m_bScrollSync, 1, "m_bScrollSync");
    AddByte(&m_bySightShape, 1, "m_bySightShape");
    AddByte(&m_chSight, 1, "m_chSight");
    AddDword(&m_nMaxHp, 1, "m_nMaxHp");
    AddDword(&m_nMaxSp, 1, "m_nMaxSp");
    AddWord(&m_nStop, 1, "m_nStop");
    if (nVersion > 200) AddByte(&m_byHitArea, 1, "m_byHitArea");
    AddDword(&m_nPower, 1, "m_nPower");
    AddByte(&m_chImpact, 1, "m_chImpact");
    AddWord(&m_nHitEffect, 1, "m_nHitEffect");
    if (nVersion > 167) AddDword(&m_nDefence, 1, "m_nDefence");
    AddByte(&m_chImpactResist, 1, "m_chImpactResist");
    AddDword(&m_nScore, 1, "m_nScore");
    AddByte(&m_byExtraFlag, 1, "m_byExtraFlag");
    AddByte(&m_bGroupMember, 1, "m_bGroupMember");
    AddWord(&m_nGroup, 1, "m_nGroup");
    AddByte(&m_byActiveRange, 1, "m_byActiveRange");
    AddByte(&m_byGroupMode, 1, "m_byGroupMode");
}

// The parts after the registered members must be read in exactly the order in which Write stores
// them. A failure returns at once and leaves the record partly filled, without upgrades,
// inheritance or normalisation.
bool cCharaDef::Read(FILE* f) {
    if (!cSerialRecord::Read(f)) return false;
    if (!ReadColumnRow(f, m_nColumn, m_nRow)) return false;
    if (!RecordReadI32(f, m_nCarriedItem)) return false;
    if (!ReadInheritSwitches(f, m_vInheritSwitch)) return false;
    if (!ReadConditionList(m_vCondition, f)) return false;
    if (!ReadFlowList(m_vFlow, f)) return false;
    if (!DeletedFlowsAreKept()) RemoveDeletedFlows(m_vFlow);
    const int32_t v = g_nFileVersion;
    if (v < DATA_VERSION) {
        // The upgrades run from oldest to newest because each switch index is counted in the
        // numbering of its time. The defence switch goes in at 27, moves to 28 when the hit-area
        // switch is inserted at 24, and to 29 when the scroll switch is inserted at 21, which is
        // its place in CharaInheritTable.
        if (v < 168) {
            m_nDefence = 0;
            InsertSwitch(m_vInheritSwitch, 27);
        }
        if (v < 196) {
            m_chStartEffectVariant = 0;
            m_chDeathEffectVariant = 0;
        }
        if (v < 201) {
            m_byHitArea = 0;
            InsertSwitch(m_vInheritSwitch, 24);
        }
        // Makes room for a new value 2: a stored 2 becomes 3 and a stored 3 becomes 4, while 0 and
        // 1 stay. Files below 201 have just been given 0 and are not affected.
        if (v < 206 && m_byHitArea >= 2) m_byHitArea = static_cast<uint8_t>(m_byHitArea + 1);
        if (v < 210) {
            m_bScrollSync = 0;
            InsertSwitch(m_vInheritSwitch, 21);
        }
        if (v < 219) UpgradeShotGraphic(m_byGraphicKind, m_nGraphic);
        // Older files get 1 here, although a newly made record starts with 0.
        if (v < 285) m_byInvincibleShow = 1;
    }
    // The flows read here normalised their commands as they were read; only flows
    // that the inheritance may bring in are normalised again.
    const bool bMayInheritFlows = m_byInheritMode != 0 && m_nInheritIndex != 0 &&
                                  m_vInheritSwitch.size() > kFlowGroup && m_vInheritSwitch[kFlowGroup] != 0;
    // Has to follow the upgrades: the switches must already stand at their present table
    // positions, and the upgrades should touch only values from this record's own file, not those
    // copied from the palette entry. NormalizeOwn comes last so that it also checks the inherited
    // values.
    ApplyInheritance();
    NormalizeOwn(bMayInheritFlows);
    return true;
}

bool cCharaDef::Write(FILE* f) {
    // Normalising first changes the object itself, not just the stored copy. In the lines below
    // the write stands left of && bOk, so each part is still attempted after an earlier one
    // failed, and a single failure makes the result false.
    Normalize();
    bool bOk = cSerialRecord::Write(f);
    bOk = WriteColumnRow(f, m_nColumn, m_nRow) && bOk;
    bOk = RecordWriteI32(f, m_nCarriedItem) && bOk;
    bOk = WriteInheritSwitches(f, m_vInheritSwitch) && bOk;
    bOk = WriteConditionList(m_vCondition, f) && bOk;
    return WriteFlowList(m_vFlow, f) && bOk;
}

void cCharaDef::Normalize() {
    NormalizeOwn(true);
}

void cCharaDef::NormalizeOwn(bool bFlows) {
    ClearPaletteRefOutside<cCharaDef>(m_byInheritMode, m_nInheritIndex);
    // Only kind 4 takes its index from this bitmap list, so the graphic number of the other kinds
    // is left unchecked here.
    if (m_byGraphicKind == 4 && IndexOutside(m_nGraphic, RecordDatabase().m_vBmpCharaExc.size())) m_nGraphic = 1;
    if (m_chScale <= 0) m_chScale = 1;
    // An index equal to the list size is already outside, and with an empty list every index is.
    // With 5 animation sets, 4 is kept and 5 becomes 0.
    if (IndexOutside(m_nAnimeSet, RecordDatabase().m_vAnimeSet.size())) m_nAnimeSet = 0;
    if (IndexOutside(m_nStartEffect, RecordDatabase().m_vCharaEffect.size())) m_nStartEffect = 0;
    if (IndexOutside(m_nDeathEffect, RecordDatabase().m_vCharaEffect.size())) m_nDeathEffect = 0;
    if (IndexOutside(m_nHitEffect, RecordDatabase().m_vEffect.size())) m_nHitEffect = 0;
    // In Read this runs after the inheritance, so a player character also loses a copy count or
    // block switch that it took over from a palette entry.
    if (m_byControl == 0) {
        m_bBlockChara = 0;
        m_chCloneCount = 0;
    }
    if (bFlows) {
        for (cFlowDef& flow : m_vFlow) flow.Normalize();
    }
    // Runs even when bFlows is false, so blank flows that came straight from the file are dropped
    // as well.
    std::erase_if(m_vFlow, FlowIsEmpty);
}

// Kept apart from Normalize because that already runs inside Read, when the palettes the commands
// point to may not be loaded yet.
void cCharaDef::ValidateCommandRefs() {
    for (cFlowDef& flow : m_vFlow) flow.ValidateCommandRefs();
}

// The table position is the switch number, so entries of CharaInheritTable must not be reordered
// without converting the stored switches.
void cCharaDef::ApplyInheritance() {
    ApplyPaletteInheritance(*this, CharaInheritTable);
}

void cCharaDef::CopyInheritGroup(int nGroup, cCharaDef& dst, const cCharaDef& src) {
    // Tested before the cast, since a negative group turned into size_t would become a huge index.
    if (nGroup < 0 || nGroup >= kCharaInheritGroups) return;
    CharaInheritTable[static_cast<size_t>(nGroup)](dst, src);
}

double cCharaDef::OffsetX(int nIndex, int nFacing) const {
    // The int16 members are widened to int before the product. With step 32 and offset 8, copy 2
    // gives 2 x 32 + 8 = 72, or -72 when mirrored and facing right; copy 0 gives the plain offset.
    // The facing comes from the caller, not from m_byFacing.
    int nOffset = nIndex * m_nCloneStepX + m_nOffsetX;
    if (nFacing == 1 && m_bMirrorX) nOffset = -nOffset;
    return nOffset;
}

double cCharaDef::OffsetY(int nIndex, int nFacing) const {
    int nOffset = nIndex * m_nCloneStepY + m_nOffsetY;
    // The vertical offset, too, is flipped by the left or right facing, under its own mirror
    // switch.
    if (nFacing == 1 && m_bMirrorY) nOffset = -nOffset;
    return nOffset;
}
