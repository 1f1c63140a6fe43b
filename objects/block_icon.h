// objects/block_icon.h
// The drawing of one block of the stage map. It lives with the game objects, which
// resolve graphic references, rather than with the block's record, which knows nothing
// of drawing.
#pragma once

#include "content/block_def.h"
#include "graphics/surface.h"

// Draws the block's 32x32 graphic at (x, y) of the surface, keyed, and its mark over it
// when the mark is shown.
void DrawBlockIcon(const cBlockDef& block, DDSURFACEDATA* lpDst, int x, int y);
