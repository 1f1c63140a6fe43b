// platform/quad_device.cpp
#include "platform/quad_device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/display.h"
#include "platform/pixel_access.h"
#include "platform/quad_spans.h"
#include "platform/system_info.h"
#include "platform/texel_runs.h"

namespace {

cQuadDeviceCaps s_Caps;
// How stage 0 treats the texels of a draw (see CopiesTexels).
constexpr int kShadeAll = 0, kCopyTexels = 1, kCopyOpaque = 2;
constexpr double kTexelBias = 1.0 / 4096.0;

bool IsPow2(UINT v) {
    return v && !(v & (v - 1));
}

template <class T>
void Hold(T*& slot, T* value) {
    if (value) value->AddRef();
    if (slot) slot->Release();
    slot = value;
}

uint32_t Channel(uint32_t c, int shift) {
    return (c >> shift) & 0xFF;
}

uint32_t Mul(uint32_t a, uint32_t b) {
    return (a * b + 127) / 255;
}

uint32_t ApplyOp(DWORD op, uint32_t a, uint32_t b, uint32_t factor) {
    switch (op) {
        case D3DTOP_SELECTARG1:
            return a;
        case D3DTOP_SELECTARG2:
            return b;
        case D3DTOP_MODULATE:
            return Mul(a, b);
        case D3DTOP_MODULATE2X:
            return std::min<uint32_t>(2 * Mul(a, b), 255);
        case D3DTOP_ADD:
            return std::min<uint32_t>(a + b, 255);
        case D3DTOP_SUBTRACT:
            return a > b ? a - b : 0;
        case D3DTOP_BLENDFACTORALPHA:
            return (a * factor + b * (255 - factor) + 127) / 255;
        default:
            return a;
    }
}

uint32_t BlendFactor(DWORD mode, uint32_t srcAlpha) {
    switch (mode) {
        case D3DBLEND_ZERO:
            return 0;
        case D3DBLEND_SRCALPHA:
            return srcAlpha;
        case D3DBLEND_INVSRCALPHA:
            return 255 - srcAlpha;
        default:
            return 255;
    }
}

// An upright rectangle of the target with the texel column and row of each of its
// columns and rows.
struct cTexelRect {
    cPixelBuffer& target;
    const cPixelBuffer& texels;
    const int* columns;
    const int* rows;
    int x0, x1, y0, y1;
    bool opaque, blends;
    // The texture's runs of opaque and blended texels, or nullptr.
    const cAlphaRuns* alphaRuns;
    bool contiguous;  // the columns' texels lie side by side
};

template <eFastLayout T, eFastLayout D>
void CopyTexelRowsOf(const cTexelRect& r) {
    cPixelBuffer& target = r.target;
    const cPixelBuffer& texels = r.texels;
    const int *columns = r.columns, *rows = r.rows;
    const int x0 = r.x0, x1 = r.x1, y0 = r.y0, y1 = r.y1;
    const bool opaque = r.opaque, blends = r.blends;
    const uint32_t force = opaque ? 0xFF000000u : 0;
    // 32-bit texels side by side (no stretching, no wrap) blend as whole runs.
    const bool runs = T == eFastLayout::A8R8G8B8 &&
                      (D == eFastLayout::A8R8G8B8 || D == eFastLayout::X8R8G8B8) && blends && r.contiguous;
    // So do 1-bit alpha texels side by side onto 16-bit pixels.
    constexpr bool bRuns16 =
        T == eFastLayout::A1R5G5B5 &&
        (D == eFastLayout::A1R5G5B5 || D == eFastLayout::X1R5G5B5 || D == eFastLayout::R5G6B5);
    const bool runs16 = bRuns16 && r.contiguous;
    if (runs && r.alphaRuns && !opaque) {
        // Texels that pass through, opaque and clear ones around the others, go as the
        // texture's runs: opaque ones copied, clear ones never read.
        r.alphaRuns->DrawRows(target.Row(y0) + static_cast<size_t>(x0) * 4, target.Pitch(), texels, rows,
                              y1 - y0, columns[0], x1 - x0, D == eFastLayout::X8R8G8B8);
        return;
    }
    for (int y = y0; y < y1; ++y) {
        uint8_t* dstRow = target.Row(y);
        const uint8_t* texelRow = texels.Row(rows[y - y0]);
        if (runs16) {
            constexpr eRun16Target kTarget = D == eFastLayout::A1R5G5B5   ? eRun16Target::A1R5G5B5
                                             : D == eFastLayout::X1R5G5B5 ? eRun16Target::X1R5G5B5
                                                                          : eRun16Target::R5G6B5;
            CopyA1R5G5B5Run(dstRow + static_cast<size_t>(x0) * 2,
                            texelRow + static_cast<size_t>(columns[0]) * 2, x1 - x0, kTarget, opaque, blends);
            continue;
        }
        if (!blends) {
            for (int x = x0; x < x1; ++x)
                WriteArgb<D>(dstRow, x, ReadArgb<T>(texelRow, columns[x - x0]) | force);
            continue;
        }
        if (runs) {
            BlendTexelRun(reinterpret_cast<uint32_t*>(dstRow) + x0,
                          reinterpret_cast<const uint32_t*>(texelRow) + columns[0], x1 - x0, force,
                          D == eFastLayout::X8R8G8B8);
            continue;
        }
        for (int x = x0; x < x1; ++x) {
            const uint32_t t = ReadArgb<T>(texelRow, columns[x - x0]) | force;
            const uint32_t sa = t >> 24;
            // Most texels are opaque or clear: those skip the blend.
            if (sa == 255) {
                WriteArgb<D>(dstRow, x, t);
                continue;
            }
            if (sa == 0) continue;
            WriteArgb<D>(dstRow, x, BlendTexelOver(t, ReadArgb<D>(dstRow, x)));
        }
    }
}

template <eFastLayout T>
bool CopyTexelRowsTo(const cTexelRect& r) {
    switch (FastLayoutOf(r.target.Layout())) {
        case eFastLayout::A8R8G8B8:
            CopyTexelRowsOf<T, eFastLayout::A8R8G8B8>(r);
            return true;
        case eFastLayout::X8R8G8B8:
            CopyTexelRowsOf<T, eFastLayout::X8R8G8B8>(r);
            return true;
        case eFastLayout::A1R5G5B5:
            CopyTexelRowsOf<T, eFastLayout::A1R5G5B5>(r);
            return true;
        case eFastLayout::X1R5G5B5:
            CopyTexelRowsOf<T, eFastLayout::X1R5G5B5>(r);
            return true;
        case eFastLayout::R5G6B5:
            CopyTexelRowsOf<T, eFastLayout::R5G6B5>(r);
            return true;
        default:
            return false;
    }
}

// False when a layout has no fast path (the caller then shades pixel by pixel).
bool CopyTexelRows(const cTexelRect& r) {
    switch (FastLayoutOf(r.texels.Layout())) {
        case eFastLayout::A8R8G8B8:
            return CopyTexelRowsTo<eFastLayout::A8R8G8B8>(r);
        case eFastLayout::A1R5G5B5:
            return CopyTexelRowsTo<eFastLayout::A1R5G5B5>(r);
        default:
            return false;
    }
}

int WrapOrClamp(int t, int size, DWORD mode) {
    if (mode == D3DTADDRESS_CLAMP) return std::clamp(t, 0, size - 1);
    int m = t % size;
    return m < 0 ? m + size : m;
}

int TexelIndexOf(double t, int size, DWORD address) {
    return WrapOrClamp(static_cast<int>(std::floor(t * size + kTexelBias)), size, address);
}

// The texel of each pixel along one side of an upright rectangle, from the side's
// ends p0, p1 (positions) and t0, t1 (texture coordinates): pixel i of first..last
// takes t0 + (i - p0) * (t1 - t0) / (p1 - p0). Where p0 lies on a whole or half pixel
// (every quad the library draws), i - p0 is first - p0 plus a whole number, exactly,
// so rectangles that differ only by a shift share their indices: the last are kept.
struct cTexelSpan {
    double dT0 = 0, dT1 = 0, dSpan = 0, dOffset = 0;
    int nCount = -1, nSize = 0;
    DWORD dwAddress = 0;
    std::vector<int> Indices;
    bool bContiguous = false;  // each index is the one before plus 1

