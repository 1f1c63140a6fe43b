// objects/hero.h
// The character the player controls. It keeps every character behaviour and adds:
// its sizes and hit boxes from the stage settings (with an item pick-up box of its
// own), the camera that follows it, its own motion steps (speed-factor and conveyor
// foot blocks, the speed limit, a jump whose height follows the held button or the
// inertia speed), item command lists run on it with their parameter-change queue,
// the objects it touches, a pick-up pop-up, hit-box displays and a sight mask.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "content/command_def.h"
#include "graphics/surface.h"
#include "objects/chara.h"

class cGameObject;

// The on-screen display of one of the hero's boxes.
struct cHitBoxView {
    int32_t nKind = 0;   // 0 collision size, 1 box A, 2 pick-up box, 3 box B
    int32_t nMode = 0;   // 0 hidden, 1 filled, 2 outline
    int32_t nColor = 0;  // palette index of the first of four shades
    int32_t nX = 0, nY = 0;
    int32_t nWidth = 0, nHeight = 0;
    int32_t nCycle = 0;  // 0..31, advanced at every draw
};

// Palette indices of the eight guide colour choices, each the first of four shades.
constexpr int32_t kHitBoxViewColours[8] = {208, 212, 216, 220, 224, 228, 232, 236};

class cHero : public cChara {
public:
    cHero() = default;
    cHero(const cHero& src);
    cHero& operator=(const cHero& src);
    ~cHero() override = default;

    // x, y: the centre of the placement cell in stage dots.
    void InitFromPlacement(int32_t nId, cCharaDef* lpDef, double x, double y);
    void GetSizeOffsets(int* offX, int* offY, int* w, int* h) const;
    void SetSizeMode(int nMode, int bScale);
    void BuildHitBoxViews();

    void ScaleHitBoxes(int nScale) override;
    void UpdateHitRectX() override;
    void UpdateHitRectY() override;
    int ConfineX() override;
    int ConfineY() override;
    void UpdateScreenRect();
    int StepX() override;
    int StepY() override;
    int RunFlows(int bDeathOnly) override;
    void DoJump(cCommandInstance* lpInstance) override;

    void LatchState() { m_nPrevFootCell = m_nFootCell; }
    void RememberFacing() { m_nPrevDir = m_nDir; }
    // The items the hero touches, by object id.
    int IsNotTouching(int32_t nId) const;
    void ForgetTouching(int32_t nId);

    // Runs an item's command list on the hero: 0, 1 (stage cleared) or 2 (the hero died).
    int RunCommands(std::vector<cCommandDef>& commands);
    void ShowPickupPopup(int nPicture, int16_t x, int16_t y);

    void Draw(DDSURFACEDATA* lpDst, int bNoAdvance);
    void DrawSightMask(DDSURFACEDATA* lpDst);

    cInputState* m_lpInput = nullptr;
    int32_t m_nJumpHold = 0;
    int32_t m_bJumpArmed = 0;
    int32_t m_bNoJumpBlock = 0;
    double m_dSlideBase = 0;
    int32_t m_bJumpDone = 0;
    int32_t m_nPrevDir = 0;
    std::list<int32_t> m_lTouching;
    int32_t m_nFootKind = 0;
    double m_dFootValue = 0;
    int32_t m_nFootTimer = 0;
    int32_t m_bBlockItemLatch = 0;
    int32_t m_nItemWait = 0;  // steps before a block's item applies again
    // Logic steps to the top of a spring block's jump (JumpRiseSteps of its speed).
    int32_t m_nRiseFrames = 0;
    // The hero's own falling flag, set with m_bAirborne after eight frames without a
    // floor and cleared when it lands on a block or a carrier.
    int32_t m_bFalling = 0;
    cHitBox m_PickupBox;
    std::vector<cHitBoxView> m_vHitBoxView;
    std::vector<cCommandDef> m_vPendingFlowChange;
    std::list<std::vector<int32_t>> m_lParamChange;

private:
    void CopyHeroFields(const cHero& src);
};
