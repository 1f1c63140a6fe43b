// graphics/transparent_colour.cpp
#include "graphics/transparent_colour.h"

#include <algorithm>
#include <cstring>

#include "graphics/library_core.h"
#include "graphics/palette.h"
#include "graphics/surface_lock.h"
#include "platform/gdi_bitmap.h"
#include "shell/report_log.h"

namespace {

// The surface set of g_PixelFormat: shifts 0..3, maxima 4..7 (red, green, blue, alpha).
const int* SurfaceSet() {
    // In an R5G6B5 set the shifts f[0] to f[2] are 11, 5 and 0 and the maxima f[4] to f[6] are 31,
    // 63 and 31. The examples below use these values.
    return g_PixelFormat[1];
}

// Column x of a picture of the given size mirrored within tiles of width m (no
// mirroring for m 0). A last tile cut short by the picture's edge is flipped within
// its own width, so the result always lies inside the picture.
int MirrorIndex(int x, int m, int size) {
    if (m <= 0) return x;
    // For tiles of 32 in a picture 80 wide, x 0 goes to 31. In the last tile, which starts at 64
    // and is only 16 wide, x 70 goes to 64 + 15 - 6 = 73.
    const int start = (x / m) * m, width = std::min(m, size - start);
    return start + (width - 1 - x % m);
}

// An entry of channel values of the surface format as a 16-bit pixel.
DWORD Pixel16(const PALETTEENTRY& e) {
    const int* f = SurfaceSet();
    // The channels are masked, not scaled, so the entry must already be in the format's range. A
    // full 8-bit red of 200 would lose its high bits and become 8.
    return (e.peBlue & f[6]) << f[2] | (e.peGreen & f[5]) << f[1] | (e.peRed & f[4]) << f[0];
}

}  // namespace

// The result 0 stands for a refusal under Direct3D, for a null entry and for black alike, so a
// caller cannot tell them apart.
DWORD DDPalToRGB16(const PALETTEENTRY* entry) {
    if (IsDirect3D()) {
        EcLog(
            "DDPalToRGB16\x82\xCD"
            "Direct3D\x82\xC5\x82\xCD\x96\xA2\x91\xCE\x89\x9E");  // DDPalToRGB16はDirect3Dでは未対応
        return 0;
    }
    return entry ? Pixel16(*entry) : 0;
}

// Stores the colour in the form the current back end needs. Under Direct3D at 16 bits the
// arguments must be channel values of the surface format, as SetTrans passes them, because they
// are only masked. DirectDraw at 16 bits expects 0 to 255 and scales. At DirectDraw depths other
// than 16 and 32 nothing changes.
void DDSetTransmit(BYTE r, BYTE g, BYTE b) {
    const int* f = SurfaceSet();
    if (IsDirect3D()) {
        // RGBTRIPLE is laid out blue, green, red, hence the reversed arguments.
        lpDTCon->rgbTransmit = RGBTRIPLE{b, g, r};
        EcLog(
            "SetTrans lpDTCon->rgbTransmit.rgbtRed = %d,lpDTCon->rgbTransmit.rgbtGreen = %d,"
            "lpDTCon->rgbTransmit.rgbtBlue = %d",
            r, g, b);
        if (g_nBpp != 16 && g_nBpp != 32) return;
        // A transparent pixel is plain 0, while the Back field keeps the colour itself with full
        // alpha: 255, 0, 255 gives 0xFFFF00FF. PalNumToRGB returns this 0 for palette number 0.
        lpDTCon->dwTransmit_32 = 0;
        lpDTCon->dwTransmitBack_32 = 0xFF000000u | r << 16 | g << 8 | b;
        lpDTCon->wTransmit_16 = 0;
        if (g_nBpp == 16) {
            // The last term sets the lowest alpha bit. With a one-bit alpha at shift 15 it adds
            // 0x8000 and makes the pixel opaque; with an alpha maximum of 0 it adds nothing.
            lpDTCon->wTransmitBack_16 = static_cast<WORD>((b & f[6]) << f[2] | (g & f[5]) << f[1] |
                                                          (r & f[4]) << f[0] | (f[7] & 1) << f[3]);
        } else {
            // g_dwColorKey is cleared only at 32 bits. At 16 bits it keeps the raw pixel that
            // SetTrans stores before calling here.
            lpDTCon->wTransmitBack_16 = 0;
            g_dwColorKey = 0;
        }
        return;
    }
    if (g_nBpp == 16) {
        // Scales 0 to 255 down to the channel's maximum and drops the fraction: red 200 gives 24,
        // and 255, 0, 255 gives 0xF81F. CopyBitmap converts pixels with the same formula, so equal
        // colours give equal keys.
        g_dwColorKey =
            ((b * f[6] / 255) << f[2] | (g * f[5] / 255) << f[1] | (r * f[4] / 255) << f[0]) & 0xFFFF;
    } else if (g_nBpp == 32) {
        g_dwColorKey = static_cast<DWORD>(r) << 16 | g << 8 | b;
        if (lpDDCon) lpDDCon->byTransBlue = b, lpDDCon->byTransGreen = g, lpDDCon->byTransRed = r;
    }
}

