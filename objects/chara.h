// objects/chara.h
// The base of every character (stage characters, the hero, block-like characters):
// its own copy of its definition with the flows, the running flows with their lock
// letters, statuses, variables, hit timers, attached effects and two hit boxes. The
// kinds override the motion operations from GetCarriedItem to DoJump.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "content/chara_def.h"
#include "objects/attached_effect.h"
#include "objects/flow.h"
#include "objects/game_object.h"
#include "objects/hit_rect.h"
#include "objects/play_services.h"

class cBlockDef;
class cConditionDef;
struct DDSURFACEDATA;
class cShot;
class cItemObject;
class cInputState;
class cEdMove;
struct cDrawParams;
struct DDSURFACEDATA;

constexpr int kLockLetters = 27;  // entry 0 stays clear
constexpr int kCharaVars = 9;

// One attacker's own hit interval, kept by its object id: a new object at a freed
// attacker's address is never held off by it.
struct HITBY {
    int32_t nAttackerId = 0;
    int32_t nTimer = 0;
};

// The fields a character adds to the object, kept apart so that copies take them as
// one and then mend what must not be shared (registrations, flow pointers).
struct cCharaState {
    cChara* m_lpTarget = nullptr;
    std::vector<cChara*> m_vTargetedBy;
    std::vector<cShot*> m_vShots;
    cCharaDef m_Def;
    int32_t m_nFlowSerial = 0;
    std::vector<cFlow> m_vFlow;
    std::vector<uint8_t> m_vLetterLock;
    std::vector<uint8_t> m_vLetterRelease;
    std::vector<uint8_t> m_vLetterLockNow;
    int32_t m_bLetterRelease = 0;
    int32_t m_bRemovePending = 0;
    double m_dHomeX = 0, m_dHomeY = 0;
    int32_t m_bMoveAnime = 0;
    double m_dImpactX = 0, m_dImpactY = 0;
    int32_t m_bImpacted = 0;
    double m_dAppliedImpactY = 0;
    int32_t m_bMoveDisabled = 0;
    int32_t m_nLastWallSide = 0;
    int32_t m_bAirborne = 0;
    int32_t m_bJumpLift = 0, m_bJumping = 0;
    int32_t m_bCeilingHit = 0;
    int32_t m_nAirSteps = 0;
    const cBlockDef* m_lpFootBlock = nullptr;
    int32_t m_nFootCell = 0, m_nPrevFootCell = 0;
    int32_t m_nCrushGrace = 0;
    // Block-edge sampling: the steps (plus one) between samples along a horizontal and
    // a vertical edge, and the samples beyond the first (negative: no side tests).
    int32_t m_nSampleStepX = 0, m_nSampleStepY = 0;
    int8_t m_chExtraSamples = 0;
    int32_t m_bPinX = 0, m_bPinY = 0, m_nPinX = 0, m_nPinY = 0;
    int32_t m_bDying = 0;
    int32_t m_nDeathWait = 0;
    int32_t LRUD[4] = {};
    int32_t m_bCarrierPushed = 0;
    int32_t m_bRiding = 0;
    int32_t m_nCarrierId = 0;
    cHitRect m_rcCarrier;  // left is the carrier's x (m_dCarrierX)
    double m_rcPrev[4] = {};
    int32_t m_nHp = 0;
    cGaugeAnim m_HpGauge;
    int32_t m_nSp = 0;
    cGaugeAnim m_SpGauge;
    std::vector<int32_t> m_vVar;
    int32_t m_nHitCooldown = 0;
    std::list<HITBY> m_lstHitBy;
    std::list<cAttachedEffect> m_lstEffect;
    cCharaEffectInstance m_Effect;
    int32_t m_bVanish = 0;
    int32_t m_nZoom = 0;
    int32_t m_bHideNow = 0;
    cHitBox m_HitBox;
    cHitBox m_AttackBox;
};

// Where the per-step flow runs of the kinds differ (cChara::RunFlowFrames).
struct cFlowRunRules {
    // Under the project's scroll-sync setting a floating hero rides the scroll on both
    // axes; a grounded hero and every stage character stand still under it.
    bool bRideScrollUnderSync;
    // A stage character that one of its flows made vanish ends the run at once; the
    // hero's run does not look at the vanish flag.
    bool bEndOnVanish;
};

