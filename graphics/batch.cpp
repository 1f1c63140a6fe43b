// graphics/batch.cpp
#include "graphics/batch.h"

#include <algorithm>
#include <cstring>

#include "graphics/blit.h"
#include "graphics/library_core.h"
#include "graphics/scene.h"
#include "shell/report_log.h"

namespace {

constexpr DWORD kQuadFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr int kBaseKeyStep = 100000;
// 16-bit indices reach 65536 vertices: a longer run is drawn in parts of this many
// records, each with its own buffers, in the same order.
constexpr size_t kRecordsPerBuffer = 65536 / 4;

template <class T>
void ReleaseInterface(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

template <class Batch>
void ReleaseBuffers(Batch& b) {
    ReleaseInterface(b.lpVertexBuffer);
    ReleaseInterface(b.lpIndexBuffer);
    b.Vertices.clear();
}

// Makes the batch's vertex and index buffers for the vertices in b.Vertices (4 a
// record) and sets them as stream 0 and the indices. False skips the part.
template <class Batch>
bool FillBuffers(Batch& b) {
    const UINT count = static_cast<UINT>(b.Vertices.size() / 4);
    if (FAILED(lpDevice->CreateVertexBuffer(count * 4 * sizeof(cQuadVertex), D3DUSAGE_WRITEONLY, kQuadFVF,
                                            D3DPOOL_MANAGED, &b.lpVertexBuffer, nullptr))) {
        ReportLogEc("CreateVertexBuffer Err");
        return false;
    }
    void* data = nullptr;
    if (FAILED(b.lpVertexBuffer->Lock(0, count * 4 * sizeof(cQuadVertex), &data, 0))) return false;
    std::memcpy(data, b.Vertices.data(), count * 4 * sizeof(cQuadVertex));
    b.lpVertexBuffer->Unlock();
    if (FAILED(lpDevice->CreateIndexBuffer(count * 8, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                           &b.lpIndexBuffer, nullptr)))
        return false;
    if (FAILED(b.lpIndexBuffer->Lock(0, count * 8, &data, 0))) return false;
    WORD* indices = static_cast<WORD*>(data);
    for (UINT i = 0; i < count * 4; ++i) indices[i] = static_cast<WORD>(i);
    b.lpIndexBuffer->Unlock();
    return true;
}

// Draws the records' quads from the batch's buffers onto the render target (one strip
// of two triangles each), then lets the buffers go and restores the render target.
template <class Batch>
void DrawFromBuffers(Batch& b, IDirect3DTexture9* texture, size_t count) {
    lpDevice->SetTexture(0, texture);
    lpDevice->SetStreamSource(0, b.lpVertexBuffer, 0, sizeof(cQuadVertex));
    lpDevice->SetIndices(b.lpIndexBuffer);
    lpDevice->SetFVF(kQuadFVF);
    for (UINT j = 0; j < count; ++j)
        lpDevice->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 4 * j, 4, 4 * j, 2);
    ReleaseBuffers(b);
    DDSetRenderTarget(0, lpDTCon->lpTargetSD);
}

bool SameRun(const DDCMD& a, const DDCMD& b) {
    return a.lpSrc == b.lpSrc && a.lpDst == b.lpDst && a.dwDiffuse == b.dwDiffuse &&
           a.nKeyMode == b.nKeyMode && a.dwColorOp == b.dwColorOp && a.dwAlphaOp == b.dwAlphaOp &&
           a.nReserved == b.nReserved;
}

// One part of a run of sprite records (all the same source, destination and state).
void DrawSpritePart(const DDCMD* first, size_t count) {
    cSpriteBatch& b = g_SpriteBatch;
    DDSURFACEDATA* src = first->lpSrc;
    DDSURFACEDATA* dst = first->lpDst;
    b.Vertices.resize(count * 4);
    for (size_t j = 0; j < count; ++j) {
        const DDCMD& c = first[j];
        DDBuildQuad(&b.Vertices[j * 4], c.dx, c.dy, c.dw, c.dh, src, c.sx, c.sy, c.sw, c.sh, c.dwDiffuse);
    }
    if (FillBuffers(b) && DDBeginScene() && DDSetRenderTarget(0, dst)) {
        if (first->nKeyMode == 0 && src->lpDT->bColorKey) {
            const DWORD clear = DDTransparentClearColour(dst);
            for (size_t j = 0; j < count; ++j) {
                const DDCMD& c = first[j];
                D3DRECT r{c.dx, c.dy, c.dx + c.dw, c.dy + c.dh};
                lpDevice->Clear(1, &r, D3DCLEAR_TARGET, clear, 1.0f, 0);
            }
        }
        DDSetQuadStage(first->dwColorOp, first->dwAlphaOp);
        DrawFromBuffers(b, src->lpDT->lpTexture, count);
        return;
    }
    ReleaseBuffers(b);
}

void DrawFillPart(const DDFILLCMD* first, size_t count) {
    cFillBatch& b = g_FillBatch;
    b.Vertices.resize(count * 4);
    for (size_t j = 0; j < count; ++j) {
        const DDFILLCMD& c = first[j];
        const float x0 = static_cast<float>(c.x) - 0.5f, y0 = static_cast<float>(c.y) - 0.5f;
        const float x1 = static_cast<float>(c.x + c.w) - 0.5f, y1 = static_cast<float>(c.y + c.h) - 0.5f;
        const float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
        cQuadVertex* v = &b.Vertices[j * 4];
        v[0] = {x0, y0, 0, 1, c.dwColor, 0, 0};
        v[1] = {x0, y1, 0, 1, c.dwColor, 0, h};
        v[2] = {x1, y0, 0, 1, c.dwColor, w, 0};
        v[3] = {x1, y1, 0, 1, c.dwColor, w, h};
    }
    if (FillBuffers(b) && DDBeginScene() && DDSetRenderTarget(0, first->lpDst)) {
        lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        DrawFromBuffers(b, WorkSD.lpDT ? WorkSD.lpDT->lpTexture : nullptr, count);
        return;
    }
    ReleaseBuffers(b);
}

// Walks the records in runs of equal records and draws each run in parts.
template <class Cmd, class Same, class Draw>
void DrawRuns(const std::vector<Cmd>& cmds, Same same, Draw draw) {
    size_t i = 0;
    while (i < cmds.size()) {
        size_t end = i + 1;
        while (end < cmds.size() && same(cmds[i], cmds[end])) ++end;
        for (size_t part = i; part < end; part += kRecordsPerBuffer)
            draw(&cmds[part], std::min(kRecordsPerBuffer, end - part));
        i = end;
    }
}

}  // namespace

