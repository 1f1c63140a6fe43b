// platform/quad_resources.cpp
// The device's surfaces, textures and vertex and index buffers: their formats, making
// them, locking them and copying between them.
#include <algorithm>
#include <cstring>

#include "platform/display.h"
#include "platform/quad_device.h"

namespace {

// Clearing the lowest set bit leaves zero only when a single bit was set: 64 & 63 is 0, but 96 &
// 95 is 64. Zero itself is refused by the first test.
bool IsPow2(UINT v) {
    return v && !(v & (v - 1));
}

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
            // The create calls test nBits of the result and refuse a format whose layout has none.
            return cPixelLayout{};
    }
}

// ---- surfaces and textures ----

IDirect3DSurface9::~IDirect3DSurface9() {
    // Gives back exactly what was charged at creation; the create calls store 0 here for system
    // memory, which was never charged.
    if (m_nVideoBytes) VideoMemoryRelease(m_nVideoBytes);
    // The counter belongs to the device and is raised once for each default-pool resource. A
    // texture's level leaves this pointer unset, since the texture itself is counted.
    if (m_pPoolCount) --*m_pPoolCount;
}

// A texture's level keeps no count of its own: references go to the texture, so holding the level
// keeps the whole texture alive.
ULONG IDirect3DSurface9::AddRef() {
    return m_pContainer ? m_pContainer->AddRef() : ++m_nRef;
}
ULONG IDirect3DSurface9::Release() {
    if (m_pContainer) return m_pContainer->Release();
    // The count is copied first because the member no longer exists after the delete.
    ULONG n = --m_nRef;
    if (n == 0) delete this;
    return n;
}

HRESULT IDirect3DSurface9::GetDesc(D3DSURFACE_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = m_Desc;
    return D3D_OK;
}

// Hands out a pointer straight into the pixels, one lock at a time. A rectangle must be non-empty
// and lie wholly inside the surface; it is refused, not clipped. The flags are ignored.
HRESULT IDirect3DSurface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD) {
    if (!locked || !m_bLockable || m_bLocked) return D3DERR_INVALIDCALL;
    uint8_t* bits = m_Pixels.Bits();
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right > m_Pixels.Width() ||
            rect->bottom > m_Pixels.Height() || rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        // For left 3, top 2 and 4 bytes per pixel this is row 2 plus 12 bytes. The pitch returned
        // is still that of the full surface, so the caller steps from row to row with it.
        bits = m_Pixels.Row(rect->top) + rect->left * m_Pixels.Layout().BytesPerPixel();
    }
    // The runs describe the pixels as they stood, and the caller may now write through the
    // pointer. AlphaRuns builds no new ones until the surface is unlocked.
    DropAlphaRuns();
    m_bLocked = true;
    locked->pBits = bits;
    locked->Pitch = m_Pixels.Pitch();
    return D3D_OK;
}

// Returns nullptr until the runs are worth building: the first eligible call only counts, the
// second scans the pixels, and later calls reuse the result. The order of the tests matters, as
// calls on a locked surface or another layout must not advance the count. The surface keeps
// ownership of the runs.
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
    // Deleted directly, because the level's Release would forward to this texture's own count. The
    // level's destructor returns the video memory.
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
    // The reference is taken on the texture, and the caller's Release on the surface comes back
    // here to balance it.
    AddRef();
    *surface = m_pLevel;
    return D3D_OK;
}

HRESULT IDirect3DTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (level != 0) return D3DERR_INVALIDCALL;
    return m_pLevel->GetDesc(desc);
}

// The locked state lives in the level, so a lock taken through the texture and one taken through
// its surface exclude each other.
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

