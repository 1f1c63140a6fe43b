// platform/gdi_bitmap.cpp
#include "platform/gdi_bitmap.h"

#include <cstdlib>
#include <mutex>
#include <set>

// Keeps bitmaps and device contexts behind checked handles and copies pixels between them. A live
// handle is one found in the sets below, which one mutex guards; creation enters a handle,
// deletion takes it out and frees the object. A context is either a memory context, reading the
// bitmap selected into it, or a surface context, whose pTarget is set when it is made and tells
// the two kinds apart. A copy resolves its source to a cSource, samples it as ARGB and converts
// each pixel to the target's layout. Surfaces and palettes are borrowed, so they must outlive the
// contexts that point at them.
struct HGDIOBJ__ {
    cBitmapImage Image;
};

struct HDC__ {
    HGDIOBJ Selected = nullptr;       // memory context
    cPixelBuffer* pTarget = nullptr;  // surface context
    const PALETTEENTRY* pPalette = nullptr;
};

namespace {

// Handles are checked before use so a stale or foreign handle is refused, not followed.
std::mutex s_Mutex;
std::set<HGDIOBJ> s_Bitmaps;
std::set<HDC> s_Contexts;

bool IsBitmap(HGDIOBJ h) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    return h && s_Bitmaps.count(h);
}

bool IsContext(HDC h) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    return h && s_Contexts.count(h);
}

HDC NewContext(HDC__* dc) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Contexts.insert(dc);
    return dc;
}

// Erasing and freeing happen under one lock, so of two calls for the same handle only one deletes;
// the other gets false.
bool DropContext(HDC hdc) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (!hdc || !s_Contexts.erase(hdc)) return false;
    delete hdc;
    return true;
}

// A source picture seen through a context: a DIB or a surface.
struct cSource {
    // Either pImage or pBuffer is set by SourceOf, and pImage decides which one the accessors
    // read; pPalette matters only for an indexed pBuffer.
    const cBitmapImage* pImage = nullptr;
    const cPixelBuffer* pBuffer = nullptr;
    const PALETTEENTRY* pPalette = nullptr;

    int Width() const { return pImage ? pImage->nWidth : pBuffer->Width(); }
    int Height() const { return pImage ? pImage->nHeight : pBuffer->Height(); }
    uint32_t Argb(int x, int y) const {
        if (pImage) return pImage->PixelArgb(x, y);
        uint32_t v = pBuffer->Get(x, y);
        // Surface pixels are reported opaque whatever their layout holds in the alpha bits; an
        // indexed surface without a palette reads as opaque black.
        if (!pBuffer->Layout().IsIndexed()) return LayoutToArgb(pBuffer->Layout(), v) | 0xFF000000u;
        if (!pPalette) return 0xFF000000u;
        const PALETTEENTRY& e = pPalette[v & 0xFF];
        return 0xFF000000u | e.peRed << 16 | e.peGreen << 8 | e.peBlue;
    }
};

// False for an unknown handle, an empty surface, or a memory context with no live bitmap. A
// deleted bitmap can still stand in Selected, which is why it is looked up again here.
bool SourceOf(HDC hdc, cSource& s) {
    if (!IsContext(hdc)) return false;
    if (hdc->pTarget) {
        s.pBuffer = hdc->pTarget;
        s.pPalette = hdc->pPalette;
        return !hdc->pTarget->Empty();
    }
    if (!IsBitmap(hdc->Selected)) return false;
    s.pImage = &hdc->Selected->Image;
    return true;
}

// Squared RGB distance over 256 entries. The largest possible, 3 * 255 * 255 = 195075, is below
// the starting 1 << 30, so entry 0 is taken first and later ones must be strictly nearer. No
// palette gives index 0.
uint32_t NearestPaletteIndex(const PALETTEENTRY* palette, uint32_t argb) {
    if (!palette) return 0;
    int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    uint32_t best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        int dr = palette[i].peRed - r, dg = palette[i].peGreen - g, db = palette[i].peBlue - b;
        int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
}

uint32_t ArgbToTarget(const HDC__* dc, uint32_t argb) {
    const cPixelLayout& layout = dc->pTarget->Layout();
    if (layout.IsIndexed()) return NearestPaletteIndex(dc->pPalette, argb);
    return ArgbToLayout(layout, argb | 0xFF000000u);
}

}  // namespace

// The size arguments are ignored: the picture keeps the file's own size. The handle is registered
// only after the file was read, so a failed load can be freed directly.
HANDLE LoadImageA(HINSTANCE, const char* name, UINT type, int, int, UINT flags) {
    if (type != IMAGE_BITMAP || !(flags & LR_LOADFROMFILE)) return nullptr;
    auto* bitmap = new HGDIOBJ__;
    if (!ReadBitmapFile(name, bitmap->Image)) {
        delete bitmap;
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Bitmaps.insert(bitmap);
    return bitmap;
}

int GetObjectA(HANDLE h, int size, void* out) {
    auto* obj = static_cast<HGDIOBJ>(h);
    if (!IsBitmap(obj) || !out || size < static_cast<int>(sizeof(BITMAP))) return 0;
    BITMAP* bm = static_cast<BITMAP*>(out);
    const cBitmapImage& image = obj->Image;
    *bm = BITMAP{};
    bm->bmWidth = image.nWidth;
    bm->bmHeight = image.nHeight;
    bm->bmWidthBytes = image.nStride;
    bm->bmPlanes = 1;
    bm->bmBitsPixel = static_cast<WORD>(image.nBitCount);
    // Points into the image's own storage, not a copy: it is good only until DeleteObject frees
    // the bitmap.
    bm->bmBits = const_cast<uint8_t*>(image.Bits.data());
    return sizeof(BITMAP);
}

BOOL DeleteObject(HGDIOBJ obj) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (!obj || !s_Bitmaps.erase(obj)) return FALSE;
    delete obj;
    return TRUE;
}