DWORD PalNumToRGB(DWORD n) {
    // At 8 bits DirectDraw the number is the pixel itself and reads no entry.
    if (!IsDirect3D() && g_nBpp == 8) return n;
    // A number beyond the palette is refused in both back ends (DirectDraw would read
    // past the table).
    if (n > 255) {
        EcLog("PalNumToRGB(DWORD dwPalNum) Err dwPalNum = %d", static_cast<int>(n));
        return 0;
    }
    const PALETTEENTRY& e = g_Palette[n];
    if (IsDirect3D()) {
        if (g_nBpp == 16 || g_nBpp == 32) {
            // Number 0 is the transparent colour, so its palette entry is never looked at here.
            if (n == 0) return lpDTCon->dwTransmit_32;
            return 0xFF000000u | e.peRed << 16 | e.peGreen << 8 | e.peBlue;
        }
        // The range test has already run, so at 8 bits number 300 gives 0 here, whereas DirectDraw
        // returns 300.
        return g_nBpp == 8 ? n : 0;
    }
    switch (g_nBpp) {
        case 16:
            // Pixel16 does not scale, so at 16 bits g_Palette must hold channel values. The cases
            // below use the entries as full bytes.
            return Pixel16(e);
        case 24:
        case 32:
            return static_cast<DWORD>(e.peRed) << 16 | e.peGreen << 8 | e.peBlue;
        default:
            return 0;
    }
}

