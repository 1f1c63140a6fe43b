// platform/surface_device.cpp
#include "platform/surface_device.h"

#include <algorithm>
#include <cstring>

#include "platform/display.h"
#include "platform/gdi_bitmap.h"

namespace {

// Limits each side of a display mode and of an off-screen surface. At four bytes a pixel the
// largest picture is 16384 * 16384 * 4 = 1073741824 bytes, which still fits a signed 32-bit
// number.
constexpr int kMaxSurfaceSide = 16384;

// 32 and any depth not listed end in X8R8G8B8, so a layout comes back whatever the desktop
// reports.
cPixelLayout LayoutForBpp(int bpp) {
    switch (bpp) {
        case 8:
            return LayoutIndexed8();
        case 16:
            return LayoutR5G6B5();
        case 24:
            return LayoutR8G8B8();
        default:
            return LayoutX8R8G8B8();
    }
}

RECT WholeRect(const cPixelBuffer& p) {
    return RECT{0, 0, p.Width(), p.Height()};
}

// Right and bottom are exclusive. Empty and inverted rectangles fail as well, so a rectangle that
// passes is at least one pixel wide and high, and Copy can divide by its size.
bool RectInside(const RECT& r, const cPixelBuffer& p) {
    return r.left >= 0 && r.top >= 0 && r.right <= p.Width() && r.bottom <= p.Height() && r.left < r.right &&
           r.top < r.bottom;
}

// Between two direct-colour layouts the value goes through ARGB. If either side is indexed the raw
// number is passed on, as no palette is consulted here.
uint32_t ConvertPixel(uint32_t v, const cPixelLayout& from, const cPixelLayout& to) {
    if (from == to || from.IsIndexed() || to.IsIndexed()) return v;
    return ArgbToLayout(to, LayoutToArgb(from, v));
}

// Rows of n-byte pixels, the key left out.
template <class T>
void CopyKeyedRow(uint8_t* d, const uint8_t* p, int64_t count, uint32_t key) {
    // Written as a select so the loop runs several pixels at a time.
    for (int64_t i = 0; i < count; ++i) {
        T v, o;
        std::memcpy(&v, p + i * sizeof(T), sizeof(T));
        std::memcpy(&o, d + i * sizeof(T), sizeof(T));
        // The pixel is widened and compared with the whole 32-bit key, so a key with bits above
        // the pixel's width matches nothing. Where the key matches, the target's own value is
        // written back.
        o = static_cast<uint32_t>(v) != key ? v : o;
        std::memcpy(d + i * sizeof(T), &o, sizeof(T));
    }
}

// A blit without stretching between pictures of one layout, inside the target: the
// same pixels as the general copy, a row at a time.
void CopyRows(cPixelBuffer& target, const cPixelBuffer& source, const RECT& dst, const RECT& s, bool keyed,
              uint32_t key) {
    // Both rectangles must already lie inside their pictures and be of equal size: only dst gives
    // the width and height, and nothing is clipped here.
    const int n = target.Layout().BytesPerPixel();
    const int64_t w = dst.right - dst.left;
    for (LONG j = 0; j < dst.bottom - dst.top; ++j) {
        uint8_t* d = target.Row(dst.top + j) + static_cast<size_t>(dst.left) * n;
        const uint8_t* p = source.Row(s.top + j) + static_cast<size_t>(s.left) * n;
        if (!keyed) {
            std::memmove(d, p, static_cast<size_t>(w) * n);
        } else if (n == 4) {
            CopyKeyedRow<uint32_t>(d, p, w, key);
        } else if (n == 2) {
            CopyKeyedRow<uint16_t>(d, p, w, key);
        } else if (n == 1) {
            CopyKeyedRow<uint8_t>(d, p, w, key);
        } else {
            // Three-byte pixels have no integer type of their size, so they are compared and
            // copied one by one.
            for (int64_t i = 0; i < w; ++i)
                if (ReadPixelBytes(p + i * n, n) != key) std::memcpy(d + i * n, p + i * n, n);
        }
    }
}

}  // namespace

// ---- palette and clipper ----

