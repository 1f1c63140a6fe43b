// objects/block_icon.cpp
// The drawing of one block of the stage map: its graphic, resolved as the characters'
// graphic references are, and its mark from the mark sheet.
#include "content/block_def.h"
#include "graphics/blit.h"
#include "objects/graphic_ref.h"

namespace {
constexpr int kMarkSheet = 43;
}

void cBlockDef::DrawIcon(DDSURFACEDATA* lpDst, int x, int y) const {
    cDrawParams p;
    ResolveGraphicRef(&p, 0, m_byGraphicKind, m_nGraphic, m_nGraphicFrame, nullptr, 0);
    DDBltFast(lpDst, x, y, 32, 32, p.lpSurfA, p.nSrcX, p.nSrcY, 1);
    if (m_byMarkMode != 1) return;
    DDBltFast(lpDst, x, y, 32, 32, SystemSurface(kMarkSheet), (m_nMark / 15) * 32, (m_nMark % 15) * 32, 1);
}
