// content/ed_move.h
// The parameters of the movement commands and of the warp: one flat record whose
// fields serve every movement kind (each kind reads its own subset), with the values
// the movements derive from it when a command starts.
#pragma once

#include <cstdint>
#include <cstdio>

#include "content/serial_record.h"

// Direction codes of movements and shot firing, relative ones resolved against the
// character's facing.
enum : int8_t {
    kDirCodeForward = 0,
    kDirCodeBack = 1,
    kDirCodeLeft = 2,
    kDirCodeRight = 3,
    kDirCodeForwardY = 4,
    kDirCodeBackY = 5,
    kDirCodeUp = 6,
    kDirCodeDown = 7,
    kDirCodeUpLeft = 8,
    kDirCodeDownLeft = 9,
    kDirCodeUpRight = 10,
    kDirCodeDownRight = 11,
    kDirCodeInput = 12,  // the direction held on the player's controls
};

class cEdMove : public cSerialRecord {
public:
    // Registered at g_nDataVersion, cleared, then the defaults of a new record.
    cEdMove();

    bool Read(FILE* f) override;
    bool Write(FILE* f) override;

    // Target offset in dots (blocks x 32 + dots), negated while nFacing is 1 (right)
    // and the axis's mirror flag is set. Callers pass the facing their kind mirrors by.
    int32_t TargetOffsetX(int32_t nFacing) const;
    int32_t TargetOffsetY(int32_t nFacing) const;
    // Angle + clone x step, 360 - that when bPlacedRight and m_bMirrorAngle, then
    // reduced below 360 (negative angles stay as they are).
    int32_t Angle(int32_t nClone, bool bPlacedRight) const;
    // Distance + clone x step, in dots (x 16 unless the unit is dots).
    int32_t DistanceDots(int32_t nClone) const;
    // (speed + clone x step) x 0.1 dots per frame.
    double Speed(int32_t nClone) const;
    // The limit of an inertial movement, dots per frame.
    double MaxSpeed() const;
    // The circle's radius: clamp(radius + clone x step, 0, 20) half blocks, in dots.
    int32_t CircleRadiusDots(int32_t nClone) const;

    int8_t m_bySpec = 0;
    int8_t m_byDirection = 0;
    int16_t m_nAngle = 0;
    int16_t m_nAngleInc = 0;
    int8_t m_bMirrorAngle = 1;
    int8_t m_bUseX = 1;
    int8_t m_bUseY = 1;
    int16_t m_nTargetCol = 0;
    int16_t m_nTargetRow = 0;
    int16_t m_nTargetDotX = 0;
    int16_t m_nTargetDotY = 0;
    int8_t m_byCoordKind = 0;
    int8_t m_bTimeToTarget = 1;
    int8_t m_bFixX = 0;
    int8_t m_bFixY = 0;
    int8_t m_bMirrorX = 1;
    int8_t m_bMirrorY = 0;
    int8_t m_bFollowTurn = 1;
    int8_t m_bSnapToTarget = 0;
    int8_t m_bKeepFacing = 0;
    int8_t m_bySpeedMode = 0;
    int16_t m_nSpeed = 10;
    int16_t m_nSpeedInc = 0;
    int16_t m_nDistance = 0;
    int16_t m_nDistanceInc = 0;
    int8_t m_byDistanceUnit = 0;
    int16_t m_nRadius = 0;
    int16_t m_nRadiusInc = 0;
    int8_t m_bInertia = 0;
    int16_t m_nMaxSpeed = 0;
    double m_dTurnAccel = 1.0;
    int8_t m_bNoMoveAnime = 0;

protected:
    void RegisterFields(int32_t nVersion) override;

private:
    void SetDefaults();
};

// The direction code of a controller direction index (0 none, 1-8 left, right, up,
// down, up-left, down-left, up-right, down-right): none faces the way the character
// faces (nFacing 1 = right); any other index counts as none.
int8_t InputDirectionCode(int32_t nInput, int32_t nFacing);