// Shared by vertex and index buffers. A size of 0 means everything from the offset on: offset 40
// in a 100-byte buffer gives 60 bytes.
HRESULT LockBytes(std::vector<uint8_t>& bytes, bool& locked, UINT offset, UINT size, void** data) {
    if (!data || locked || offset > bytes.size()) return D3DERR_INVALIDCALL;
    if (size == 0) size = static_cast<UINT>(bytes.size()) - offset;
    // The offset was checked above, so the subtraction cannot wrap, whereas offset + size could in
    // 32 bits.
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

// Makes a texture with exactly one level; the requested level count is ignored. The output is
// nulled first, so later refusals leave nullptr in it.
HRESULT IDirect3DDevice9::CreateTexture(UINT width, UINT height, UINT, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture9** texture, HANDLE*) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    cPixelLayout layout = LayoutOfFormat(format);
    // 24-bit pixels are refused for textures, though CreateOffscreenPlainSurface accepts them.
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
    // Charged only after every argument check, so no refusal has to give memory back. From here
    // the level carries the charge and its destructor returns it.
    if (video && !VideoMemoryAcquire(bytes)) return D3DERR_OUTOFVIDEOMEMORY;
    auto* created = new IDirect3DTexture9;
    auto* level = new IDirect3DSurface9;
    // This link makes the level's AddRef and Release act on the texture.
    level->m_pContainer = created;
    level->m_Desc.Format = format;
    level->m_Desc.Type = 3;
    level->m_Desc.Usage = usage;
    level->m_Desc.Pool = pool;
    level->m_Desc.Width = width;
    level->m_Desc.Height = height;
    level->m_Pixels.Allocate(width, height, layout);
    // In the default pool only dynamic textures can be locked.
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
    // Only 16-bit indices are taken, because DrawIndexedPrimitive reads two bytes per index.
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
    // Only the default pool is charged; for system memory the test stops before anything is
    // acquired.
    if (pool == D3DPOOL_DEFAULT && !VideoMemoryAcquire(bytes)) return D3DERR_OUTOFVIDEOMEMORY;
    auto* created = new IDirect3DSurface9;
    created->m_Desc.Format = format;
    created->m_Desc.Type = 1;
    created->m_Desc.Pool = pool;
    created->m_Desc.Width = width;
    created->m_Desc.Height = height;
    created->m_Pixels.Allocate(width, height, layout);
    // Default-pool surfaces cannot be locked; UpdateSurface is the way to copy pixels into them.
    created->m_bLockable = pool == D3DPOOL_SYSTEMMEM;
    created->m_nVideoBytes = pool == D3DPOOL_DEFAULT ? bytes : 0;
    if (pool == D3DPOOL_DEFAULT) {
        created->m_pPoolCount = m_pPoolCount;
        ++*m_pPoolCount;
    }
    *surface = created;
    return D3D_OK;
}

// Copies from system memory to the default pool without scaling or converting, hence the equal
// formats. As the pools differ, source and target are never the same surface.
HRESULT IDirect3DDevice9::UpdateSurface(IDirect3DSurface9* src, const RECT* srcRect, IDirect3DSurface9* dst,
                                        const POINT* dstPoint) {
    if (!src || !dst || src->m_Desc.Pool != D3DPOOL_SYSTEMMEM || dst->m_Desc.Pool != D3DPOOL_DEFAULT ||
        src->m_Desc.Format != dst->m_Desc.Format)
        return D3DERR_INVALIDCALL;
    RECT r = srcRect ? *srcRect : RECT{0, 0, src->m_Pixels.Width(), src->m_Pixels.Height()};
    POINT p = dstPoint ? *dstPoint : POINT{0, 0};
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    // A copy that does not fit is refused whole. Source {8, 4, 24, 12} to point (2, 3) gives w 16
    // and h 8, so the target must be at least 18 wide and 11 high.
    if (r.left < 0 || r.top < 0 || w <= 0 || h <= 0 || r.right > src->m_Pixels.Width() ||
        r.bottom > src->m_Pixels.Height() || p.x < 0 || p.y < 0 || p.x + w > dst->m_Pixels.Width() ||
        p.y + h > dst->m_Pixels.Height())
        return D3DERR_INVALIDCALL;
    const int bpp = src->m_Pixels.Layout().BytesPerPixel();
    dst->DropAlphaRuns();
    // Row by row, since the two pitches may differ and only part of each row may be wanted.
    for (LONG y = 0; y < h; ++y)
        std::memcpy(dst->m_Pixels.Row(p.y + y) + p.x * bpp, src->m_Pixels.Row(r.top + y) + r.left * bpp,
                    static_cast<size_t>(w) * bpp);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dst) {
    // A lost device is reported before the arguments are looked at, unlike DrawSequence, which
    // then reports success and draws nothing.
    if (Lost()) return D3DERR_DEVICELOST;
    if (!renderTarget || !dst || !(renderTarget->m_Desc.Usage & D3DUSAGE_RENDERTARGET) ||
        dst->m_Desc.Pool != D3DPOOL_SYSTEMMEM || renderTarget->m_Desc.Format != dst->m_Desc.Format ||
        renderTarget->m_Desc.Width != dst->m_Desc.Width || renderTarget->m_Desc.Height != dst->m_Desc.Height)
        return D3DERR_INVALIDCALL;
    // Counts pixel bytes only, not the pitch, so each surface may pad its rows differently.
    const int bytes = renderTarget->m_Pixels.Width() * renderTarget->m_Pixels.Layout().BytesPerPixel();
    dst->DropAlphaRuns();
    for (int y = 0; y < renderTarget->m_Pixels.Height(); ++y)
        std::memcpy(dst->m_Pixels.Row(y), renderTarget->m_Pixels.Row(y), bytes);
    return D3D_OK;
}
