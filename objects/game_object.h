// objects/game_object.h
// The root of every runtime object of a stage: identity, facing, graphic and
// animation, the collision rectangle in stage dots, speeds, sizes at the current and
// at scale 1, and the rectangle on the 640x480 view; with the geometry every object
// shares (clamping, stage-to-screen mapping, block corners, movement support, aiming).
// Everything runs on the game thread inside the play scene's logic steps.
#pragma once

#include <cstdint>

#include "objects/anim_sequencer.h"

class cCommandInstance;
class cStageSubRecord;

// Clamp results of ClampX (mode 2): 1 outside the current range, 2 outside the full
// scroll range, 3 at the stage edge. ClampY gives 1 / 2 / 3 above and 4 / 5 / 6 below.
class cGameObject {
public:
    cGameObject();
    virtual ~cGameObject() = default;
    cGameObject(const cGameObject&) = default;
    cGameObject& operator=(const cGameObject&) = default;

    // The virtual operations in their fixed order; the root's scale and centring
    // operations do nothing.
    virtual void CopyFrom(const cGameObject& src);
    virtual void SetScale(int nNew, int nOld);
    virtual void ScaleHitBoxes(int nScale) {}
    virtual void ShiftForScale(int nNew, int nOld) {}
    virtual void UpdateHitRectX() {}
    virtual void UpdateHitRectY() {}
    virtual void AlignCentre(int cx, int cy) {}
    virtual void WarpCentre(int cx, int cy, cCommandInstance* lpInstance) {}
    virtual void AlignCentreX(int cx) {}
    virtual void WarpCentreX(int cx, cCommandInstance* lpInstance) {}
    virtual void AlignCentreY(int cy) {}
    virtual void WarpCentreY(int cy, cCommandInstance* lpInstance) {}

    // The set-up every kind calls from its own initialisation; the step table, when
    // given, is loaded and its start sequence selected.
    void SetGraphic(int32_t nId, int32_t nSide, int32_t nPlayer, int32_t nPassValue, int32_t nGraphic,
                    AnimSourceTable stepTable, int32_t nStartSequence, int32_t nCellOffX, int32_t nCellOffY,
                    int32_t nHitWidth, int32_t nHitHeight, int32_t nWidth, int32_t nHeight, int32_t nDir,
                    int32_t nGravityMode, int16_t nCloneValue, int32_t nIgnored);
    // Flying mode 0..3 of a definition to (m_bFloat, m_byGravityMode); others ignored.
    void SetGravityMode(int nMode);
    void KeepPlaceOnScale(int nNew, int nOld);
    void KeepCentreX(int nNew, int nOld);

    int ClampX(int nMode);
    int ClampY(int nMode);
    int MoveX(int nMode);
    int MoveY(int nMode);
    void ApplyGravity();
    void DecaySpeed(double* lpSpeed, bool bEnabled) const;
    int DirSign() const { return m_nDir != 0 ? 1 : -1; }

    void UpdateScreenRect();
    bool IsOnScreen() const;
    bool IsOnScreenAxes(int bIgnoreX, int bIgnoreY) const;
    bool IsInsideStage(int bWholeStage) const;
    bool IsOffScreenBy(const cStageSubRecord& rule) const;
    bool CornersHitBlock() const;

    // The centre on the view: left + width / 2, top + height / 2 of m_rcScreen.
    int32_t CentreX() const { return m_rcScreen[0] + (m_nWidth >> 1); }
    int32_t CentreY() const { return m_rcScreen[1] + (m_nHeight >> 1); }