class cChara : public cGameObject, public cCharaState {
public:
    cChara();
    // A copy registers itself with its target and points its flows at its own
    // definition; it never shares the source's registrations.
    cChara(const cChara& src);
    cChara& operator=(const cChara& src);
    // Leaves its target's list, clears the targets that name it and the scene's words.
    ~cChara() override;

    void ShiftForScale(int nNew, int nOld) override;
    void AlignCentre(int cx, int cy) override;
    void WarpCentre(int cx, int cy, cCommandInstance* lpInstance) override;
    void AlignCentreX(int cx) override;
    void WarpCentreX(int cx, cCommandInstance* lpInstance) override;
    void AlignCentreY(int cy) override;
    void WarpCentreY(int cy, cCommandInstance* lpInstance) override;

    // Copies the object and every character field deeply, keeping m_bMoveDisabled.
    virtual void Assign(const cChara& src);
    virtual cItemObject* GetCarriedItem() { return nullptr; }
    virtual int ConfineX() { return 0; }
    virtual int ConfineY() { return 0; }
    virtual int StepX() { return 0; }
    virtual int StepY() { return 0; }
    virtual int RunFlows(int bDeathOnly) { return 0; }
    virtual void DoJump(cCommandInstance* lpInstance) {}

    void SetHitBox(int bFoot, int32_t w, int32_t h);
    void InitFromDef(const cCharaDef* lpDef, double x, double y, int16_t nCloneValue);
    void SetAnimeSet(int32_t nIndex, int bForce);

    // Flows (objects/chara_flows.cpp).
    int SetFlows(std::vector<cFlowDef>& defs, int bInsert, int nIndex);
    void RelinkFlows();
    void RemoveFlow(int nIndex);
    int RemoveFlowGroup(int nId);
    void ResetFlowFrameFlags();
    void StartFlowAnimations();
    // The end of a kind's flow run: the flows whose removal was requested go, and the
    // lock letters whose release was requested are unlocked.
    void RemoveRequestedFlows();
    void ReleaseRequestedLetters();
    // The per-step flow run the kinds' RunFlows share (objects/chara_flow_step.cpp).
    // RunFlowFrames makes the character the scene's actor, starts the step from rest
    // (or the scroll's speed), starts the timed animations and runs every running flow
    // once (only the death flows with bDeathOnly). 1 when the run ended early: the
    // character vanished or lost its HP in a flow that is not a death flow; the actor
    // then stays set and the kind returns 1 without finishing. Otherwise 0, with the
    // scene's actor, flow and instance cleared.
    int RunFlowFrames(int bDeathOnly, const cFlowRunRules& rules);
    // The requested removals and letter releases, then the standing or flying motion
    // when nothing moved the character in this step.
    void FinishFlowRun();
    void RemoveAttachedEffects(int32_t nSerial);

    // Motion (objects/motion.cpp): jumps, the per-step physics, impacts, placement.
    double JumpSpeedForDots(double h) const;
    double JumpSpeedForHeight(signed char nHalfBlocks) const;
    // Logic steps to the top of a jump of start speed v, plus a frame (JumpRiseFrames
    // elsewhere).
    int JumpRiseSteps(double v) const;
    int JumpTimeTenths(signed char nHalfBlocks) const;
    void ClearLRUD();
    void SavePrevPosition();
    void RestorePrevPosition();
    void ApplyGravity();
    int IsSupported() const;
    void LandOnFloor();
    void HitCeiling();
    void StopVerticalMotion(int bPushed);
    void DecayImpactX();
    void DecayImpactY();
    void ApplyImpact(signed char nStrength, double dx, double dy);
    void ApplyImpactFromChara(const cChara* lpAttacker);
    void ApplyImpactFromShot(const cShot* lpShot);
    void ApplyImpactToSpeedY();
    void PlaceAtBlock(int nCol, int nRow);
    void PlaceAtColumn(int nCol);
    void PlaceAtRow(int nRow);
    void CopyFlows(const std::vector<cFlow>& src);

    // Status (objects/chara_status.cpp): HP and SP with their gauges, the post-hit
    // guard, damage, defeat and the attached effects.
    int AddHp(int32_t nDelta, int bForce, int bGauge);
    int AddSp(int32_t nDelta, int bGauge);
    void StartHpGauge(int32_t nDelta);
    void StartSpGauge(int32_t nDelta);
    void StartHitCooldown();
    void AddHitCooldown(int32_t nAttackerId);
    void TickHitCooldown();
    bool IsHitCooldown() const;
    bool IsHitBlockedBy(int32_t nAttackerId) const;
    int TakeDamageFromChara(cChara* lpAttacker);
    int TakeDamageFromShot(cShot* lpShot);
    int Defeat();
    void PauseAttachedEffects(int32_t nSerial);
    void ResumeAttachedEffects(int32_t nSerial);
    int32_t UpdateAttachedEffects(int bNoStep);

