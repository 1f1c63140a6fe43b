// objects/graphic_ref.h
// Graphic references (kind, graphic number, frame) turned into sheet surfaces and a
// source cell: blocks, characters, items, shots and the character-exclusive bitmaps,
// with the stretched-video and plain copies the two back ends choose between.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/surface.h"

class cGameObject;

// The draw source of one draw of a character or item graphic. The drawing writes the
// state fields; ResolveGraphicRef fills the rest.
struct cDrawParams {
    DDSURFACEDATA* lpSurfA = nullptr;
    DDSURFACEDATA* lpSurfB = nullptr;
    DDSURFACEDATA* lpMirrorA = nullptr;
    DDSURFACEDATA* lpMirrorB = nullptr;
    DDSURFACEDATA* lpChosen = nullptr;
    DDSURFACEDATA* lpChosenMirror = nullptr;
    int32_t bState = 0;
    uint32_t dwDiffuse = 0;
    uint32_t dwColorOp = 0;
    int32_t bSubSize = 0;
    int8_t nMultiplier = 1;
    int32_t nSrcX = 0;
    int32_t nSrcY = 0;
};

// The character-exclusive bitmaps of the play scene: four surfaces per Bmp_CharaExc
// record from record 1 (left and right stretched-video copies, then the plain pair).
extern std::vector<DDSURFACEDATA> g_CharaExcSurfaces;
// The mark sheet and the two effect work surfaces the character drawing uses; set by
// SelectSpriteSurfaces.
extern DDSURFACEDATA* g_lpMarkSheet;
extern DDSURFACEDATA* g_lpEffectWork;
extern DDSURFACEDATA* g_lpEffectWork2;

// Slot n of the system surface table, or null outside it.
DDSURFACEDATA* SystemSurface(int n);

// Fills the record for graphic g of the kind; nMode 1 draws it as the object, by its
// facing, and sets the mirrored surfaces (kinds 1, 3, 4).
void ResolveGraphicRef(cDrawParams* lpParams, int nMode, int nKind, int32_t g, int32_t nFrame,
                       const cGameObject* lpObject, int32_t nExtra);
// Draws the reference at 16 x 16 dots onto the surface at (x, y).
void DrawGraphicIcon(DDSURFACEDATA* lpDst, int x, int y, int nKind, int32_t g, int32_t nFrame);
// Points the mark sheet and the work surfaces at the copies the back end draws from.
void SelectSpriteSurfaces();