    // Aiming (objects/game_object_aim.cpp).
    int SolveIntercept(double* vx, double* vy, int* lpDir, const cGameObject* lpTarget, double ox, double oy,
                       double tx, double ty, double speed, int bRelative, int bNoFlee,
                       int bStopWhenClose) const;
    int AimAtPoint(cCommandInstance* lpInstance, const cGameObject* lpTarget, double tx, double ty,
                   int bRelative, int bStopWhenClose);
    int SolveHorizontal(double* v, double* other, int* lpDir, const cGameObject* lpTarget, double ox,
                        double tx, double speed, int bRelative, int bStopWhenClose) const;
    int SolveVertical(double* v, double* other, int* lpDir, const cGameObject* lpTarget, double oy, double ty,
                      double speed, int bRelative, int bStopWhenClose) const;
    int AimHorizontally(cCommandInstance* lpInstance, const cGameObject* lpTarget, double tx, int bRelative,
                        int bStopWhenClose);
    int AimVertically(cCommandInstance* lpInstance, const cGameObject* lpTarget, double ty, int bRelative,
                      int bStopWhenClose);
    void CentreTowardOffset(double* x, double* y, const cCommandInstance* lpInstance) const;

    int32_t m_nId = 0;
    int32_t m_nLife = 0;
    int32_t m_nDir = 0;  // 0 left, 1 right
    int16_t m_nCloneValue = 0;
    int32_t m_nGraphic = 0;
    int32_t m_nGraphicAux = 0;
    cAnimSequencer m_Anim;
    int32_t m_rcScreen[4] = {};  // left, top, right, bottom (inclusive)
    int32_t m_nCellOffX = 0, m_nCellOffY = 0;
    int32_t m_nWidth = 0, m_nHeight = 0;
    int32_t m_nBaseOffsetX = 0, m_nBaseOffsetY = 0;
    int32_t m_nBaseWidth = 0, m_nBaseHeight = 0;
    int32_t m_nScaleAux = 0;
    int32_t m_nSide = 0;  // 0 player, 1 computer
    int32_t m_nPlayer = 0;
    int32_t m_nPassValue = 0;
    double m_dX = 0, m_dY = 0;
    double m_dRight = 0, m_dBottom = 0;
    int32_t m_nCol = 0, m_nRow = 0, m_nColRight = 0, m_nRowBottom = 0;
    double m_dSpeedX = 0, m_dSpeedY = 0;
    double m_dAccelX = 0, m_dAccelY = 0;
    double m_dBrake = 0;
    int32_t m_nMoveState[4] = {};  // the last two are the brake enables of x and y
    int32_t m_bFollowScroll = 0;
    int32_t m_nHitWidth = 0, m_nHitHeight = 0;
    int32_t m_nBaseHitWidth = 0, m_nBaseHitHeight = 0;
    int32_t m_bFloat = 0;
    uint8_t m_byGravityMode = 0;  // 0 passes blocks, 1 stopped by them, 2 killed by them
    int32_t m_bActive = 0;
    int32_t m_bOnScreen = 0;
    uint8_t m_byFlag = 0;
};

// Named views of the brake enables in m_nMoveState.
constexpr int kBrakeX = 2;
constexpr int kBrakeY = 3;

// Movement support, with n the stage's logic steps per frame.
void SpeedForDistance(double* vx, double* vy, signed char s, double dx, double dy);
double WaveOffsetX(double amplitude, double period, double* lpPhase, double step, double shift);
double WaveOffsetY(double amplitude, double period, double* lpPhase, double step, double shift);
double PerSecondToPerStep(double v);

// The span of a distance condition and its overlap test.
void ConditionSpan(int32_t* lo, int32_t* hi, int32_t a, int32_t size, int32_t back, int32_t front,
                   int32_t bWhole);
bool SpanOverlaps(int32_t a, int32_t size, int32_t otherLo, int32_t otherHi, int32_t inset, int32_t back,
                  int32_t front, int32_t bWhole, int32_t bFoot, const cGameObject& object);

// A slot of the system surface table or the one 18 places on (the plain copy).
int SelectSpriteSlot(int nSlot, int bSecond);
// A random integer in [a, b] (the bounds swapped when b < a) from the program's
// generator: a + Rand() % (b - a + 1).
int32_t RandRange(int32_t a, int32_t b);
