// content/ed_shot.h
// The parameters of the commands that create objects: shots, swords and the block,
// character and item summons. The file order differs from the declared order in
// three places; the formation and trajectory parameter descriptors give the ranges
// that parameter changes clamp to.
#pragma once

#include <cstdint>
#include <cstdio>

#include "content/effect_params.h"  // cParamDesc
#include "content/serial_record.h"

constexpr int kShotFormationCount = 6;
constexpr int kShotTrajectoryCount = 10;
constexpr int kShotParamsPerKind = 3;

// The editor's names of the formations and trajectories, in code order.
extern const char* const ShotFormationNames[kShotFormationCount];
extern const char* const ShotTrajectoryNames[kShotTrajectoryCount];
// Indexed by formation x 3 + k and trajectory x 3 + k.
extern const cParamDesc ShotFormationParamTable[kShotFormationCount * kShotParamsPerKind];
extern const cParamDesc ShotTrajectoryParamTable[kShotTrajectoryCount * kShotParamsPerKind];
// Descriptor k (0-2) of a formation or trajectory; a blank descriptor (0, 0, 0) for a
// code or k outside the tables, so a stored code never indexes past them.
const cParamDesc& ShotFormationParam(int32_t nFormation, int32_t k);
const cParamDesc& ShotTrajectoryParam(int32_t nTrajectory, int32_t k);

class cEdShot : public cSerialRecord {
public:
    // Registered at g_nDataVersion, cleared, then the defaults of a new record.
    cEdShot();

    bool Read(FILE* f) override;
    bool Write(FILE* f) override;
    // A size below 1 becomes 1; an effect outside the loaded Effect list becomes 0.
    void Normalize() override;

    // Start offset of volley n: n x step + offset, negated while nFacing is 1 (right)
    // and the axis's mirror flag is set.
    double ShotOffsetX(int32_t n, int32_t nFacing) const;
    double ShotOffsetY(int32_t n, int32_t nFacing) const;

    int8_t m_byCount = 0;
    int8_t m_byFormation = 0;
    int16_t m_nFormationParam[3] = {};
    int8_t m_byCentreOn = 0;
    int8_t m_byDirection = 0;
    int8_t m_bAim = 0;
    int16_t m_nAngle = 0;
    int16_t m_nAngleStep = 0;
    int8_t m_bMirrorAngle = 1;
    int16_t m_nSpread = 0;
    int8_t m_bRotateFormation = 0;
    int8_t m_byClones = 0;
    int16_t m_nOffsetX = 0;
    int16_t m_nOffsetXStep = 0;
    int16_t m_nOffsetY = 0;
    int16_t m_nOffsetYStep = 0;
    int8_t m_bMirrorOffsetX = 1;
    int8_t m_bMirrorOffsetY = 0;
    int16_t m_nGraphic = 0;
    int8_t m_byZ = 0;
    int8_t m_bHidden = 0;
    int8_t m_bFirerSide = 1;
    int8_t m_bySide = 0;
    int8_t m_byShotFlagA = 0;
    int8_t m_bySize = 1;
    int8_t m_byShotFlagB = 0;
    int8_t m_byTrajectory = 0;  // swords: the SwordType record
    int16_t m_nTrajectoryParam[3] = {};
    int8_t m_bFollowScroll = 0;
    int16_t m_nSpeed = 0;
    int16_t m_nSpeedStep = 0;
    int8_t m_bAccelerate = 0;
    int16_t m_nAccel = 0;
    int16_t m_nAccelStep = 0;
    int8_t m_bRangeLimit = 0;
    int16_t m_nRange = 0;
    int16_t m_nRangeStep = 0;
    int8_t m_bStopAtRange = 0;
    int8_t m_bTimeLimit = 0;
    int16_t m_nLifetime = 0;
    int16_t m_nLifetimeStep = 0;
    int8_t m_bThroughBlocks = 0;
    int8_t m_bVanishOnHit = 0;
    int8_t m_bVanishOnHit2 = 0;
    int8_t m_bClash = 0;
    int8_t m_byClashValue = 0;
    int32_t m_nPower = 0;
    int16_t m_nShotValue = 0;
    int8_t m_byImpact = 0;
    int16_t m_nEffect = 0;
    int8_t m_byItemMode = 0;  // 0 none, 1 common palette, 2 stage palette
    int16_t m_nItem = 0;
    int8_t m_byBlockMode = 0;
    int8_t m_bySummonPalette = 0;  // 0 common palette, 1 stage palette
    int16_t m_nSummonIndex = 0;
    int8_t m_bySummonSide = 0;
    int8_t m_byShotFlagE = 0;
    int8_t m_byShotFlagF = 0;
    int8_t m_byShotFlagG = 0;
    int8_t m_bReverseFacing = 0;

protected:
    void RegisterFields(int32_t nVersion) override;

private:
    void SetDefaults();
};
