// content/chara_def.h
// The stored definition of a character: graphic, statuses, behaviour switches, hit
// and start groups, placement offsets and copies, effects, start conditions and its
// flows. Palette entries and placed characters share it; every runtime character
// holds a copy and reads its members directly.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "content/condition_def.h"
#include "content/flow_def.h"
#include "content/serial_record.h"

constexpr int kCharaInheritGroups = 37;

class cCharaDef : public cSerialRecord {
public:
    // Registered at g_nDataVersion, then the defaults of SetDefaults.
    cCharaDef();

    // No carried item, every registered member 0 or empty, 37 switches off, then
    // control 1 (computer), hit group 1, Z 3, start-effect value 1, max HP 10,
    // graphic kind 1, scale 1, stop 10, facing fixed 1, extra flag 1. The conditions,
    // flows, column and row are left alone. Returns 1.
    int SetDefaults();

    // The stored form, the removal of deleted flows, the upgrades of older versions,
    // the inheritance and Normalize.
    bool Read(FILE* f) override;
    bool Write(FILE* f) override;
    // References past their palette or database reset; a player character loses its
    // copies and its block-character switch; flows normalised and empty ones dropped.
    void Normalize() override;
    // The palette references of the flows' commands checked (run once all palette
    // lists are loaded).
    void ValidateCommandRefs();
    // Copies the switched-on property groups from the referenced palette entry.
    void ApplyInheritance();
    // Copies one property group (0..36, numbered as the inherit switches) from src; a
    // group outside the table copies nothing.
    static void CopyInheritGroup(int nGroup, cCharaDef& dst, const cCharaDef& src);

    // Placement offset of copy nIndex: nIndex x step + offset, negated when the
    // character faces right (nFacing 1) and the axis is mirrored.
    double OffsetX(int nIndex, int nFacing) const;
    double OffsetY(int nIndex, int nFacing) const;

    int16_t m_nColumn = 0;
    int16_t m_nRow = 0;
    int32_t m_nCarriedItem = 0;  // index into the stage's item placements; -1 none
    uint8_t m_byInheritMode = 0;
    int16_t m_nInheritIndex = 0;
    std::vector<uint8_t> m_vInheritSwitch;
    std::string m_strName;
    std::vector<cConditionDef> m_vCondition;
    uint8_t m_byConditionMode = 0;
    uint8_t m_bConditionLatch = 0;
    uint8_t m_byFacing = 0;  // 0 left, 1 right
    int8_t m_chCloneCount = 0;
    int16_t m_nOffsetX = 0;
    int16_t m_nCloneStepX = 0;
    int16_t m_nOffsetY = 0;
    int16_t m_nCloneStepY = 0;
    uint8_t m_bMirrorX = 0;
    uint8_t m_bMirrorY = 0;
    int16_t m_nGraphic = 0;
    uint8_t m_byGraphicKind = 1;
    int16_t m_nGraphicFrame = 0;
    int16_t m_nAnimeSet = 0;
    int8_t m_chZ = 3;
    uint8_t m_bTransparent = 0;
    int16_t m_nStartEffect = 0;
    int8_t m_chStartEffectVariant = 0;
    uint8_t m_byStartEffectValue = 1;
    int16_t m_nDeathEffect = 0;
    int8_t m_chDeathEffectVariant = 0;
    uint8_t m_byMarkDisplay = 0;
    int16_t m_nMark = 0;
    uint8_t m_byControl = 1;  // 0 player, 1 computer
    uint8_t m_byPlayerNo = 0;
    int8_t m_chHitGroup = 1;
    uint8_t m_byCharaId = 0;
    uint8_t m_byFlying = 0;
    uint8_t m_bFacingFixed = 1;
    uint8_t m_byInvincible = 0;
    uint8_t m_byInvincibleShow = 0;
    uint8_t m_bBlockChara = 0;
    int8_t m_chScale = 1;
    uint8_t m_bScrollSync = 0;
    uint8_t m_bySightShape = 0;
    int8_t m_chSight = 0;
    int32_t m_nMaxHp = 10;
    int32_t m_nMaxSp = 0;
    int16_t m_nStop = 10;
    uint8_t m_byHitArea = 0;
    int32_t m_nPower = 0;
    int8_t m_chImpact = 0;
    int16_t m_nHitEffect = 0;
    int32_t m_nDefence = 0;
    int8_t m_chImpactResist = 0;
    int32_t m_nScore = 0;
    uint8_t m_byExtraFlag = 1;
    uint8_t m_bGroupMember = 0;
    int16_t m_nGroup = 0;
    uint8_t m_byActiveRange = 0;
    uint8_t m_byGroupMode = 0;
    std::vector<cFlowDef> m_vFlow;

protected:
    void RegisterFields(int32_t nVersion) override;

private:
    // Normalize; the flows' commands are normalised only with bFlows.
    void NormalizeOwn(bool bFlows);
};
