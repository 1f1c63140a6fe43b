// objects/stage_chara.h
// A computer-controlled character of the stage: a placement (or one of its clones) or
// a summoned character. Beyond the common character it sets itself up with the
// stage's sizes and hit boxes for placed characters, may carry an item whose icon
// blinks over its head, decides each logic step whether it takes part (its active
// range and start group), and has its own motion steps, flow run and jump.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/chara.h"
#include "objects/item_object.h"

class cStageChara : public cChara {
public:
    cStageChara() = default;
    cStageChara(const cStageChara& src) = default;
    cStageChara& operator=(const cStageChara& src) = default;

    void ScaleHitBoxes(int nScale) override;
    void UpdateHitRectX() override;
    void UpdateHitRectY() override;
    cItemObject* GetCarriedItem() override { return &m_Item; }
    int ConfineX() override { return ClampX(2); }
    int ConfineY() override { return ClampY(2); }
    // Result codes: those of the moves, with 4 for the stage's side edge (x) and 7 for
    // a fall out at the bottom, 8 for a floating character leaving at the top or the
    // bottom (y).
    int StepX() override;
    int StepY() override;
    // 1 when the character vanished or has no HP left.
    int RunFlows(int bDeathOnly) override;
    void DoJump(cCommandInstance* lpInstance) override;

    // x, y: the centre of the placement cell in stage dots; lpItem: the carried item,
    // already set up as carried, or null.
    void InitFromPlacement(int32_t nId, cCharaDef* lpDef, const cItemObject* lpItem, double x, double y,
                           int16_t nCloneValue);
    int PlaceAtBlock(int nCol, int nRow);
    int CheckRange(std::vector<uint8_t>& groupSwitches);
    int IsActive(std::vector<uint8_t>& groupSwitches);
    int Overlaps(double left, double top, double right, double bottom) const;
    void DrawCarriedItemIcon(DDSURFACEDATA* lpDst);

    int32_t m_bInRange = 0;
    int32_t m_bTakesPart = 0;
    cItemObject m_Item;
    int32_t m_nItemBlink = 0;
    int32_t m_bIgnoreRangeX = 0, m_bIgnoreRangeY = 0;
    int32_t m_bWoken = 0;
};
