// platform/quad_spans.h
// Faster loops of the quad device, private to it, for draws that would otherwise
// shade every pixel through the general stage-0 and blend code: turned quads drawn a
// row span at a time with the texture coordinates stepped per pixel, and stage
// settings other than a plain texel copy (a texture factor blend, a diffuse colour
// below opaque white) through tables made once per draw. Both give exactly the
// pixels of the general path, which stays the reference: a step that lands within a
// hair of a texel edge is worked out again by the general formula.
#pragma once

#include <cstdint>

#include "platform/quad_device.h"

// Stage 0 and the blend of a draw whose diffuse colour is the same at every vertex:
// each output channel of stage 0 depends only on the same channel of the texel, so it
// is one table a channel (blue, green, red, alpha); the blend factors by source alpha.
struct cQuadStageTables {
    uint8_t Stage[4][256];
    uint16_t SrcFactor[256];
    uint16_t DestFactor[256];
    bool bBlend = false;
};

// Fills the tables from the device's stage-0 states and render states (defined with
// the general operations in quad_device.cpp).
void QuadStageTablesOf(const DWORD* stageStates, const DWORD* renderStates, uint32_t diffuse,
                       cQuadStageTables& tables);

// What a span loop needs of the device for one draw.
struct cQuadSpanDraw {
    cPixelBuffer* pTarget;
    const cPixelBuffer* pTexels;  // null: stage 0 samples opaque white
    DWORD dwAddressU, dwAddressV;
    const DWORD* pStageStates;
    const DWORD* pRenderStates;
};

// A triangle whose three vertices share one diffuse colour; false when it is left to
// the general path (a sliver, coordinates too far out to bound the steps' error, an
// indexed target).
bool DrawTriangleSpans(const cQuadSpanDraw& draw, const cQuadVertex& a, const cQuadVertex& b,
                       const cQuadVertex& c);
// The rows y0..y1 and columns x0..x1 of an upright rectangle with the texel column and
// row of each; false when left to the general path.
bool ShadeRectangleSpans(const cQuadSpanDraw& draw, const int* columns, const int* rows, int x0, int x1,
                         int y0, int y1, uint32_t diffuse);

// The pixels whose centres can lie in a triangle: its box cut to the target, as
// inclusive bounds (empty when x0 > x1 or y0 > y1).
struct cTriangleBox {
    int x0, y0, x1, y1;
};
cTriangleBox TriangleBox(const cQuadVertex& a, const cQuadVertex& b, const cQuadVertex& c,
                         const cPixelBuffer& target);

// Tests switch the span loops off to draw the reference picture.
void SetQuadSpansEnabled(bool bEnabled);
bool QuadSpansEnabled();