    const std::vector<int>& Of(float p0, float p1, float t0, float t1, int first, int last, int size,
                               DWORD address) {
        const double span = double(p1) - p0, offset = first - double(p0);
        const bool shiftable = std::fabs(p0) < 16777216.0f && p0 * 2 == std::floor(p0 * 2);
        if (shiftable && nCount == last - first && dT0 == t0 && dT1 == t1 && dSpan == span &&
            dOffset == offset && nSize == size && dwAddress == address)
            return Indices;
        Indices.resize(last - first);
        for (int i = first; i < last; ++i)
            Indices[i - first] =
                TexelIndexOf(t0 + (i - double(p0)) * (double(t1) - t0) / span, size, address);
        bContiguous = true;
        for (size_t i = 1; i < Indices.size() && bContiguous; ++i)
            bContiguous = Indices[i] == Indices[i - 1] + 1;
        nCount = shiftable ? last - first : -1;
        dT0 = t0, dT1 = t1, dSpan = span, dOffset = offset, nSize = size, dwAddress = address;
        return Indices;
    }
};

}  // namespace

cPixelLayout LayoutOfFormat(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_R8G8B8:
            return LayoutR8G8B8();
        case D3DFMT_A8R8G8B8:
            return LayoutA8R8G8B8();
        case D3DFMT_X8R8G8B8:
            return LayoutX8R8G8B8();
        case D3DFMT_R5G6B5:
            return LayoutR5G6B5();
        case D3DFMT_X1R5G5B5:
            return LayoutX1R5G5B5();
        case D3DFMT_A1R5G5B5:
            return LayoutA1R5G5B5();
        default:
            return cPixelLayout{};
    }
}

void SetQuadDeviceCaps(const cQuadDeviceCaps& caps) {
    s_Caps = caps;
}
const cQuadDeviceCaps& QuadDeviceCaps() {
    return s_Caps;
}

// ---- surfaces and textures ----

IDirect3DSurface9::~IDirect3DSurface9() {
    if (m_nVideoBytes) VideoMemoryRelease(m_nVideoBytes);
    if (m_pPoolCount) --*m_pPoolCount;
}

ULONG IDirect3DSurface9::AddRef() {
    return m_pContainer ? m_pContainer->AddRef() : ++m_nRef;
}
ULONG IDirect3DSurface9::Release() {
    if (m_pContainer) return m_pContainer->Release();
    ULONG n = --m_nRef;
    if (n == 0) delete this;
    return n;
}

HRESULT IDirect3DSurface9::GetDesc(D3DSURFACE_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = m_Desc;
    return D3D_OK;
}

HRESULT IDirect3DSurface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD) {
    if (!locked || !m_bLockable || m_bLocked) return D3DERR_INVALIDCALL;
    uint8_t* bits = m_Pixels.Bits();
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right > m_Pixels.Width() ||
            rect->bottom > m_Pixels.Height() || rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        bits = m_Pixels.Row(rect->top) + rect->left * m_Pixels.Layout().BytesPerPixel();
    }
    DropAlphaRuns();
    m_bLocked = true;
    locked->pBits = bits;
    locked->Pitch = m_Pixels.Pitch();
    return D3D_OK;
}

const cAlphaRuns* IDirect3DSurface9::AlphaRuns() {
    if (!m_pAlphaRuns && !m_bLocked && m_Pixels.Layout() == LayoutA8R8G8B8() && ++m_nDrawsSinceChange >= 2)
        m_pAlphaRuns = std::make_unique<cAlphaRuns>(m_Pixels);
    return m_pAlphaRuns.get();
}

HRESULT IDirect3DSurface9::UnlockRect() {
    if (!m_bLocked) return D3DERR_INVALIDCALL;
    m_bLocked = false;
    return D3D_OK;
}

IDirect3DTexture9::~IDirect3DTexture9() {
    delete m_pLevel;
    if (m_pPoolCount) --*m_pPoolCount;
}

ULONG IDirect3DTexture9::AddRef() {
    return ++m_nRef;
}
ULONG IDirect3DTexture9::Release() {
    ULONG n = --m_nRef;
    if (n == 0) delete this;
    return n;
}

HRESULT IDirect3DTexture9::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
    if (level != 0 || !surface) return D3DERR_INVALIDCALL;
    AddRef();
    *surface = m_pLevel;
    return D3D_OK;
}

HRESULT IDirect3DTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (level != 0) return D3DERR_INVALIDCALL;
    return m_pLevel->GetDesc(desc);
}

HRESULT IDirect3DTexture9::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    if (level != 0) return D3DERR_INVALIDCALL;
    return m_pLevel->LockRect(locked, rect, flags);
}

HRESULT IDirect3DTexture9::UnlockRect(UINT level) {
    if (level != 0) return D3DERR_INVALIDCALL;
    return m_pLevel->UnlockRect();
}

// ---- buffers ----

ULONG IDirect3DVertexBuffer9::AddRef() {
    return ++m_nRef;
}
ULONG IDirect3DVertexBuffer9::Release() {
    ULONG n = --m_nRef;
    if (n == 0) delete this;
    return n;
}