const cBitmapImage* BitmapImageOf(HGDIOBJ bitmap) {
    return IsBitmap(bitmap) ? &bitmap->Image : nullptr;
}

HDC CreateCompatibleDC(HDC) {
    return NewContext(new HDC__);
}

// Refuses surface contexts, which keeps Selected null in them. A null obj is accepted and
// deselects.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
    if (!IsContext(hdc) || hdc->pTarget || (obj && !IsBitmap(obj))) return nullptr;
    HGDIOBJ previous = hdc->Selected;
    hdc->Selected = obj;
    // Windows answers the stock bitmap for the first selection; any non-null token does.
    return previous ? previous : reinterpret_cast<HGDIOBJ>(hdc);
}

BOOL DeleteDC(HDC hdc) {
    // Surface contexts end through DeleteSurfaceDC instead, which in turn leaves memory contexts
    // alone.
    if (IsContext(hdc) && hdc->pTarget) return FALSE;
    return DropContext(hdc) ? TRUE : FALSE;
}

UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors) {
    if (!IsContext(hdc) || !IsBitmap(hdc->Selected) || !colors) return 0;
    const auto& table = hdc->Selected->Image.ColorTable;
    UINT copied = 0;
    // Stops at the end of the table: with 16 entries, start 10 and count 20 copy 6; a start past
    // the end copies none.
    for (UINT i = start; i < table.size() && copied < count; ++i) colors[copied++] = table[i];
    return copied;
}

HDC CreateSurfaceDC(cPixelBuffer* target, const PALETTEENTRY* palette) {
    auto* dc = new HDC__;
    dc->pTarget = target;
    dc->pPalette = palette;
    return NewContext(dc);
}

void DeleteSurfaceDC(HDC hdc) {
    if (IsContext(hdc) && hdc->pTarget) DropContext(hdc);
}

cPixelBuffer* SurfaceDCTarget(HDC hdc) {
    return IsContext(hdc) ? hdc->pTarget : nullptr;
}

uint32_t SurfaceDCColorToPixel(HDC hdc, COLORREF color) {
    if (!IsContext(hdc) || !hdc->pTarget) return 0;
    // A COLORREF has red in its low byte, so the channels are reordered: RGB(255, 0, 0),
    // 0x000000FF, becomes 0xFFFF0000.
    return ArgbToTarget(hdc, 0xFF000000u | GetRValue(color) << 16 | GetGValue(color) << 8 | GetBValue(color));
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
    cSource source;
    if (rop != SRCCOPY || !IsContext(dst) || !dst->pTarget || !SourceOf(src, source)) return FALSE;
    // Comes after the handle checks, so bad handles still fail, and before the loops, which divide
    // by the destination size.
    if (w == 0 || h == 0 || sw == 0 || sh == 0) return TRUE;
    cPixelBuffer& target = *dst->pTarget;
    // Normalise both rectangles; a sign difference between the sides mirrors.
    const bool flipX = (w < 0) != (sw < 0), flipY = (h < 0) != (sh < 0);
    // A negative size moves the edge back: x = 10 with w = -4 gives dLeft 6 and covers columns 6
    // to 9.
    const int dLeft = w < 0 ? x + w : x, dTop = h < 0 ? y + h : y;
    const int dW = std::abs(w), dH = std::abs(h);
    const int sLeft = sw < 0 ? sx + sw : sx, sTop = sh < 0 ? sy + sh : sy;
    const int64_t sW = std::abs(sw), sH = std::abs(sh);
    for (int j = 0; j < dH; ++j) {
        int ty = dTop + j;
        int along = flipY ? dH - 1 - j : j;
        // Samples at the centre of the destination pixel, in 64 bits so the product does not
        // overflow. Shrinking 4 rows to 2 reads rows 1 and 3; growing 2 to 4 reads 0, 0, 1, 1;
        // equal sizes read each row once.
        int fy = sTop + static_cast<int>((2 * along + 1) * sH / (2 * int64_t{dH}));
        if (ty < 0 || ty >= target.Height() || fy < 0 || fy >= source.Height()) continue;
        for (int i = 0; i < dW; ++i) {
            int tx = dLeft + i;
            int alongX = flipX ? dW - 1 - i : i;
            int fx = sLeft + static_cast<int>((2 * alongX + 1) * sW / (2 * int64_t{dW}));
            // Clipping is done per pixel after the mapping, so cutting off a part does not shift
            // the scale of the rest.
            if (tx < 0 || tx >= target.Width() || fx < 0 || fx >= source.Width()) continue;
            target.Set(tx, ty, ArgbToTarget(dst, source.Argb(fx, fy)));
        }
    }
    return TRUE;
}

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
    if (w < 0 || h < 0) return FALSE;
    // Passing the same size for both sides makes the stretch one to one and unmirrored.
    return StretchBlt(dst, x, y, w, h, src, sx, sy, w, h, rop);
}