IDirectDrawPalette::IDirectDrawPalette(IDirectDraw7* dd) : m_pDD(dd) {
    // This reference keeps the device alive while the palette exists, since SetEntries reaches the
    // primary through it; the destructor gives it back.
    m_pDD->AddRef();
}
IDirectDrawPalette::~IDirectDrawPalette() {
    m_pDD->Release();
}
ULONG IDirectDrawPalette::AddRef() {
    return ++m_nRef;
}
ULONG IDirectDrawPalette::Release() {
    // The count is kept in a local because the member is gone once the object has deleted itself.
    ULONG n = --m_nRef;
    if (n == 0) delete this;
    return n;
}

HRESULT IDirectDrawPalette::GetEntries(DWORD, DWORD start, DWORD count, PALETTEENTRY* entries) {
    // The start is tested first so that 256 - start cannot wrap. From start 250 a count of 6
    // passes and 7 fails; start 256 allows only a count of 0.
    if (!entries || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
    std::copy(m_Entries + start, m_Entries + start + count, entries);
    return DD_OK;
}

HRESULT IDirectDrawPalette::SetEntries(DWORD, DWORD start, DWORD count, const PALETTEENTRY* entries) {
    if (!entries || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
    std::copy(entries, entries + count, m_Entries + start);
    // A palette change shows at once on an indexed display.
    if (m_pDD->m_pPrimary && m_pDD->m_pPrimary->m_pPalette == this) m_pDD->m_pPrimary->PresentIfPrimary();
    return DD_OK;
}

IDirectDrawClipper::IDirectDrawClipper(IDirectDraw7* dd) : m_pDD(dd) {
    m_pDD->AddRef();
}
IDirectDrawClipper::~IDirectDrawClipper() {
    m_pDD->Release();
}
ULONG IDirectDrawClipper::AddRef() {
    return ++m_nRef;
}
ULONG IDirectDrawClipper::Release() {
    ULONG n = --m_nRef;
    if (n == 0) delete this;
    return n;
}
HRESULT IDirectDrawClipper::SetHWnd(DWORD, HWND hWnd) {
    m_hWnd = hWnd;
    return DD_OK;
}
HRESULT IDirectDrawClipper::GetHWnd(HWND* hWnd) {
    if (!hWnd) return DDERR_INVALIDPARAMS;
    *hWnd = m_hWnd;
    return DD_OK;
}

// ---- surfaces ----

IDirectDrawSurface7::IDirectDrawSurface7(IDirectDraw7* dd, DWORD caps)
    : m_pDD(dd), m_dwCaps(caps), m_pPixels(std::make_shared<cPixelBuffer>()) {
    m_pDD->AddRef();
    // The list holds plain pointers without references; the destructor takes the surface out
    // again, so LoseSurfacesForTests never meets a dead one.
    m_pDD->m_Surfaces.push_back(this);
}

IDirectDrawSurface7::~IDirectDrawSurface7() {
    // A device context still open was made on this surface's pixel buffer, so it goes before the
    // members, and with them the buffer, are destroyed.
    if (m_hDC) DeleteSurfaceDC(m_hDC);
    // Drops the reference each back buffer was created with. One that a caller got from
    // GetAttachedSurface lives on until that caller releases it.
    for (auto* back : m_BackBuffers) back->Release();
    if (m_pPalette) m_pPalette->Release();
    if (m_pClipper) m_pClipper->Release();
    // Gives back exactly what CreateSurface took from the budget. System-memory surfaces, the
    // primary and its back buffers keep 0 here and return nothing.
    if (m_nVideoBytes) VideoMemoryRelease(m_nVideoBytes);
    if (m_pDD->m_pPrimary == this) m_pDD->m_pPrimary = nullptr;
    std::erase(m_pDD->m_Surfaces, this);
    // Must come last: it may delete the device, whose primary pointer and surface list are used
    // just above.
    m_pDD->Release();
}

ULONG IDirectDrawSurface7::AddRef() {
    return ++m_nRef;
}
ULONG IDirectDrawSurface7::Release() {
    ULONG n = --m_nRef;
    if (n == 0) delete this;
    return n;
}

// The clipper alone tells a window's primary from a full-screen one, so SetClipper changes how Blt
// reads its destination rectangle.
bool IDirectDrawSurface7::IsWindowPrimary() const {
    return (m_dwCaps & DDSCAPS_PRIMARYSURFACE) && m_pClipper;
}

void IDirectDrawSurface7::PresentIfPrimary() {
    // The methods that change a picture call this without asking what kind of surface they are on;
    // for anything but the primary it does nothing.
    if (!(m_dwCaps & DDSCAPS_PRIMARYSURFACE)) return;
    const PALETTEENTRY* palette = m_pPalette ? m_pPalette->Entries() : nullptr;
    DisplaySubmitFrame(*m_pPixels, palette);
}

HRESULT IDirectDrawSurface7::GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** surface) {
    if (!caps || !surface) return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    // Only the first back buffer is ever handed out, however long the chain. The caller gets a
    // reference of its own and must release it.
    if (!(caps->dwCaps & DDSCAPS_BACKBUFFER) || m_BackBuffers.empty()) return DDERR_NOTFOUND;
    *surface = m_BackBuffers.front();
    (*surface)->AddRef();
    return DD_OK;
}

const cOpaqueRuns* IDirectDrawSurface7::OpaqueRuns() {
    // The first keyed read after a change only counts and returns null, so the caller copies row
    // by row. The second builds the runs, and from the third on they are reused until
    // DropOpaqueRuns.
    if (!m_pOpaqueRuns && ++m_nKeyedReads >= 2) {
        m_pOpaqueRuns = std::make_unique<cOpaqueRuns>(*m_pPixels, m_ColorKey.dwColorSpaceLowValue);
    }
    return m_pOpaqueRuns.get();
}

// Needed whenever the pixels or the key change, since the runs describe both. Resetting the count
// too means a surface redrawn before each use never pays for building them.
void IDirectDrawSurface7::DropOpaqueRuns() {
    m_pOpaqueRuns.reset();
    m_nKeyedReads = 0;
}

HRESULT IDirectDrawSurface7::Copy(const RECT& dst, IDirectDrawSurface7* src, const RECT& s, bool bKey) {
    // These are the target's runs, stale once its pixels change. The source's runs stay valid and
    // may be used below.
    DropOpaqueRuns();
    cPixelBuffer& target = *m_pPixels;
    // A blit within one surface reads the picture as it was before the blit.
    cPixelBuffer snapshot;
    const cPixelBuffer* source = src->m_pPixels.get();
    if (src == this) {
        snapshot = *source;
        source = &snapshot;
    }
    // Held in 64 bits so that the products in the stretching loops do not overflow.
    const int64_t dw = dst.right - dst.left, dh = dst.bottom - dst.top;
    const int64_t sw = s.right - s.left, sh = s.bottom - s.top;
    const uint32_t key = src->m_ColorKey.dwColorSpaceLowValue;
    const bool keyed = bKey && src->m_bColorKey;
    // The fast path needs equal size, equal layout and a target rectangle wholly inside. The
    // source rectangle is not tested because Blt and BltFast have checked it; everything else
    // takes the pixel loop below.
    if (dw == sw && dh == sh && source->Layout() == target.Layout() && dst.left >= 0 && dst.top >= 0 &&
        dst.right <= target.Width() && dst.bottom <= target.Height()) {
        // A keyed sprite read again and again moves its opaque runs whole.
        const cOpaqueRuns* runs = keyed && src != this ? src->OpaqueRuns() : nullptr;
        // Null when the blit is not keyed, when it stays within one surface, or at the first keyed
        // read; CopyRows then does the work.
        if (runs) {
            runs->CopyKeyed(target, dst.left, dst.top, *source, s);
            return DD_OK;
        }
        CopyRows(target, *source, dst, s, keyed, key);
        return DD_OK;
    }
    for (int64_t j = 0; j < dh; ++j) {
        const int ty = static_cast<int>(dst.top + j);
        // Clipping matters for a window's primary, where Blt lets through a client rectangle
        // larger than the picture.
        if (ty < 0 || ty >= target.Height()) continue;
        // Samples at the middle of each target row. Stretching 2 rows to 4 reads 0, 0, 1, 1;
        // shrinking 4 to 2 reads 1 and 3. The quotient stays below sh, so the read never leaves
        // the source rectangle.
        const int fy = static_cast<int>(s.top + (2 * j + 1) * sh / (2 * dh));
        for (int64_t i = 0; i < dw; ++i) {
            const int tx = static_cast<int>(dst.left + i);
            if (tx < 0 || tx >= target.Width()) continue;
            const int fx = static_cast<int>(s.left + (2 * i + 1) * sw / (2 * dw));
            uint32_t v = source->Get(fx, fy);
            // The raw source value is tested before conversion, because the key is given in the
            // source's own format.
            if (keyed && v == key) continue;
            target.Set(tx, ty, ConvertPixel(v, source->Layout(), target.Layout()));
        }
    }
    return DD_OK;
}

HRESULT IDirectDrawSurface7::Blt(RECT* dstRect, IDirectDrawSurface7* src, RECT* srcRect, DWORD flags,
                                 DDBLTFX* fx) {
    // Tested before anything else, so a lost source refuses even a colour fill that would not read
    // it.
    if (m_bLost || (src && src->m_bLost)) return DDERR_SURFACELOST;
    RECT d = dstRect ? *dstRect : WholeRect(*m_pPixels);
    // A client area at (300, 200)-(940, 680) on the desktop becomes (0, 0)-(640, 480).
    if (IsWindowPrimary()) {
        // The client rectangle, wherever it lies, is the window's whole picture.
        d = RECT{0, 0, d.right - d.left, d.bottom - d.top};
        // Only the size is checked, as it may differ from the picture's; an empty one would make
        // Copy divide by zero.
        if (d.right <= 0 || d.bottom <= 0) return DDERR_INVALIDRECT;
    } else if (!RectInside(d, *m_pPixels)) {
        return DDERR_INVALIDRECT;
    }
    // A fill takes precedence: the source and its rectangle are not looked at.
    if (flags & DDBLT_COLORFILL) {
        if (!fx) return DDERR_INVALIDPARAMS;
        DropOpaqueRuns();
        // Cuts the colour to the pixel's width, for example 0xFFFF at 16 bits. 32 bits are handled
        // apart because shifting a 32-bit value by 32 is undefined.
        uint32_t mask = m_pPixels->Layout().nBits >= 32 ? 0xFFFFFFFFu : (1u << m_pPixels->Layout().nBits) - 1;
        m_pPixels->Fill(d.left, d.top, d.right, d.bottom, fx->dwFillColor & mask);
        PresentIfPrimary();
        return DD_OK;
    }
    if (!src) return DDERR_INVALIDPARAMS;
    RECT s = srcRect ? *srcRect : WholeRect(*src->m_pPixels);
    if (!RectInside(s, *src->m_pPixels)) return DDERR_INVALIDRECT;
    // The flag alone does not key the blit; Copy also requires that the source has a colour key
    // set.
    HRESULT hr = Copy(d, src, s, (flags & DDBLT_KEYSRC) != 0);
    PresentIfPrimary();
    return hr;
}

HRESULT IDirectDrawSurface7::BltFast(DWORD x, DWORD y, IDirectDrawSurface7* src, RECT* srcRect, DWORD flags) {
    if (!src) return DDERR_INVALIDPARAMS;
    if (m_bLost || src->m_bLost) return DDERR_SURFACELOST;
    RECT s = srcRect ? *srcRect : WholeRect(*src->m_pPixels);
    if (!RectInside(s, *src->m_pPixels)) return DDERR_INVALIDRECT;
    // The size comes from the source, so nothing is stretched. A negative position passed as a
    // DWORD turns negative again here, 0xFFFFFFFF becoming -1, and is refused below. Unlike Blt, a
    // window's primary gets no special treatment.
    RECT d{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x) + (s.right - s.left),
           static_cast<LONG>(y) + (s.bottom - s.top)};
    if (!RectInside(d, *m_pPixels)) return DDERR_INVALIDRECT;
    HRESULT hr = Copy(d, src, s, (flags & DDBLTFAST_SRCCOLORKEY) != 0);
    PresentIfPrimary();
    return hr;
}

