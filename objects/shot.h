// objects/shot.h
// One shot or one sword on the stage. Both are one class: a shot flies by itself
// along its trajectory with its own speed, acceleration, range and lifetime; a sword
// is held beside its owner and steps through the frames of its sword type. A shot
// keeps its own copy of the parameters that fired it, so a later change to the
// command never reaches a shot in flight.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "content/ed_shot.h"
#include "graphics/surface.h"
#include "objects/game_object.h"
#include "objects/hit_rect.h"

class cChara;

// One object of a volley as the formation code or the sword command describes it.
struct cShotSpawn {
    int16_t nIndex = 0;       // the volley number: the new object's clone value
    double dSpeed = 0;        // dots per frame
    int32_t nAngle = 0;       // degrees: 0 left, 90 up, 180 right, 270 down
    int32_t nRange = 0;       // half blocks
    int32_t nLife = 0;        // tenths of a second
    double dVX = 0, dVY = 0;  // dots per frame
    int32_t nX = 0, nY = 0;   // start position in stage dots
    int32_t nBaseX = 0, nBaseY = 0;
    int32_t nStepX = 0, nStepY = 0;
    int32_t nRowStepX = 0, nRowStepY = 0;
    int32_t nWidth = 0, nHeight = 0;
    int32_t nOffsetX = 0, nOffsetY = 0;
    int32_t nDirCode = 0;
};

class cShot : public cGameObject {
public:
    cShot();
    cShot(const cShot&) = default;
    // A copy is never listed with the target; only the shot the firing code appended is.
    cShot& operator=(const cShot&) = delete;
    // Leaves the list of shots aiming at its target.
    ~cShot() override;

    void ScaleHitBoxes(int nScale) override;
    void ShiftForScale(int nNew, int nOld) override;
    void UpdateHitRectX() override;
    void UpdateHitRectY() override;

    // Sets the shot (kind 11) or sword (kind 12) up from the command's parameters, whose
    // size 0 becomes 1. 0 for a sword type without frames: nothing to swing, and the
    // caller fires nothing.
    int InitFromCommand(int32_t nSerial, cChara* lpOwner, int nKind, cEdShot* lpShot,
                        const cShotSpawn* lpSpawn);
    // The acceleration m_dAccel along (vx, vy), in per-step units.
    void SplitAccel(double* ax, double* ay, double vx, double vy) const;
    // One logic step; 1 when the shot or sword ends.
    int Update();
    int MoveX();
    int MoveY();
    // Keeps the shot inside the stage horizontally: 3 at an edge, else 0.
    int ClampXToStage();
    // 1 when a block that stops the shot lies under it.
    int HitsBlock() const;
    void Draw(DDSURFACEDATA* lpDst, int bNoAdvance);

    // Trajectories (objects/trajectories.cpp), run by Update through TrajectoryHandlers.
    void TrajAimHero();
    void TrajAimNearest();
    void TrajAimTarget();
    void TrajHomeHero();
    void TrajHomeNearest();
    void TrajHomeTarget();
    void TrajWave();
    void TrajFall();
    void HomeOn(const cGameObject* lpTarget);
    // One logic step of a sword (objects/sword.cpp); 1 when it ends.
    int UpdateSword();

    // Whether this shot already hit the character, and the record of a hit. The list
    // holds object ids, so a character erased meanwhile leaves nothing dangling.
    bool HasHit(const cChara& chara) const;
    void AddHit(const cChara& chara);

    int32_t m_nOwnerId = 0;
    int32_t m_bIsShot = 0;  // 1 shot, 0 sword
    int32_t m_nRangeSteps = 0;
    int32_t m_nLifeSteps = 0;
    int32_t m_nTrajTimer = 0;  // a sword: steps in its current frame
    int32_t m_nSwordFrame = 0;
    double m_dAccel = 0;
    double m_dTrajSpeed = 0;
    double m_dBaseVX = 0, m_dBaseVY = 0;
    int32_t m_bAccel = 0;
    int32_t m_nChangeStep = 0;
    int32_t m_nHomingEndStep = 0;
    int32_t m_bTrajDone = 0;
    double m_dWavePhase = 0;
    double m_dWaveSin = 0, m_dWaveCos = 0;
    cHitBox m_HitBox;
    std::list<int32_t> m_lHit;  // m_nId of the characters hit
    cEdShot m_Shot;
    cChara* m_lpTarget = nullptr;

private:
    // The start of the aiming and homing trajectories: the volley's speed per step.
    void StartTrajectory();
    // A distance in half blocks at the trajectory speed, in logic steps.
    int32_t StepsForDistance(int32_t nHalfBlocks) const;
    // The solved velocity toward the target's screen centre at the trajectory speed.
    void AimAt(double* vx, double* vy, const cGameObject* lpTarget) const;
    void AimOnce(const cGameObject* lpTarget);
    // What the aiming and homing kinds steer at: the hero, the nearest character of
    // hit group nGroup, or the living target.
    enum eAimObject { AIM_HERO, AIM_NEAREST, AIM_TARGET };
    const cGameObject* FindAimObject(int nWhom, int32_t nGroup) const;
    void AimTrajectory(int nWhom);
    void HomeTrajectory(int nWhom);
    // The scroll-riding speeds of step 2 of Update; bKeepHeld keeps the speed of an
    // axis held at a limit instead of clearing it.
    void RideScroll(bool bKeepHeld);
};

// The trajectory handlers by kind; kind 0 flies straight.
using TrajectoryHandler = void (cShot::*)();
constexpr int kTrajectoryCount = 10;
extern const TrajectoryHandler TrajectoryHandlers[kTrajectoryCount];

// Appends a copy of the shot to the scene's shot list and a pointer to the copy to
// its group list; a group outside the lists is reported and the copy goes into group
// 0. Gives the copy.
cShot* AppendShot(std::list<cShot>& shots, const cShot& shot);

// The sword pictures of the play scene: four surfaces per sword type (left and right,
// then the second copy of each that stretched blits use).
extern std::vector<DDSURFACEDATA> g_SwordSurfaces;