// Loads the bitmap into a temporary system-memory surface of the current depth and reads the first
// pixel there, so the colour has already gone through the conversion to that depth. A failed load
// or lock returns 0, and the temporary surface is released on every path.
int SetTrans(const char* file) {
    DDSURFACEDATA temp{};
    if (DDCreateSurfaceFromFile(&temp, file, FALSE, g_nBpp, TRUE, DTMEMORYTYPE_SYSTEM, FALSE, nullptr, 0, 0,
                                FALSE) != 0) {
        EcLog("%s \x8D\xEC\x90\xAC\x8E\xB8\x94s\x81I", file ? file : "");  // %s 作成失敗！
        DDReleaseSurface(&temp);
        return 0;
    }
    int result = 1;
    {
        int pitch = 0;
        // The lock lives in an inner block because it must end before DDReleaseSurface takes the
        // surface away.
        cSurfaceLock lock(&temp, &pitch);
        if (!lock.m_lpBits) {
            EcLog("Lock \x8E\xB8\x94s\x81I");  // Lock 失敗！
            result = 0;
        } else if (IsDirect3D() && g_nBpp == 16) {
            const int* f = SurfaceSet();
            WORD d = *reinterpret_cast<const WORD*>(lock.m_lpBits);
            // Stored before DDSetTransmit, which leaves g_dwColorKey alone in this mode.
            g_dwColorKey = d;
            // The file is read a second time because the surface holds only 16-bit pixels, while
            // the colour table of an 8-bit bitmap exists only in the file's own image.
            HANDLE bitmap =
                LoadImageA(nullptr, file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
            const cBitmapImage* image = BitmapImageOf(static_cast<HGDIOBJ>(bitmap));
            if (!image) {
                result = 0;
            } else {
                if (image->nBitCount == 8 && !image->ColorTable.empty()) {
                    const RGBQUAD& q = image->ColorTable[0];
                    lpDTCon->rgbTransmit_8 = RGBTRIPLE{q.rgbBlue, q.rgbGreen, q.rgbRed};
                }
                DeleteObject(static_cast<HGDIOBJ>(bitmap));
                // Splits the pixel back into unscaled channels, the form DDSetTransmit masks at
                // this depth: 0xF81F gives 31, 0 and 31.
                DDSetTransmit(static_cast<BYTE>((d >> f[0]) & f[4]), static_cast<BYTE>((d >> f[1]) & f[5]),
                              static_cast<BYTE>((d >> f[2]) & f[6]));
                EcLog("SetTrans(filename) lpDTCon->wTransmit_16 = (%x)", lpDTCon->wTransmit_16);
            }
        } else if (IsDirect3D() && g_nBpp == 32) {
            DWORD d = *reinterpret_cast<const DWORD*>(lock.m_lpBits);
            // The casts keep one byte each and drop the alpha: 0xFFFF00FF passes 255, 0 and 255.
            DDSetTransmit(static_cast<BYTE>(d >> 16), static_cast<BYTE>(d >> 8), static_cast<BYTE>(d));
        } else if (!IsDirect3D()) {
            const BYTE* p = lock.m_lpBits;
            // DirectDraw takes the pixel as it lies in memory, lowest byte first, so the bytes 1F
            // F8 make 0xF81F. Skipping DDSetTransmit means the key equals the stored pixel with no
            // rounding.
            if (g_nBpp == 8)
                g_dwColorKey = p[0];
            else if (g_nBpp == 16)
                g_dwColorKey = p[0] | p[1] << 8;
            else if (g_nBpp == 32) {
                g_dwColorKey = p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24;
                if (lpDDCon)
                    lpDDCon->byTransBlue = p[0], lpDDCon->byTransGreen = p[1], lpDDCon->byTransRed = p[2];
            }
        }
    }
    DDReleaseSurface(&temp);
    return result;
}

// Copies in one of three ways: palette indices as they are at 8 bits, a conversion by hand from 24
// or 32 bits to 16 so that the key can be protected, and GDI for the rest. A failed lock or GetDC
// returns false before the surface's recorded size, mirroring and file name are touched.
bool CopyBitmap(DDSURFACEDATA* sd, const char* file, int bpp, const char*, int mw, int mh) {
    if (IsDirect3D() || !file || !*file) return true;
    if (!DDSurfaceUsable(sd)) return false;
    HANDLE handle = LoadImageA(nullptr, file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    const cBitmapImage* image = BitmapImageOf(static_cast<HGDIOBJ>(handle));
    if (!image) return false;
    const int bw = image->nWidth, bh = image->nHeight;
    bool ok = true;
    if (bpp == 8 || (bpp == 16 && (image->nBitCount == 24 || image->nBitCount == 32))) {
        int pitch = 0;
        cSurfaceLock lock(sd, &pitch);
        if (!lock.m_lpBits) {
            ok = false;
        } else if (bpp == 8) {
            // Indices are copied without conversion or clipping, so the bitmap must be 8-bit and
            // match the surface's size exactly.
            if (sd->nWidth != bw || sd->nHeight != bh || image->nBitCount != 8) {
                EcLog("CopyBitmap Err %s Surface(%d,%d) Bmp(%d,%d)", file, sd->nWidth, sd->nHeight, bw, bh);
            } else {
                for (int y = 0; y < bh; ++y)
                    for (int x = 0; x < bw; ++x)
                        lock.m_lpBits[MirrorIndex(y, mh, bh) * pitch + MirrorIndex(x, mw, bw)] =
                            static_cast<BYTE>(image->PixelValue(x, y));
            }
        } else {
            // Bitmap pixels that equal the key colour become the key; any other pixel
            // that would turn into the key is moved one step away so it stays opaque.
            const int* f = SurfaceSet();
            // Only the area shared by bitmap and surface is copied, and mirroring works within
            // that area, so a tile cut by the surface's edge is flipped within what remains.
            const int w = std::min(bw, sd->nWidth), h = std::min(bh, sd->nHeight);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const uint32_t argb = image->PixelArgb(x, y);
                    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
                    DWORD out;
                    // The key is compared at full 8-bit precision before conversion, so a colour
                    // that merely rounds to the same 16-bit value does not become transparent.
                    if (lpDDCon && b == lpDDCon->byKeyBlue && g == lpDDCon->byKeyGreen &&
                        r == lpDDCon->byKeyRed) {
                        out = g_dwColorKey;
                    } else {
                        out = (b * f[6] / 255) << f[2] | (g * f[5] / 255) << f[1] | (r * f[4] / 255) << f[0];
                        // With the key at 0xF81F, a pixel of 255, 2, 255 also converts to 0xF81F
                        // and becomes 0xF81E. Blue at its maximum steps down and any other blue
                        // steps up, so with blue in the lowest bits the change never carries into
                        // green.
                        if (out == g_dwColorKey)
                            out = ((out >> f[2]) & f[6]) == static_cast<DWORD>(f[6]) ? out - 1 : out + 1;
                    }
                    const int tx = MirrorIndex(x, mw, w), ty = MirrorIndex(y, mh, h);
                    // The pitch counts bytes, so the row is found on the byte pointer before the
                    // cast; tx then counts whole 16-bit pixels.
                    if (tx < sd->nWidth && ty < sd->nHeight)
                        reinterpret_cast<WORD*>(lock.m_lpBits + ty * pitch)[tx] = static_cast<WORD>(out);
                }
            }
        }
    } else {
        HDC target = nullptr;
        IDirectDrawSurface7* surface = sd->lpDDS->lpDDSurface;
        if (FAILED(surface->GetDC(&target))) {
            ok = false;
        } else {
            HDC source = CreateCompatibleDC(nullptr);
            SelectObject(source, static_cast<HGDIOBJ>(handle));
            if (mw <= 0 && mh <= 0) {
                BitBlt(target, 0, 0, bw, bh, source, 0, 0, SRCCOPY);
            } else {
                // One copy per tile, each flipped in place; a last partial tile is drawn
                // flipped within its own width, never past the surface.
                const int tw = mw > 0 ? mw : bw, th = mh > 0 ? mh : bh;
                for (int ty = 0; ty < bh; ty += th) {
                    for (int tx = 0; tx < bw; tx += tw) {
                        const int w = std::min(tw, bw - tx), h = std::min(th, bh - ty);
                        // A negative extent makes StretchBlt draw backwards, so the target starts
                        // at the tile's far edge: a tile at 64 that is 16 wide starts at 80 and
                        // runs back to 64.
                        const int dx = mw > 0 ? tx + w : tx, dy = mh > 0 ? ty + h : ty;
                        StretchBlt(target, dx, dy, mw > 0 ? -w : w, mh > 0 ? -h : h, source, tx, ty, w, h,
                                   SRCCOPY);
                    }
                }
            }
            // The bitmap is still selected into this context, and GDI does not delete a selected
            // bitmap, so the context goes first and DeleteObject follows below.
            DeleteDC(source);
            surface->ReleaseDC(target);
        }
    }
    DeleteObject(static_cast<HGDIOBJ>(handle));
    if (!ok) return false;
    // The drawable size is the bitmap's, but never more than the surface holds: a
    // larger size would let later blits and pixel routines reach past its memory.
    DDSURFACEDESC2 desc;
    sd->lpDDS->lpDDSurface->GetSurfaceDesc(&desc);
    sd->nWidth = std::min(bw, static_cast<int>(desc.dwWidth));
    sd->nHeight = std::min(bh, static_cast<int>(desc.dwHeight));
    sd->nMirrorWidth = mw;
    sd->nMirrorHeight = mh;
    std::strncpy(sd->szFileName, file, sizeof sd->szFileName - 1);
    // strncpy writes no terminating zero when the name fills the field, so the last byte is set by
    // hand.
    sd->szFileName[sizeof sd->szFileName - 1] = 0;
    if (sd->lpDDS) sd->lpDDS->lpPalIndex = nullptr;
    return true;
}