namespace {

HRESULT LockBytes(std::vector<uint8_t>& bytes, bool& locked, UINT offset, UINT size, void** data) {
    if (!data || locked || offset > bytes.size()) return D3DERR_INVALIDCALL;
    if (size == 0) size = static_cast<UINT>(bytes.size()) - offset;
    if (size > bytes.size() - offset) return D3DERR_INVALIDCALL;
    locked = true;
    *data = bytes.data() + offset;
    return D3D_OK;
}

}  // namespace

HRESULT IDirect3DVertexBuffer9::Lock(UINT offset, UINT size, void** data, DWORD) {
    return LockBytes(m_Bytes, m_bLocked, offset, size, data);
}
HRESULT IDirect3DVertexBuffer9::Unlock() {
    if (!m_bLocked) return D3DERR_INVALIDCALL;
    m_bLocked = false;
    return D3D_OK;
}

ULONG IDirect3DIndexBuffer9::AddRef() {
    return ++m_nRef;
}
ULONG IDirect3DIndexBuffer9::Release() {
    ULONG n = --m_nRef;
    if (n == 0) delete this;
    return n;
}
HRESULT IDirect3DIndexBuffer9::Lock(UINT offset, UINT size, void** data, DWORD) {
    return LockBytes(m_Bytes, m_bLocked, offset, size, data);
}
HRESULT IDirect3DIndexBuffer9::Unlock() {
    if (!m_bLocked) return D3DERR_INVALIDCALL;
    m_bLocked = false;
    return D3D_OK;
}

// ---- the device ----

IDirect3DDevice9::~IDirect3DDevice9() {
    Hold(m_pRenderTarget, static_cast<IDirect3DSurface9*>(nullptr));
    for (auto& t : m_pTextures) Hold(t, static_cast<IDirect3DTexture9*>(nullptr));
    Hold(m_pStream, static_cast<IDirect3DVertexBuffer9*>(nullptr));
    Hold(m_pIndices, static_cast<IDirect3DIndexBuffer9*>(nullptr));
    if (m_pBackBuffer) m_pBackBuffer->Release();
}

ULONG IDirect3DDevice9::AddRef() {
    return ++m_nRef;
}
ULONG IDirect3DDevice9::Release() {
    ULONG n = --m_nRef;
    if (n == 0) delete this;
    return n;
}

