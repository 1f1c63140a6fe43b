// content/ed_move.cpp
#include "content/ed_move.h"

#include <algorithm>

// Holds the stored parameters of a movement and turns them into offsets, angles, distances and
// speeds. The results are computed on each call and the record stays unchanged. Where a clone
// number is taken, the matching increment is added that many times, so clone 0 gets the plain
// value. Read also resets fields that older files lack.
cEdMove::cEdMove() {
    Register(g_nDataVersion);
    Clear();
    SetDefaults();
}

// Sets only the fields whose default is not zero. The constructor calls Clear first for the rest;
// on a used record the other fields would keep their values.
void cEdMove::SetDefaults() {
    m_bMirrorAngle = 1;
    m_bUseX = 1;
    m_bUseY = 1;
    m_bTimeToTarget = 1;
    m_bMirrorX = 1;
    m_bFollowTurn = 1;
    m_nSpeed = 10;
    m_dTurnAccel = 1.0;
}

// The version limits 158, 159 and 162 are repeated in Read, which gives the absent fields their
// old meaning; change both together.
void cEdMove::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddByte(&m_bySpec, 1, "m_bySpec");
    AddByte(&m_byDirection, 1, "m_byDirection");
    AddWord(&m_nAngle, 1, "m_nAngle");
    AddWord(&m_nAngleInc, 1, "m_nAngleInc");
    if (nVersion >= 158) AddByte(&m_bMirrorAngle, 1, "m_bMirrorAngle");
    AddByte(&m_bUseX, 1, "m_bUseX");
    AddByte(&m_bUseY, 1, "m_bUseY");
    AddWord(&m_nTargetCol, 1, "m_nTargetCol");
    AddWord(&m_nTargetRow, 1, "m_nTargetRow");
    AddWord(&m_nTargetDotX, 1, "m_nTargetDotX");
    AddWord(&m_nTargetDotY, 1, "m_nTargetDotY");
    AddByte(&m_byCoordKind, 1, "m_byCoordKind");
    AddByte(&m_bTimeToTarget, 1, "m_bTimeToTarget");
    AddByte(&m_bFixX, 1, "m_bFixX");
    AddByte(&m_bFixY, 1, "m_bFixY");
    AddByte(&m_bMirrorX, 1, "m_bMirrorX");
    AddByte(&m_bMirrorY, 1, "m_bMirrorY");
    AddByte(&m_bFollowTurn, 1, "m_bFollowTurn");
    AddByte(&m_bSnapToTarget, 1, "m_bSnapToTarget");
    if (nVersion >= 162) AddByte(&m_bKeepFacing, 1, "m_bKeepFacing");
    AddByte(&m_bySpeedMode, 1, "m_bySpeedMode");
    AddWord(&m_nSpeed, 1, "m_nSpeed");
    AddWord(&m_nSpeedInc, 1, "m_nSpeedInc");
    AddWord(&m_nDistance, 1, "m_nDistance");
    AddWord(&m_nDistanceInc, 1, "m_nDistanceInc");
    if (nVersion >= 159) AddByte(&m_byDistanceUnit, 1, "m_byDistanceUnit");
    AddWord(&m_nRadius, 1, "m_nRadius");
    AddWord(&m_nRadiusInc, 1, "m_nRadiusInc");
    AddByte(&m_bInertia, 1, "m_bInertia");
    AddWord(&m_nMaxSpeed, 1, "m_nMaxSpeed");
    AddDouble(&m_dTurnAccel, 1, "m_dTurnAccel");
    if (nVersion >= 162) AddByte(&m_bNoMoveAnime, 1, "m_bNoMoveAnime");
}

bool cEdMove::Read(FILE* f) {
    if (!cSerialRecord::Read(f)) return false;
    // A record read from a command image starts with the defaults of a new record,
    // so the fields an old file lacks are set to what those versions meant.
    const int32_t v = g_nFileVersion;
    if (v < DATA_VERSION) {
        // The default is 1, so without this reset angles from old files would start to be
        // mirrored. A version 157 file takes all three steps, a version 160 file only the last.
        if (v < 158) m_bMirrorAngle = 0;
        if (v < 159) m_byDistanceUnit = 0;
        if (v < 162) {
            m_bKeepFacing = 0;
            m_bNoMoveAnime = 0;
        }
    }
    return true;
}

bool cEdMove::Write(FILE* f) {
    return cSerialRecord::Write(f);
}

int32_t cEdMove::TargetOffsetX(int32_t nFacing) const {
    // Column 2 with 5 dots gives 69, or -69 when facing is 1 and mirroring is on.
    int32_t x = m_nTargetCol * 32 + m_nTargetDotX;
    return (nFacing == 1 && m_bMirrorX) ? -x : x;
}

int32_t cEdMove::TargetOffsetY(int32_t nFacing) const {
    int32_t y = m_nTargetRow * 32 + m_nTargetDotY;
    return (nFacing == 1 && m_bMirrorY) ? -y : y;
}

int32_t cEdMove::Angle(int32_t nClone, bool bPlacedRight) const {
    int32_t a = m_nAngle + nClone * m_nAngleInc;
    // Mirroring comes before the wrap because angle 0 becomes 360 here and must end as 0 again; 30
    // becomes 330.
    if (bPlacedRight && m_bMirrorAngle) a = 360 - a;
    // Subtracting 360 while the angle is 360 or more ends at a % 360 for these values.
    if (a >= 360) a %= 360;
    return a;
}

int32_t cEdMove::DistanceDots(int32_t nClone) const {
    int32_t d = m_nDistance + nClone * m_nDistanceInc;
    // Unit 1 counts dots, any other value steps of 16 dots: distance 3 with increment 1 gives
    // clone 2 a value of 5, so 5 or 80 dots.
    return m_byDistanceUnit == 1 ? d : d * 16;
}

double cEdMove::Speed(int32_t nClone) const {
    // Speeds are stored in tenths: the default 10 means 1.0.
    return (m_nSpeed + nClone * m_nSpeedInc) * 0.1;
}

double cEdMove::MaxSpeed() const {
    return m_nMaxSpeed * 0.1;
}

int32_t cEdMove::CircleRadiusDots(int32_t nClone) const {
    // The limit applies before scaling, so the result stays within 0 to 320 dots. Radius 18 with
    // increment 2 gives clone 3 a value of 24, cut to 20.
    return std::clamp(m_nRadius + nClone * m_nRadiusInc, 0, 20) * 16;
}

int8_t InputDirectionCode(int32_t nInput, int32_t nFacing) {
    // Entry 0 only fills the place; the range test below keeps input 0 from reaching it.
    static const int8_t kCodes[9] = {kDirCodeLeft,     kDirCodeLeft,    kDirCodeRight,
                                     kDirCodeUp,       kDirCodeDown,    kDirCodeUpLeft,
                                     kDirCodeDownLeft, kDirCodeUpRight, kDirCodeDownRight};
    // Input outside 1 to 8 falls back on the facing, where 1 is right and anything else left.
    if (nInput < 1 || nInput > 8) return nFacing == 1 ? kDirCodeRight : kDirCodeLeft;
    return kCodes[nInput];
}