cSpriteBatch::~cSpriteBatch() {
    ReleaseBuffers(*this);
}

cFillBatch::~cFillBatch() {
    ReleaseBuffers(*this);
}

void DDBeginBatch(BOOL bSort) {
    if (!IsDirect3D()) return;
    cSpriteBatch& b = g_SpriteBatch;
    b.bBatching = 1;
    b.bSort = bSort;
    ReleaseBuffers(b);
    b.Commands.clear();
    b.Textures.clear();
    b.nCounter = 0;
}

void DDAddBatchTexture(DDSURFACEDATA* src) {
    cSpriteBatch& b = g_SpriteBatch;
    if (!IsDirect3D() || !b.bBatching || !b.bSort || !src) return;
    // A mirrored variant draws through its base: the blits record the base.
    DDResolveMirror(&src);
    for (const DDBATCHTEXTURE& t : b.Textures)
        if (t.lpSrc == src) return;
    b.Textures.push_back({src, static_cast<int>(b.Textures.size() + 1) * kBaseKeyStep});
}

bool DDBatchBlit(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy,
                 int sw, int sh, int keyMode) {
    cSpriteBatch& b = g_SpriteBatch;
    if (!IsDirect3D() || !b.bBatching) return false;
    int base = 0;
    if (b.bSort)
        for (const DDBATCHTEXTURE& t : b.Textures)
            if (t.lpSrc == src) base = t.nBaseKey;
    b.Commands.push_back(DDCMD{base + b.nCounter, dst, src, dx, dy, dw, dh, sx, sy, sw, sh, keyMode,
                               lpDTCon->dwDiffuse, lpDTCon->dwColorOp, lpDTCon->dwAlphaOp, 0});
    ++b.nCounter;
    return true;
}

void DDFlushBatch() {
    cSpriteBatch& b = g_SpriteBatch;
    if (IsDirect3D() && lpDevice && !b.Commands.empty()) {
        if (b.bSort) {
            // A record's counter is its place in the batch, so key - place is its
            // texture's base key. Sorting by the base keys with a stable sort keeps the
            // drawing order within each texture for batches of any length, where keys
            // of neighbouring textures would overlap past 100000 records.
            std::vector<std::pair<int, size_t>> order(b.Commands.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = {b.Commands[i].nKey - static_cast<int>(i), i};
            std::stable_sort(order.begin(), order.end(),
                             [](const auto& l, const auto& r) { return l.first < r.first; });
            std::vector<DDCMD> sorted;
            sorted.reserve(order.size());
            for (const auto& o : order) sorted.push_back(b.Commands[o.second]);
            b.Commands.swap(sorted);
        }
        DrawRuns(b.Commands, SameRun, DrawSpritePart);
    }
    ReleaseBuffers(b);
    b.Commands.clear();
    b.Textures.clear();
    b.nCounter = 0;
    b.bBatching = 0;
}

void DDBeginFillBatch() {
    if (!IsDirect3D()) return;
    cFillBatch& b = g_FillBatch;
    b.bBatching = 1;
    ReleaseBuffers(b);
    b.Commands.clear();
}

bool DDBatchFill(DDSURFACEDATA* dst, int x, int y, int w, int h, DWORD colour) {
    cFillBatch& b = g_FillBatch;
    if (!IsDirect3D() || !b.bBatching) return false;
    b.Commands.push_back(DDFILLCMD{dst, x, y, w, h, colour});
    return true;
}

void DDFlushFillBatch() {
    cFillBatch& b = g_FillBatch;
    if (IsDirect3D() && lpDevice && !b.Commands.empty())
        DrawRuns(
            b.Commands, [](const DDFILLCMD& l, const DDFILLCMD& r) { return l.lpDst == r.lpDst; },
            DrawFillPart);
    ReleaseBuffers(b);
    b.Commands.clear();
    b.bBatching = 0;
}