HRESULT IDirect3DDevice9::CreateBackBuffer() {
    int w = static_cast<int>(m_Params.BackBufferWidth), h = static_cast<int>(m_Params.BackBufferHeight);
    if (m_Params.Windowed && (w == 0 || h == 0)) DisplayClientSize(w, h);
    if (m_Params.BackBufferFormat == D3DFMT_UNKNOWN)
        m_Params.BackBufferFormat = DisplayDesktopBpp() == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
    cPixelLayout layout = LayoutOfFormat(m_Params.BackBufferFormat);
    if (!layout.nBits || layout.nBits == 24 || w <= 0 || h <= 0 || w > 16384 || h > 16384)
        return D3DERR_INVALIDCALL;
    auto* back = new IDirect3DSurface9;
    back->m_Desc.Format = m_Params.BackBufferFormat;
    back->m_Desc.Usage = D3DUSAGE_RENDERTARGET;
    back->m_Desc.Pool = D3DPOOL_DEFAULT;
    back->m_Desc.Width = w;
    back->m_Desc.Height = h;
    back->m_Pixels.Allocate(w, h, layout);
    back->m_bLockable = (m_Params.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
    if (m_pBackBuffer) m_pBackBuffer->Release();
    m_pBackBuffer = back;
    Hold(m_pRenderTarget, m_pBackBuffer);
    return D3D_OK;
}

// Direct3D 9's initial states.
void IDirect3DDevice9::SetInitialStates() {
    std::fill(std::begin(m_RenderStates), std::end(m_RenderStates), 0);
    for (auto& sampler : m_SamplerStates) std::fill(std::begin(sampler), std::end(sampler), 0);
    for (auto& stage : m_StageStates) std::fill(std::begin(stage), std::end(stage), 0);
    m_RenderStates[D3DRS_ZENABLE] = 1;
    m_RenderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    m_RenderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    m_RenderStates[D3DRS_CULLMODE] = 3;
    m_RenderStates[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    m_RenderStates[D3DRS_COLORVERTEX] = 1;
    for (auto& sampler : m_SamplerStates) {
        sampler[D3DSAMP_ADDRESSU] = sampler[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_MAGFILTER] = sampler[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    }
    for (int s = 0; s < 2; ++s) {
        m_StageStates[s][D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        m_StageStates[s][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        m_StageStates[s][D3DTSS_COLORARG2] = D3DTA_CURRENT;
        m_StageStates[s][D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        m_StageStates[s][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        m_StageStates[s][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    }
}

HRESULT IDirect3DDevice9::GetDeviceCaps(D3DCAPS9* caps) {
    if (!caps) return D3DERR_INVALIDCALL;
    *caps = m_Caps;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::TestCooperativeLevel() {
    const int lost = m_nLost.load();
    return lost == 1 ? D3DERR_DEVICELOST : lost == 2 ? D3DERR_DEVICENOTRESET : D3D_OK;
}

void IDirect3DDevice9::LoseForTests() {
    m_nLost = 1;
}

void IDirect3DDevice9::AllowResetForTests() {
    if (m_nLost.load() != 0) m_nLost = 2;
}

bool IDirect3DDevice9::HeldOutside() const {
    // References the device holds itself: its bindings and its own back buffer.
    auto held = [&](const void* object) {
        int n = 0;
        for (IDirect3DTexture9* t : m_pTextures) n += t == object;
        if (m_pRenderTarget)
            n += (m_pRenderTarget->m_pContainer ? static_cast<const void*>(m_pRenderTarget->m_pContainer)
                                                : m_pRenderTarget) == object;
        return n;
    };
    if (m_pBackBuffer && m_pBackBuffer->m_nRef > static_cast<ULONG>(1 + held(m_pBackBuffer))) return true;
    int inside = 0;
    for (IDirect3DTexture9* t : m_pTextures)
        if (t && t->m_pPoolCount && t->m_nRef == static_cast<ULONG>(held(t))) ++inside;
    if (m_pRenderTarget && m_pRenderTarget->m_pContainer) {
        IDirect3DTexture9* t = m_pRenderTarget->m_pContainer;
        const bool counted = t == m_pTextures[0] || t == m_pTextures[1];
        if (!counted && t->m_pPoolCount && t->m_nRef == static_cast<ULONG>(held(t))) ++inside;
    }
    return m_pPoolCount->load() > inside;
}

HRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* params) {
    if (!params) return D3DERR_INVALIDCALL;
    if (m_nLost.load() == 1) return D3DERR_DEVICELOST;
    if (HeldOutside()) return D3DERR_INVALIDCALL;
    for (auto& t : m_pTextures) Hold(t, static_cast<IDirect3DTexture9*>(nullptr));
    Hold(m_pStream, static_cast<IDirect3DVertexBuffer9*>(nullptr));
    Hold(m_pIndices, static_cast<IDirect3DIndexBuffer9*>(nullptr));
    Hold(m_pRenderTarget, m_pBackBuffer);
    SetInitialStates();
    m_Params = *params;
    m_bInScene = false;
    m_nLost = 0;
    return CreateBackBuffer();
}

HRESULT IDirect3DDevice9::Present(const RECT*, const RECT*, HWND, const void*) {
    if (Lost()) return D3DERR_DEVICELOST;
    // With an interval (not IMMEDIATE) Present waits for the vertical blank, which is
    // what paces the frames of the Direct3D back end.
    // Full screen keeps the rate it asked for (the desktop's mode never changes).
    if (m_Params.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE)
        DisplayWaitForVerticalBlank(
            m_Params.Windowed ? 0 : static_cast<int>(m_Params.FullScreen_RefreshRateInHz));
    DisplaySubmitFrame(m_pBackBuffer->m_Pixels, nullptr);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetBackBuffer(UINT swapChain, UINT index, DWORD, IDirect3DSurface9** surface) {
    if (swapChain != 0 || index != 0 || !surface) return D3DERR_INVALIDCALL;
    m_pBackBuffer->AddRef();
    *surface = m_pBackBuffer;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetDialogBoxMode(BOOL) {
    return D3D_OK;
}

UINT IDirect3DDevice9::GetAvailableTextureMem() {
    return static_cast<UINT>(std::min<int64_t>(VideoMemoryFree(), 0xFFFFFFFFll));
}

HRESULT IDirect3DDevice9::CreateTexture(UINT width, UINT height, UINT, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture9** texture, HANDLE*) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    cPixelLayout layout = LayoutOfFormat(format);
    if (!layout.nBits || layout.nBits == 24) return D3DERR_NOTAVAILABLE;
    if (width == 0 || height == 0 || width > m_Caps.MaxTextureWidth || height > m_Caps.MaxTextureHeight)
        return D3DERR_INVALIDCALL;
    if ((m_Caps.TextureCaps & D3DPTEXTURECAPS_POW2) && (!IsPow2(width) || !IsPow2(height)))
        return D3DERR_INVALIDCALL;
    if ((m_Caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) && width != height) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    if (pool > D3DPOOL_SYSTEMMEM) return D3DERR_INVALIDCALL;
    int64_t bytes = int64_t{width} * height * layout.BytesPerPixel();
    const bool video = pool != D3DPOOL_SYSTEMMEM;
    if (video && !VideoMemoryAcquire(bytes)) return D3DERR_OUTOFVIDEOMEMORY;
    auto* created = new IDirect3DTexture9;
    auto* level = new IDirect3DSurface9;
    level->m_pContainer = created;
    level->m_Desc.Format = format;
    level->m_Desc.Type = 3;
    level->m_Desc.Usage = usage;
    level->m_Desc.Pool = pool;
    level->m_Desc.Width = width;
    level->m_Desc.Height = height;
    level->m_Pixels.Allocate(width, height, layout);
    level->m_bLockable = pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC);
    level->m_nVideoBytes = video ? bytes : 0;
    created->m_pLevel = level;
    if (pool == D3DPOOL_DEFAULT) {
        created->m_pPoolCount = m_pPoolCount;
        ++*m_pPoolCount;
    }
    *texture = created;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVertexBuffer(UINT length, DWORD, DWORD, D3DPOOL,
                                             IDirect3DVertexBuffer9** buffer, HANDLE*) {
    if (!buffer || length == 0) return D3DERR_INVALIDCALL;
    *buffer = new IDirect3DVertexBuffer9;
    (*buffer)->m_Bytes.assign(length, 0);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateIndexBuffer(UINT length, DWORD, D3DFORMAT format, D3DPOOL,
                                            IDirect3DIndexBuffer9** buffer, HANDLE*) {
    if (!buffer || length == 0 || format != D3DFMT_INDEX16) return D3DERR_INVALIDCALL;
    *buffer = new IDirect3DIndexBuffer9;
    (*buffer)->m_Bytes.assign(length, 0);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                      IDirect3DSurface9** surface, HANDLE*) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    cPixelLayout layout = LayoutOfFormat(format);
    if (!layout.nBits || width == 0 || height == 0 || width > 16384 || height > 16384 ||
        pool == D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    int64_t bytes = int64_t{width} * height * layout.BytesPerPixel();
    if (pool == D3DPOOL_DEFAULT && !VideoMemoryAcquire(bytes)) return D3DERR_OUTOFVIDEOMEMORY;
    auto* created = new IDirect3DSurface9;
    created->m_Desc.Format = format;
    created->m_Desc.Type = 1;
    created->m_Desc.Pool = pool;
    created->m_Desc.Width = width;
    created->m_Desc.Height = height;
    created->m_Pixels.Allocate(width, height, layout);
    created->m_bLockable = pool == D3DPOOL_SYSTEMMEM;
    created->m_nVideoBytes = pool == D3DPOOL_DEFAULT ? bytes : 0;
    if (pool == D3DPOOL_DEFAULT) {
        created->m_pPoolCount = m_pPoolCount;
        ++*m_pPoolCount;
    }
    *surface = created;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::UpdateSurface(IDirect3DSurface9* src, const RECT* srcRect, IDirect3DSurface9* dst,
                                        const POINT* dstPoint) {
    if (!src || !dst || src->m_Desc.Pool != D3DPOOL_SYSTEMMEM || dst->m_Desc.Pool != D3DPOOL_DEFAULT ||
        src->m_Desc.Format != dst->m_Desc.Format)
        return D3DERR_INVALIDCALL;
    RECT r = srcRect ? *srcRect : RECT{0, 0, src->m_Pixels.Width(), src->m_Pixels.Height()};
    POINT p = dstPoint ? *dstPoint : POINT{0, 0};
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    if (r.left < 0 || r.top < 0 || w <= 0 || h <= 0 || r.right > src->m_Pixels.Width() ||
        r.bottom > src->m_Pixels.Height() || p.x < 0 || p.y < 0 || p.x + w > dst->m_Pixels.Width() ||
        p.y + h > dst->m_Pixels.Height())
        return D3DERR_INVALIDCALL;
    const int bpp = src->m_Pixels.Layout().BytesPerPixel();
    dst->DropAlphaRuns();
    for (LONG y = 0; y < h; ++y)
        std::memcpy(dst->m_Pixels.Row(p.y + y) + p.x * bpp, src->m_Pixels.Row(r.top + y) + r.left * bpp,
                    static_cast<size_t>(w) * bpp);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dst) {
    if (Lost()) return D3DERR_DEVICELOST;
    if (!renderTarget || !dst || !(renderTarget->m_Desc.Usage & D3DUSAGE_RENDERTARGET) ||
        dst->m_Desc.Pool != D3DPOOL_SYSTEMMEM || renderTarget->m_Desc.Format != dst->m_Desc.Format ||
        renderTarget->m_Desc.Width != dst->m_Desc.Width || renderTarget->m_Desc.Height != dst->m_Desc.Height)
        return D3DERR_INVALIDCALL;
    const int bytes = renderTarget->m_Pixels.Width() * renderTarget->m_Pixels.Layout().BytesPerPixel();
    dst->DropAlphaRuns();
    for (int y = 0; y < renderTarget->m_Pixels.Height(); ++y)
        std::memcpy(dst->m_Pixels.Row(y), renderTarget->m_Pixels.Row(y), bytes);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
    if (index != 0 || !surface || !(surface->m_Desc.Usage & D3DUSAGE_RENDERTARGET)) return D3DERR_INVALIDCALL;
    Hold(m_pRenderTarget, surface);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
    if (index != 0 || !surface || !m_pRenderTarget) return D3DERR_INVALIDCALL;
    m_pRenderTarget->AddRef();
    *surface = m_pRenderTarget;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::BeginScene() {
    if (m_bInScene) return D3DERR_INVALIDCALL;
    m_bInScene = true;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::EndScene() {
    if (!m_bInScene) return D3DERR_INVALIDCALL;
    m_bInScene = false;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::Clear(DWORD count, const D3DRECT* rects, DWORD flags, DWORD color, float, DWORD) {
    if (!(flags & D3DCLEAR_TARGET) || !m_pRenderTarget || Lost()) return D3D_OK;
    m_pRenderTarget->DropAlphaRuns();
    cPixelBuffer& target = m_pRenderTarget->m_Pixels;
    const uint32_t value = ArgbToLayout(target.Layout(), color);
    if (count == 0 || !rects) {
        target.Fill(0, 0, target.Width(), target.Height(), value);
        return D3D_OK;
    }
    for (DWORD i = 0; i < count; ++i) target.Fill(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2, value);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetRenderState(DWORD state, DWORD value) {
    if (state >= 256) return D3DERR_INVALIDCALL;
    m_RenderStates[state] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderState(DWORD state, DWORD* value) {
    if (state >= 256 || !value) return D3DERR_INVALIDCALL;
    *value = m_RenderStates[state];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetSamplerState(DWORD sampler, DWORD type, DWORD value) {
    if (sampler >= 2 || type >= 16) return D3DERR_INVALIDCALL;
    m_SamplerStates[sampler][type] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTextureStageState(DWORD stage, DWORD type, DWORD value) {
    if (stage >= 2 || type >= 33) return D3DERR_INVALIDCALL;
    m_StageStates[stage][type] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTextureStageState(DWORD stage, DWORD type, DWORD* value) {
    if (stage >= 2 || type >= 33 || !value) return D3DERR_INVALIDCALL;
    *value = m_StageStates[stage][type];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTexture(DWORD stage, IDirect3DTexture9* texture) {
    if (stage >= 2) return D3DERR_INVALIDCALL;
    Hold(m_pTextures[stage], texture);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetFVF(DWORD fvf) {
    m_dwFVF = fvf;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                                          UINT stride) {
    if (stream != 0) return D3DERR_INVALIDCALL;
    Hold(m_pStream, buffer);
    m_nStreamOffset = offset;
    m_nStreamStride = stride;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetIndices(IDirect3DIndexBuffer9* buffer) {
    Hold(m_pIndices, buffer);
    return D3D_OK;
}

namespace {

UINT VerticesFor(D3DPRIMITIVETYPE type, UINT count) {
    if (type == D3DPT_TRIANGLESTRIP) return count + 2;
    if (type == D3DPT_TRIANGLELIST) return count * 3;
    return 0;
}

bool FetchVertex(const std::vector<uint8_t>& bytes, uint64_t at, cQuadVertex& v) {
    if (at + sizeof(cQuadVertex) > bytes.size()) return false;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return true;
}

}  // namespace

HRESULT IDirect3DDevice9::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    UINT n = VerticesFor(type, primitiveCount);
    if (!n || !m_pStream || m_nStreamStride < sizeof(cQuadVertex)) return D3DERR_INVALIDCALL;
    std::vector<cQuadVertex>& vertices = m_Vertices;  // kept from draw to draw: no allocation
    vertices.resize(n);
    for (UINT i = 0; i < n; ++i) {
        uint64_t at = m_nStreamOffset + uint64_t{startVertex + i} * m_nStreamStride;
        if (!FetchVertex(m_pStream->m_Bytes, at, vertices[i])) return D3DERR_INVALIDCALL;
    }
    return DrawSequence(type, primitiveCount, vertices);
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int baseVertex, UINT, UINT,
                                               UINT startIndex, UINT primitiveCount) {
    UINT n = VerticesFor(type, primitiveCount);
    if (!n || !m_pStream || !m_pIndices || m_nStreamStride < sizeof(cQuadVertex)) return D3DERR_INVALIDCALL;
    std::vector<cQuadVertex>& vertices = m_Vertices;  // kept from draw to draw: no allocation
    vertices.resize(n);
    const auto& indices = m_pIndices->m_Bytes;
    for (UINT i = 0; i < n; ++i) {
        uint64_t ia = (uint64_t{startIndex} + i) * 2;
        if (ia + 2 > indices.size()) return D3DERR_INVALIDCALL;
        int64_t vertex = int64_t{baseVertex} + (indices[ia] | indices[ia + 1] << 8);
        if (vertex < 0) return D3DERR_INVALIDCALL;
        uint64_t at = m_nStreamOffset + static_cast<uint64_t>(vertex) * m_nStreamStride;
        if (!FetchVertex(m_pStream->m_Bytes, at, vertices[i])) return D3DERR_INVALIDCALL;
    }
    return DrawSequence(type, primitiveCount, vertices);
}

HRESULT IDirect3DDevice9::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* data,
                                          UINT stride) {
    UINT n = VerticesFor(type, primitiveCount);
    if (!n || !data || stride < sizeof(cQuadVertex)) return D3DERR_INVALIDCALL;
    std::vector<cQuadVertex>& vertices = m_Vertices;  // kept from draw to draw: no allocation
    vertices.resize(n);
    for (UINT i = 0; i < n; ++i)
        std::memcpy(&vertices[i], static_cast<const uint8_t*>(data) + size_t{i} * stride,
                    sizeof(cQuadVertex));
    return DrawSequence(type, primitiveCount, vertices);
}

HRESULT IDirect3DDevice9::DrawSequence(D3DPRIMITIVETYPE type, UINT primitiveCount,
                                       const std::vector<cQuadVertex>& v) {
    if (m_dwFVF != (D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1) || !m_pRenderTarget)
        return D3DERR_INVALIDCALL;
    if (Lost()) return D3D_OK;
    m_pRenderTarget->DropAlphaRuns();
    if (type == D3DPT_TRIANGLESTRIP && primitiveCount == 2 && DrawRectangle(v[0], v[1], v[2], v[3]))
        return D3D_OK;
    for (UINT i = 0; i < primitiveCount; ++i) {
        if (type == D3DPT_TRIANGLESTRIP)
            DrawTriangle(v[i], v[i + 1], v[i + 2]);
        else
            DrawTriangle(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
    }
    return D3D_OK;
}

int IDirect3DDevice9::CopiesTexels(uint32_t diffuse) const {
    const DWORD* stage = m_StageStates[0];
    const bool blendsStandard =
        !m_RenderStates[D3DRS_ALPHABLENDENABLE] || (m_RenderStates[D3DRS_SRCBLEND] == D3DBLEND_SRCALPHA &&
                                                    m_RenderStates[D3DRS_DESTBLEND] == D3DBLEND_INVSRCALPHA);
    const bool colour =
        (stage[D3DTSS_COLOROP] == D3DTOP_SELECTARG1 && (stage[D3DTSS_COLORARG1] & 0xF) == D3DTA_TEXTURE) ||
        (stage[D3DTSS_COLOROP] == D3DTOP_MODULATE && (diffuse & 0xFFFFFF) == 0xFFFFFF &&
         (stage[D3DTSS_COLORARG1] & 0xF) == D3DTA_TEXTURE &&
         (stage[D3DTSS_COLORARG2] & 0xF) == D3DTA_DIFFUSE);
    const bool alpha =
        (stage[D3DTSS_ALPHAOP] == D3DTOP_SELECTARG1 && (stage[D3DTSS_ALPHAARG1] & 0xF) == D3DTA_TEXTURE) ||
        (stage[D3DTSS_ALPHAOP] == D3DTOP_MODULATE && diffuse >> 24 == 255 &&
         (stage[D3DTSS_ALPHAARG1] & 0xF) == D3DTA_TEXTURE &&
         (stage[D3DTSS_ALPHAARG2] & 0xF) == D3DTA_DIFFUSE);
    // ALPHAOP DISABLE passes an opaque diffuse alpha on: every texel shows opaque.
    const bool opaque = stage[D3DTSS_ALPHAOP] == D3DTOP_DISABLE && diffuse >> 24 == 255;
    if (!blendsStandard || !colour) return kShadeAll;
    return alpha ? kCopyTexels : opaque ? kCopyOpaque : kShadeAll;
}

int IDirect3DDevice9::TexelIndex(double t, int size, DWORD address) const {
    return TexelIndexOf(t, size, address);
}

uint32_t IDirect3DDevice9::SampleTexel(double u, double v) const {
    IDirect3DTexture9* texture = m_pTextures[0];
    if (!texture) return 0xFFFFFFFFu;
    const cPixelBuffer& p = texture->m_pLevel->m_Pixels;
    const int tx = TexelIndex(u, p.Width(), m_SamplerStates[0][D3DSAMP_ADDRESSU]);
    const int ty = TexelIndex(v, p.Height(), m_SamplerStates[0][D3DSAMP_ADDRESSV]);
    return LayoutToArgb(p.Layout(), p.Get(tx, ty));
}

uint32_t IDirect3DDevice9::ShadePixel(uint32_t texel, uint32_t diffuse, uint32_t dst) const {
    const uint32_t factor = m_RenderStates[D3DRS_TEXTUREFACTOR];
    auto arg = [&](DWORD sel) {
        switch (sel & 0x0F) {
            case D3DTA_TEXTURE:
                return texel;
            case D3DTA_TFACTOR:
                return factor;
            default:
                return diffuse;  // D3DTA_DIFFUSE, and D3DTA_CURRENT at stage 0
        }
    };
    const DWORD* stage = m_StageStates[0];
    const uint32_t blendAlpha = factor >> 24;
    uint32_t out = diffuse;
    if (stage[D3DTSS_COLOROP] != D3DTOP_DISABLE) {
        uint32_t a1 = arg(stage[D3DTSS_COLORARG1]), a2 = arg(stage[D3DTSS_COLORARG2]);
        uint32_t rgb = 0;
        for (int shift = 0; shift < 24; shift += 8)
            rgb |= ApplyOp(stage[D3DTSS_COLOROP], Channel(a1, shift), Channel(a2, shift), blendAlpha)
                   << shift;
        uint32_t alpha = diffuse >> 24;
        if (stage[D3DTSS_ALPHAOP] != D3DTOP_DISABLE)
            alpha = ApplyOp(stage[D3DTSS_ALPHAOP], arg(stage[D3DTSS_ALPHAARG1]) >> 24,
                            arg(stage[D3DTSS_ALPHAARG2]) >> 24, blendAlpha);
        out = alpha << 24 | rgb;
    }
    if (!m_RenderStates[D3DRS_ALPHABLENDENABLE]) return out;
    const uint32_t sa = out >> 24;
    const uint32_t f = BlendFactor(m_RenderStates[D3DRS_SRCBLEND], sa);
    const uint32_t g = BlendFactor(m_RenderStates[D3DRS_DESTBLEND], sa);
    uint32_t blended = 0;
    for (int shift = 0; shift < 32; shift += 8)
        blended |= std::min<uint32_t>((Channel(out, shift) * f + Channel(dst, shift) * g + 127) / 255, 255)
                   << shift;
    return blended;
}

void QuadStageTablesOf(const DWORD* stage, const DWORD* renderStates, uint32_t diffuse, cQuadStageTables& t) {
    const uint32_t factor = renderStates[D3DRS_TEXTUREFACTOR], blendAlpha = factor >> 24;
    // One argument's channel at shift for a texel whose channels are all v.
    auto arg = [&](DWORD sel, uint32_t v, int shift) {
        switch (sel & 0x0F) {
            case D3DTA_TEXTURE:
                return v;
            case D3DTA_TFACTOR:
                return Channel(factor, shift);
            default:
                return Channel(diffuse, shift);
        }
    };
    for (uint32_t v = 0; v < 256; ++v) {
        for (int k = 0; k < 4; ++k) t.Stage[k][v] = static_cast<uint8_t>(Channel(diffuse, 8 * k));
        if (stage[D3DTSS_COLOROP] != D3DTOP_DISABLE) {
            for (int k = 0; k < 3; ++k)
                t.Stage[k][v] = static_cast<uint8_t>(
                    ApplyOp(stage[D3DTSS_COLOROP], arg(stage[D3DTSS_COLORARG1], v, 8 * k),
                            arg(stage[D3DTSS_COLORARG2], v, 8 * k), blendAlpha));
            if (stage[D3DTSS_ALPHAOP] != D3DTOP_DISABLE)
                t.Stage[3][v] =
                    static_cast<uint8_t>(ApplyOp(stage[D3DTSS_ALPHAOP], arg(stage[D3DTSS_ALPHAARG1], v, 24),
                                                 arg(stage[D3DTSS_ALPHAARG2], v, 24), blendAlpha));
        }
        t.SrcFactor[v] = static_cast<uint16_t>(BlendFactor(renderStates[D3DRS_SRCBLEND], v));
        t.DestFactor[v] = static_cast<uint16_t>(BlendFactor(renderStates[D3DRS_DESTBLEND], v));
    }
    t.bBlend = renderStates[D3DRS_ALPHABLENDENABLE] != 0;
}

// A strip of four vertices that is an upright rectangle with one colour and texture
// coordinates running along its sides covers the same pixels as its two triangles and
// samples the same texels; drawn here a row at a time with the texels of each column
// and row found once.
bool IDirect3DDevice9::DrawRectangle(const cQuadVertex& a, const cQuadVertex& b, const cQuadVertex& c,
                                     const cQuadVertex& d) {
    if (a.x != b.x || c.x != d.x || a.y != c.y || b.y != d.y || a.u != b.u || c.u != d.u || a.v != c.v ||
        b.v != d.v || a.diffuse != b.diffuse || a.diffuse != c.diffuse || a.diffuse != d.diffuse)
        return false;
    if (!(a.x != c.x) || !(a.y != b.y)) return true;  // empty (or NaN): nothing to draw
    cPixelBuffer& target = m_pRenderTarget->m_Pixels;
    const double xa = std::min(a.x, c.x), xb = std::max(a.x, c.x);
    const double ya = std::min(a.y, b.y), yb = std::max(a.y, b.y);
    // Centres on the left or top edge belong to the rectangle, those on the right or
    // bottom edge do not.
    const int x0 = static_cast<int>(std::max(std::ceil(xa), 0.0));
    const int x1 = static_cast<int>(std::min(std::ceil(xb), double(target.Width())));
    const int y0 = static_cast<int>(std::max(std::ceil(ya), 0.0));
    const int y1 = static_cast<int>(std::min(std::ceil(yb), double(target.Height())));
    if (x0 >= x1 || y0 >= y1) return true;
    IDirect3DTexture9* texture = m_pTextures[0];
    const cPixelBuffer* texels = texture ? &texture->m_pLevel->m_Pixels : nullptr;
    static thread_local cTexelSpan s_Columns, s_Rows;
    static const std::vector<int> s_None;
    const std::vector<int>& columns = texels ? s_Columns.Of(a.x, c.x, a.u, c.u, x0, x1, texels->Width(),
                                                            m_SamplerStates[0][D3DSAMP_ADDRESSU])
                                             : s_None;
    const std::vector<int>& rows =
        texels ? s_Rows.Of(a.y, b.y, a.v, b.v, y0, y1, texels->Height(), m_SamplerStates[0][D3DSAMP_ADDRESSV])
               : s_None;
    const cPixelLayout& layout = target.Layout();
    const int copies = CopiesTexels(a.diffuse);
    const bool blends = m_RenderStates[D3DRS_ALPHABLENDENABLE] != 0;
    const cAlphaRuns* alphaRuns =
        texels && copies == kCopyTexels && blends && texture->m_pLevel != m_pRenderTarget
            ? texture->m_pLevel->AlphaRuns()
            : nullptr;
    if (texels && copies != kShadeAll &&
        CopyTexelRows({target, *texels, columns.data(), rows.data(), x0, x1, y0, y1, copies == kCopyOpaque,
                       blends, alphaRuns, s_Columns.bContiguous}))
        return true;
    const cQuadSpanDraw spans{&target,
                              texels,
                              m_SamplerStates[0][D3DSAMP_ADDRESSU],
                              m_SamplerStates[0][D3DSAMP_ADDRESSV],
                              m_StageStates[0],
                              m_RenderStates};
    if (copies == kShadeAll &&
        ShadeRectangleSpans(spans, columns.data(), rows.data(), x0, x1, y0, y1, a.diffuse))
        return true;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            uint32_t texel = texels
                                 ? LayoutToArgb(texels->Layout(), texels->Get(columns[x - x0], rows[y - y0]))
                                 : 0xFFFFFFFFu;
            if (copies == kCopyOpaque) texel |= 0xFF000000u;
            // The stage passes texels unchanged: an opaque one replaces the pixel and a
            // clear one leaves it, exactly as the blend would.
            if (copies && (!blends || texel >> 24 == 255)) {
                target.Set(x, y, ArgbToLayout(layout, texel));
                continue;
            }
            if (copies && texel >> 24 == 0) continue;
            const uint32_t dst = LayoutToArgb(layout, target.Get(x, y));
            target.Set(x, y, ArgbToLayout(layout, ShadePixel(texel, a.diffuse, dst)));
        }
    }
    return true;
}

void IDirect3DDevice9::DrawTriangle(const cQuadVertex& a0, const cQuadVertex& b0, const cQuadVertex& c0) {
    if (a0.diffuse == b0.diffuse && a0.diffuse == c0.diffuse) {
        IDirect3DTexture9* texture = m_pTextures[0];
        const cQuadSpanDraw spans{&m_pRenderTarget->m_Pixels,
                                  texture ? &texture->m_pLevel->m_Pixels : nullptr,
                                  m_SamplerStates[0][D3DSAMP_ADDRESSU],
                                  m_SamplerStates[0][D3DSAMP_ADDRESSV],
                                  m_StageStates[0],
                                  m_RenderStates};
        if (DrawTriangleSpans(spans, a0, b0, c0)) return;
    }
    const cQuadVertex* a = &a0;
    const cQuadVertex* b = &b0;
    const cQuadVertex* c = &c0;
    double area =
        (double(b->x) - a->x) * (double(c->y) - a->y) - (double(b->y) - a->y) * (double(c->x) - a->x);
    if (!(std::fabs(area) > 0)) return;  // degenerate, or NaN coordinates
    if (area < 0) {
        std::swap(b, c);
        area = -area;
    }
    cPixelBuffer& target = m_pRenderTarget->m_Pixels;
    const auto [x0, y0, x1, y1] = TriangleBox(*a, *b, *c, target);
    if (x0 > x1 || y0 > y1) return;

    // Edge from p to q; the triangle lies on its positive side. A pixel centre exactly on
    // an edge belongs to the triangle when the edge is a left or a top edge.
    struct cEdge {
        double px, py, dx, dy;
        bool bInclusive;
        double At(double x, double y) const { return dx * (y - py) - dy * (x - px); }
    };
    auto makeEdge = [](const cQuadVertex* p, const cQuadVertex* q) {
        cEdge e{p->x, p->y, double(q->x) - p->x, double(q->y) - p->y, false};
        double nx = -e.dy, ny = e.dx;
        e.bInclusive = nx > 0 || (nx == 0 && ny > 0);
        return e;
    };
    const cEdge ea = makeEdge(b, c), eb = makeEdge(c, a), ec = makeEdge(a, b);
    auto inside = [](const cEdge& e, double w) { return w > 0 || (w == 0 && e.bInclusive); };
    const cPixelLayout& layout = target.Layout();
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double wa = ea.At(x, y), wb = eb.At(x, y), wc = ec.At(x, y);
            if (!inside(ea, wa) || !inside(eb, wb) || !inside(ec, wc)) continue;
            const double la = wa / area, lb = wb / area, lc = wc / area;
            const double u = la * a->u + lb * b->u + lc * c->u;
            const double v = la * a->v + lb * b->v + lc * c->v;
            uint32_t diffuse = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                double ch = la * Channel(a->diffuse, shift) + lb * Channel(b->diffuse, shift) +
                            lc * Channel(c->diffuse, shift);
                diffuse |= static_cast<uint32_t>(std::clamp(std::floor(ch + 0.5), 0.0, 255.0)) << shift;
            }
            const uint32_t dst = LayoutToArgb(layout, target.Get(x, y));
            target.Set(x, y, ArgbToLayout(layout, ShadePixel(SampleTexel(u, v), diffuse, dst)));
        }
    }
}

// ---- the object the device comes from ----

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION || !s_Caps.bAvailable) return nullptr;
    return new IDirect3D9;
}

ULONG IDirect3D9::AddRef() {
    return ++m_nRef;
}
ULONG IDirect3D9::Release() {
    ULONG n = --m_nRef;
    if (n == 0) delete this;
    return n;
}

UINT IDirect3D9::GetAdapterCount() {
    return static_cast<UINT>(SystemDisplayAdapters().size());
}

HRESULT IDirect3D9::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier) {
    if (!identifier) return D3DERR_INVALIDCALL;
    const auto displays = SystemDisplayAdapters();
    if (adapter >= displays.size()) return D3DERR_INVALIDCALL;
    const cDisplayAdapter& d = displays[adapter];
    *identifier = D3DADAPTER_IDENTIFIER9{};
    std::snprintf(identifier->Driver, sizeof identifier->Driver, "%s", d.strDriver.c_str());
    std::snprintf(identifier->Description, sizeof identifier->Description, "%s", d.strName.c_str());
    std::snprintf(identifier->DeviceName, sizeof identifier->DeviceName, "DISPLAY%u", adapter + 1);
    for (int v : d.nVersion) identifier->DriverVersion = identifier->DriverVersion << 16 | (v & 0xFFFF);
    return D3D_OK;
}

HRESULT IDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage,
                                      D3DRESOURCETYPE resource, D3DFORMAT format) {
    if ((adapter != 0 && adapter >= GetAdapterCount()) || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    if (resource != D3DRTYPE_SURFACE && resource != D3DRTYPE_TEXTURE) return D3DERR_INVALIDCALL;
    constexpr DWORD kBufferUsages =
        D3DUSAGE_DONOTCLIP | D3DUSAGE_NPATCHES | D3DUSAGE_POINTS | D3DUSAGE_RTPATCHES | D3DUSAGE_WRITEONLY;
    if (usage & kBufferUsages) return D3DERR_INVALIDCALL;
    const cPixelLayout layout = LayoutOfFormat(format);
    if (!layout.nBits || layout.nBits == 24) return D3DERR_NOTAVAILABLE;
    if (usage & (D3DUSAGE_AUTOGENMIPMAP | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_DMAP)) return D3DERR_NOTAVAILABLE;
    if ((usage & D3DUSAGE_DYNAMIC) && resource != D3DRTYPE_TEXTURE) return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT IDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
    if ((adapter != 0 && adapter >= GetAdapterCount()) || type != D3DDEVTYPE_HAL || !caps)
        return D3DERR_INVALIDCALL;
    *caps = D3DCAPS9{};
    caps->DeviceType = type;
    caps->Caps2 = D3DCAPS2_DYNAMICTEXTURES;
    caps->Caps3 = D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD;
    caps->PresentationIntervals = 0x1 | D3DPRESENT_INTERVAL_IMMEDIATE;
    caps->TextureCaps =
        (s_Caps.bPow2 ? D3DPTEXTURECAPS_POW2 : 0) | (s_Caps.bSquareOnly ? D3DPTEXTURECAPS_SQUAREONLY : 0);
    caps->MaxTextureWidth = s_Caps.nMaxTextureWidth;
    caps->MaxTextureHeight = s_Caps.nMaxTextureHeight;
    caps->MaxTextureBlendStages = 8;
    caps->MaxSimultaneousTextures = 8;
    return D3D_OK;
}

HRESULT IDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
    if ((adapter != 0 && adapter >= GetAdapterCount()) || !mode) return D3DERR_INVALIDCALL;
    int w, h;
    DisplayClientSize(w, h);
    mode->Width = w;
    mode->Height = h;
    mode->RefreshRate = DisplayRefreshRate();
    mode->Format = DisplayDesktopBpp() == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
    return D3D_OK;
}

HRESULT IDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND, DWORD, D3DPRESENT_PARAMETERS* params,
                                 IDirect3DDevice9** device) {
    if (!params || !device) return D3DERR_INVALIDCALL;
    *device = nullptr;
    auto* created = new IDirect3DDevice9;
    if (GetDeviceCaps(adapter, type, &created->m_Caps) != D3D_OK) {
        created->Release();
        return D3DERR_INVALIDCALL;
    }
    created->m_Params = *params;
    created->SetInitialStates();
    HRESULT hr = created->CreateBackBuffer();
    if (hr != D3D_OK) {
        created->Release();
        return hr;
    }
    *params = created->m_Params;
    *device = created;
    return D3D_OK;
}
