// objects/item_object.h
// An item lying on the stage: a pick-up whose effect is its command list, run on the
// hero that takes it. It keeps its own copy of its definition, floats, never rides
// the scroll, takes the stage's item size as its collision size and blinks between
// two frames.
#pragma once

#include <cstdint>

#include "content/item_def.h"
#include "graphics/surface.h"
#include "objects/game_object.h"

class cItemObject : public cGameObject {
public:
    cItemObject() = default;
    cItemObject(const cItemObject& src) = default;
    cItemObject& operator=(const cItemObject& src) {
        Assign(src);
        return *this;
    }

    void ScaleHitBoxes(int) override {}
    void ShiftForScale(int nNew, int nOld) override;

    // Sets the item up from its definition (a scale of 0 in it becomes 1). bActiveNow
    // marks an item carried by a stage character: it is active at once and not scaled.
    void InitFromPlacement(int32_t nId, cItemDef* lpDef, int bActiveNow);
    // Puts the item on a block cell of the running stage; the vertical clamp's result.
    int PlaceAtBlock(int nCol, int nRow);
    // Its cell (stretched when scaled) and, when asked, its mark at the screen rectangle.
    void Draw(DDSURFACEDATA* lpDst, int bNoAdvance);
    void Assign(const cItemObject& src);

    cItemDef m_Def;
    int32_t m_bCarried = 0;
};