HRESULT IDirectDrawSurface7::Flip(IDirectDrawSurface7*, DWORD) {
    if (m_BackBuffers.empty()) return DDERR_NOTFOUND;
    if (m_bLost || m_BackBuffers.front()->m_bLost) return DDERR_SURFACELOST;
    // The chain turns: the first back buffer is shown, the shown picture goes last.
    std::shared_ptr<cPixelBuffer> shown = m_pPixels;
    // Only the pixel buffers move; the surface objects stay, so a caller's back-buffer pointer now
    // means the next picture to draw. With A shown and B, C behind it, B is shown and C, A wait.
    // With a single back buffer the loop does nothing and the two swap.
    m_pPixels = m_BackBuffers.front()->m_pPixels;
    for (size_t i = 0; i + 1 < m_BackBuffers.size(); ++i)
        m_BackBuffers[i]->m_pPixels = m_BackBuffers[i + 1]->m_pPixels;
    m_BackBuffers.back()->m_pPixels = shown;
    DropOpaqueRuns();
    // Every surface in the chain now holds another picture, so runs or read counts from the old
    // one would be wrong.
    for (IDirectDrawSurface7* back : m_BackBuffers) back->DropOpaqueRuns();
    PresentIfPrimary();
    return DD_OK;
}

HRESULT IDirectDrawSurface7::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD, HANDLE) {
    if (!desc) return DDERR_INVALIDPARAMS;
    if (m_bLost) return DDERR_SURFACELOST;
    if (rect && !RectInside(*rect, *m_pPixels)) return DDERR_INVALIDRECT;
    // The caller may write anywhere until it unlocks.
    DropOpaqueRuns();
    // This resets the whole description, so the pointer can only be filled in afterwards.
    HRESULT hr = GetSurfaceDesc(desc);
    if (hr != DD_OK) return hr;
    uint8_t* bits = m_pPixels->Bits();
    // The rectangle only moves the pointer: width, height and pitch still describe the whole
    // surface. At 16 bits, left 10 and top 5 give the start of row 5 plus 20 bytes.
    if (rect) bits = m_pPixels->Row(rect->top) + rect->left * m_pPixels->Layout().BytesPerPixel();
    desc->lpSurface = bits;
    desc->dwFlags |= DDSD_PITCH;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::Unlock(RECT*) {
    // Dropped again although Lock did so, because keyed reads made while the surface was locked
    // may have built runs from a half-written picture.
    DropOpaqueRuns();
    PresentIfPrimary();
    return DD_OK;
}

HRESULT IDirectDrawSurface7::GetDC(HDC* hdc) {
    if (!hdc) return DDERR_INVALIDPARAMS;
    if (m_bLost) return DDERR_SURFACELOST;
    // A surface has one device context at a time; ReleaseDC must come before the next GetDC.
    if (m_hDC) return DDERR_SURFACEBUSY;
    const PALETTEENTRY* palette = nullptr;
    // The surface's own palette wins, then the primary's; with neither, the context is created
    // with a null palette.
    if (m_pPalette)
        palette = m_pPalette->Entries();
    else if (m_pDD->m_pPrimary && m_pDD->m_pPrimary->m_pPalette)
        palette = m_pDD->m_pPrimary->m_pPalette->Entries();
    DropOpaqueRuns();
    m_hDC = CreateSurfaceDC(m_pPixels.get(), palette);
    *hdc = m_hDC;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::ReleaseDC(HDC hdc) {
    if (!hdc || hdc != m_hDC) return DDERR_INVALIDPARAMS;
    DeleteSurfaceDC(m_hDC);
    m_hDC = nullptr;
    // Covers both what was drawn through the context and runs built by keyed reads while it was
    // open.
    DropOpaqueRuns();
    PresentIfPrimary();
    return DD_OK;
}

HRESULT IDirectDrawSurface7::SetColorKey(DWORD flags, DDCOLORKEY* key) {
    if (!(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
    // A null key turns keying off. The old value stays in m_ColorKey, but Copy and GetColorKey
    // look at the flag first.
    m_bColorKey = key != nullptr;
    if (key) m_ColorKey = *key;
    DropOpaqueRuns();
    return DD_OK;
}

HRESULT IDirectDrawSurface7::GetColorKey(DWORD, DDCOLORKEY* key) {
    if (!key) return DDERR_INVALIDPARAMS;
    if (!m_bColorKey) return DDERR_NOCOLORKEY;
    *key = m_ColorKey;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::GetPixelFormat(DDPIXELFORMAT* format) {
    if (!format) return DDERR_INVALIDPARAMS;
    const cPixelLayout& layout = m_pPixels->Layout();
    *format = DDPIXELFORMAT{};
    format->dwFlags = DDPF_RGB | (layout.IsIndexed() ? DDPF_PALETTEINDEXED8 : 0);
    format->dwRGBBitCount = layout.nBits;
    format->dwRBitMask = layout.dwRed;
    format->dwGBitMask = layout.dwGreen;
    format->dwBBitMask = layout.dwBlue;
    format->dwRGBAlphaBitMask = layout.dwAlpha;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::GetSurfaceDesc(DDSURFACEDESC2* desc) {
    if (!desc) return DDERR_INVALIDPARAMS;
    *desc = DDSURFACEDESC2{};
    // The pixel pointer is left null here; only Lock supplies it.
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = m_pPixels->Width();
    desc->dwHeight = m_pPixels->Height();
    desc->lPitch = m_pPixels->Pitch();
    desc->ddsCaps.dwCaps = m_dwCaps;
    // The comma keeps both assignments under the condition, so the key is reported only while one
    // is set.
    if (m_bColorKey) desc->dwFlags |= DDSD_CKSRCBLT, desc->ddckCKSrcBlt = m_ColorKey;
    return GetPixelFormat(&desc->ddpfPixelFormat);
}

HRESULT IDirectDrawSurface7::SetPalette(IDirectDrawPalette* palette) {
    // Taking the new reference before dropping the old one matters when the same palette is set
    // again: the other order could delete it in between.
    if (palette) palette->AddRef();
    if (m_pPalette) m_pPalette->Release();
    m_pPalette = palette;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::SetClipper(IDirectDrawClipper* clipper) {
    // Same order as in SetPalette, for the same reason. Giving a clipper to the primary, or taking
    // it away, switches it between window and full-screen behaviour in Blt.
    if (clipper) clipper->AddRef();
    if (m_pClipper) m_pClipper->Release();
    m_pClipper = clipper;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::IsLost() {
    return m_bLost ? DDERR_SURFACELOST : DD_OK;
}

HRESULT IDirectDrawSurface7::Restore() {
    // Only the flags are cleared; the pixels stay scrambled until the caller redraws them.
    // Off-screen surfaces have no back buffers and restore just themselves.
    m_bLost = false;
    for (auto* back : m_BackBuffers) back->m_bLost = false;
    return DD_OK;
}

void IDirectDrawSurface7::Lose() {
    m_bLost = true;
    DropOpaqueRuns();
    // Scrambled the same way every time, so a test that forgets a redraw fails every time.
    uint32_t seed = 0x2545F491u;
    uint8_t* bits = m_pPixels->Bits();
    // Pitch times height, so any padding at the end of the rows is scrambled as well.
    const size_t size = static_cast<size_t>(m_pPixels->Pitch()) * m_pPixels->Height();
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat after very few
        // steps.
        bits[i] = static_cast<uint8_t>(seed >> 24);
    }
}

// ---- the device ----

HRESULT DirectDrawCreateEx(const void*, void** dd, const void*, void*) {
    // The new device starts with one reference, which belongs to the caller.
    if (!dd) return DDERR_INVALIDPARAMS;
    *dd = new IDirectDraw7;
    return DD_OK;
}

ULONG IDirectDraw7::AddRef() {
    return ++m_nRef;
}
ULONG IDirectDraw7::Release() {
    ULONG n = --m_nRef;
    // Surfaces, palettes and clippers each hold a reference, so the device outlives them even when
    // the caller releases it first.
    if (n == 0) delete this;
    return n;
}

cPixelLayout IDirectDraw7::DisplayLayout() const {
    // A mode's depth counts only together with the exclusive flag; otherwise the desktop's depth
    // decides, even after SetDisplayMode.
    bool exclusive = (m_dwCoopFlags & DDSCL_EXCLUSIVE) && m_nModeBpp;
    return LayoutForBpp(exclusive ? m_nModeBpp : DisplayDesktopBpp());
}

HRESULT IDirectDraw7::SetCooperativeLevel(HWND, DWORD flags) {
    // Only stored. It is read when surfaces are created, so it has to be set before the primary;
    // existing surfaces keep their size and layout.
    m_dwCoopFlags = flags;
    return DD_OK;
}

HRESULT IDirectDraw7::SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD refreshRate, DWORD) {
    // All checks come before the first store, so a refused mode leaves the previous one in force.
    if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return DDERR_INVALIDMODE;
    if (width == 0 || height == 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide)
        return DDERR_INVALIDMODE;
    // The desktop keeps its own rate: asking for another one fails.
    if (refreshRate && refreshRate != static_cast<DWORD>(DisplayRefreshRate())) return DDERR_INVALIDMODE;
    m_nModeWidth = width;
    m_nModeHeight = height;
    m_nModeBpp = bpp;
    return DD_OK;
}

HRESULT IDirectDraw7::RestoreDisplayMode() {
    // A depth of 0 is the mark for no mode set, which DisplayLayout, GetDisplayMode and
    // CreateSurface test.
    m_nModeWidth = m_nModeHeight = m_nModeBpp = 0;
    return DD_OK;
}

HRESULT IDirectDraw7::GetDisplayMode(DDSURFACEDESC2* desc) {
    if (!desc) return DDERR_INVALIDPARAMS;
    int w = m_nModeWidth, h = m_nModeHeight;
    if (!m_nModeBpp) DisplayClientSize(w, h);
    *desc = DDSURFACEDESC2{};
    desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc->dwWidth = w;
    desc->dwHeight = h;
    desc->dwRefreshRate = DisplayRefreshRate();
    // A stored mode is reported with its own depth here even without the exclusive flag, unlike in
    // DisplayLayout.
    cPixelLayout layout = m_nModeBpp ? LayoutForBpp(m_nModeBpp) : DisplayLayout();
    desc->ddpfPixelFormat.dwFlags = DDPF_RGB | (layout.IsIndexed() ? DDPF_PALETTEINDEXED8 : 0);
    desc->ddpfPixelFormat.dwRGBBitCount = layout.nBits;
    desc->ddpfPixelFormat.dwRBitMask = layout.dwRed;
    desc->ddpfPixelFormat.dwGBitMask = layout.dwGreen;
    desc->ddpfPixelFormat.dwBBitMask = layout.dwBlue;
    return DD_OK;
}

HRESULT IDirectDraw7::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface, void*) {
    if (!desc || !surface) return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    const DWORD caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : DDSCAPS_OFFSCREENPLAIN;
    // Every surface takes the display's layout; the pixel format in the description is not read.
    const cPixelLayout layout = DisplayLayout();
    if (caps & DDSCAPS_PRIMARYSURFACE) {
        // One primary at a time. Its destructor clears the pointer, so a new one can be made once
        // the old one is gone.
        if (m_pPrimary) return DDERR_INVALIDPARAMS;
        int w = m_nModeWidth, h = m_nModeHeight;
        // Full screen takes the size of the mode, a window the size of its client area; the width
        // and height in the description are ignored for a primary.
        if (!((m_dwCoopFlags & DDSCL_EXCLUSIVE) && m_nModeBpp)) DisplayClientSize(w, h);
        auto* primary = new IDirectDrawSurface7(this, caps | DDSCAPS_FRONTBUFFER | DDSCAPS_VIDEOMEMORY);
        primary->m_pPixels->Allocate(w, h, layout);
        if ((caps & DDSCAPS_FLIP) && (desc->dwFlags & DDSD_BACKBUFFERCOUNT)) {
            // A count of 0 becomes 1 and a count of 5 becomes 3.
            DWORD count = std::clamp<DWORD>(desc->dwBackBufferCount, 1, 3);
            for (DWORD i = 0; i < count; ++i) {
                auto* back =
                    new IDirectDrawSurface7(this, DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_VIDEOMEMORY);
                back->m_pPixels->Allocate(w, h, layout);
                // The creation reference passes to the primary, whose destructor releases it.
                primary->m_BackBuffers.push_back(back);
            }
        }
        m_pPrimary = primary;
        *surface = primary;
        return DD_OK;
    }
    if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT))
        return DDERR_INVALIDPARAMS;
    if (desc->dwWidth == 0 || desc->dwHeight == 0 || desc->dwWidth > kMaxSurfaceSide ||
        desc->dwHeight > kMaxSurfaceSide)
        return DDERR_INVALIDPARAMS;
    const bool system = (caps & DDSCAPS_SYSTEMMEMORY) != 0;
    // Widened before multiplying. A 640 x 480 surface at 16 bits takes 614400 bytes.
    int64_t bytes = int64_t{desc->dwWidth} * desc->dwHeight * layout.BytesPerPixel();
    // Acquired before the surface exists, so a refusal leaves nothing to undo.
    if (!system && !VideoMemoryAcquire(bytes)) return DDERR_OUTOFVIDEOMEMORY;
    // Exactly one memory flag remains. A request that names neither gets video memory, so it
    // counts against the budget and can be lost.
    DWORD finalCaps = (caps & ~(DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY)) |
                      (system ? DDSCAPS_SYSTEMMEMORY : DDSCAPS_VIDEOMEMORY);
    auto* created = new IDirectDrawSurface7(this, finalCaps);
    // Remembered so that the destructor returns the same amount.
    if (!system) created->m_nVideoBytes = bytes;
    created->m_pPixels->Allocate(desc->dwWidth, desc->dwHeight, layout);
    if (desc->dwFlags & DDSD_CKSRCBLT) created->m_bColorKey = true, created->m_ColorKey = desc->ddckCKSrcBlt;
    *surface = created;
    return DD_OK;
}

HRESULT IDirectDraw7::CreatePalette(DWORD, const PALETTEENTRY* entries, IDirectDrawPalette** palette, void*) {
    if (!palette) return DDERR_INVALIDPARAMS;
    auto* created = new IDirectDrawPalette(this);
    // The caller's table must hold 256 entries; without one all entries stay zero.
    if (entries) std::copy(entries, entries + 256, created->m_Entries);
    *palette = created;
    return DD_OK;
}

HRESULT IDirectDraw7::CreateClipper(DWORD, IDirectDrawClipper** clipper, void*) {
    if (!clipper) return DDERR_INVALIDPARAMS;
    *clipper = new IDirectDrawClipper(this);
    return DD_OK;
}

// The window thread shows frames at the display's pace; the game never waits here.
HRESULT IDirectDraw7::WaitForVerticalBlank(DWORD, HANDLE) {
    return DD_OK;
}

HRESULT IDirectDraw7::GetMonitorFrequency(DWORD* frequency) {
    if (!frequency) return DDERR_INVALIDPARAMS;
    *frequency = DisplayRefreshRate();
    return DD_OK;
}

HRESULT IDirectDraw7::GetAvailableVidMem(DDSCAPS2*, DWORD* total, DWORD* free) {
    // Amounts beyond 32 bits are capped, so 8 GiB is reported as 0xFFFFFFFF instead of wrapping to
    // 0.
    auto clamp = [](int64_t v) { return static_cast<DWORD>(std::min<int64_t>(v, 0xFFFFFFFFll)); };
    if (total) *total = clamp(VideoMemoryTotal());
    if (free) *free = clamp(VideoMemoryFree());
    return DD_OK;
}

void IDirectDraw7::LoseSurfacesForTests() {
    // Lose neither adds nor removes surfaces, so the list can be walked directly.
    for (IDirectDrawSurface7* surface : m_Surfaces)
        if (surface->m_dwCaps & DDSCAPS_VIDEOMEMORY) surface->Lose();
}

HRESULT IDirectDraw7::FlipToGDISurface() {
    return DD_OK;
}
