// objects/block_icon.cpp
// The drawing of one block of the stage map: its graphic, resolved as the characters'
// graphic references are, and its mark from the mark sheet.
#include "objects/block_icon.h"

#include "graphics/blit.h"
#include "objects/graphic_ref.h"

namespace {
constexpr int kMarkSheet = 43;
}

void DrawBlockIcon(const cBlockDef& block, DDSURFACEDATA* lpDst, int x, int y) {
    cDrawParams p;
    ResolveGraphicRef(&p, 0, block.m_byGraphicKind, block.m_nGraphic, block.m_nGraphicFrame, nullptr, 0);
    DDBltFast(lpDst, x, y, 32, 32, p.lpSurfA, p.nSrcX, p.nSrcY, 1);
    if (block.m_byMarkMode != 1) return;
    DDBltFast(lpDst, x, y, 32, 32, SystemSurface(kMarkSheet), (block.m_nMark / 15) * 32,
              (block.m_nMark % 15) * 32, 1);
}