    // Movement (objects/move_directions.cpp): what a movement command computes for one
    // logic step and how it is added to the speeds or accelerations.
    void MoveStartAngle(cCommandInstance* lpInstance) const;
    void MoveTargetOffset(cCommandInstance* lpInstance) const;
    int ResolveMoveDirection(int nCode, int bStoredInput, int bVertical) const;
    void DirectionVelocity(double* dx, double* dy, int* lpTurn, double speed, int nCode) const;
    void AngleVelocity(double* dx, double* dy, int* lpTurn, double speed, int nCode, int16_t nAngle) const;
    void TargetPointVelocity(double* dx, double* dy, int* lpTurn, double speed, int tx, int ty,
                             const cEdMove* lpMove, int32_t* lpRemain) const;
    void AimByMode(cCommandInstance* lpInstance, const cEdMove* lpMove, const cGameObject* lpTarget,
                   double tx, double ty);
    void ApplyMove(double dx, double dy, int nTurn, cCommandInstance* lpInstance, const cEdMove* lpMove,
                   int bForceTurn);
    // (objects/move_commands.cpp)
    void GroundTurnVelocity(double* dx, double* dy, int* lpTurn, const cCommandInstance* lpInstance);
    void EdgeAvoidVelocity(double* dx, double* dy, const cCommandInstance* lpInstance) const;

    // Drawing (objects/chara_draw.cpp): the cell of the current pattern through the
    // draw mode of the running character effect, the mark and the two gauges.
    void Draw(DDSURFACEDATA* lpDst, int bNoAdvance);
    // 1 when the death display has finished.
    int DrawDeath(DDSURFACEDATA* lpDst, int bNoAdvance);
    // Advances the running effect without drawing; the draw mode's result.
    int StepEffectNoDraw(int bNoAdvance);
    // The pattern to draw; sets the params' draw state.
    int32_t GetDrawPattern(cDrawParams* lpParams) const;
    void DrawHpGauge(DDSURFACEDATA* lpDst);
    void DrawSpGauge(DDSURFACEDATA* lpDst);
    void DrawGauge(DDSURFACEDATA* lpDst, cGaugeAnim& gauge, int bSp);
    // The current cell copied unkeyed to (0, 0) of a work surface at the character's
    // size: stretched or plain with the draw state, or from the first surface with it.
    void DrawFrameToWork(DDSURFACEDATA* lpWork, const cDrawParams* lpParams) const;
    void DrawFrameToWorkState(DDSURFACEDATA* lpWork, const cDrawParams* lpParams) const;

    // Triggers and key conditions (objects/chara_triggers.cpp).
    void FireTrigger(int nTrigger);
    int KeyConditionsHold(cFlow& flow);
    // The character command of the instance through CharaCommandHandlers.
    int ExecuteCommand(cCommandInstance* lpInstance);

    // Start conditions of kinds 5-7 and the display of a distance area
    // (objects/conditions.cpp); 1 when an area was drawn.
    bool TestStatusCondition2(const cConditionDef& cond);
    bool TestStatusCondition3(const cConditionDef& cond);
    bool TestDistanceCondition(const cConditionDef& cond);
    int DrawConditionArea(DDSURFACEDATA* dst, const cConditionDef& cond, int32_t blink);

private:
    // Joins the target's m_vTargetedBy unless already there.
    void RegisterWithTarget();
    void Unregister();
};

// The hero or stage character of that object id, or null (none without a stage).
cChara* FindCharaById(int32_t nId);

// Expands the loop commands of a command list in place; false (the list unchanged
// from that loop on, and the out-of-memory box shown) when an expansion would pass
// kMaxExpandedCommands.
bool ExpandRepeats(std::vector<cCommandDef>& commands);
constexpr size_t kMaxExpandedCommands = 65536;

// The input state of a controlling player: nPlayer's for a player character
// (side 0), player 1's otherwise.
cInputState* ControllingInput(const cGameObject& object);
