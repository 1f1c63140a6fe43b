// platform/gdi_bitmap.h
// The GDI bitmap calls the graphics library uses: bitmap files loaded as DIB sections,
// their size and colour table, memory device contexts, and copies (plain and
// stretched, negative sizes mirroring) into device contexts that the display devices
// open on their surfaces. Colours are converted as GDI does: 8-bit channels narrow by
// truncation, narrow channels widen by bit replication, and an 8-bit target takes the
// nearest entry of its palette (the first of equals).
#pragma once

#include "platform/bitmap_file.h"
#include "platform/pixel_layout.h"
#include "platform/win_graphics_types.h"

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
constexpr DWORD SRCCOPY = 0x00CC0020;

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 0;
    WORD bmBitsPixel = 0;
    LPVOID bmBits = nullptr;  // rows bottom-up
};

// Loads a BMP file (a program path) as a DIB section; only IMAGE_BITMAP with
// LR_LOADFROMFILE is served. nullptr when the file is missing or not a readable BMP.
HANDLE LoadImageA(HINSTANCE hInst, const char* name, UINT type, int cx, int cy, UINT flags);
// Fills a BITMAP for a bitmap handle; the bytes written, 0 for anything else.
int GetObjectA(HANDLE h, int size, void* out);
BOOL DeleteObject(HGDIOBJ obj);

// Memory device contexts hold one selected bitmap at a time.
HDC CreateCompatibleDC(HDC hdc);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
BOOL DeleteDC(HDC hdc);
// Entries of the colour table of the bitmap selected into hdc; the number copied.
UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors);

// Copies between device contexts (SRCCOPY only). The source may be a memory context or
// a surface context; the target must be a surface context. A negative width or height
// of either side mirrors; a negative destination width w covers columns x + w .. x - 1.
// Stretching takes the nearest pixel. Pixels outside either picture are left out.
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop);

// A device context drawing into surface memory (the display devices' GetDC). The
// palette (256 entries) is read for 8-bit pictures; it may change while the context lives.
HDC CreateSurfaceDC(cPixelBuffer* target, const PALETTEENTRY* palette);
void DeleteSurfaceDC(HDC hdc);
// The picture a surface context draws into (nullptr for memory contexts): text drawing
// works on it too.
cPixelBuffer* SurfaceDCTarget(HDC hdc);
// A colour as the pixel value of a surface context's picture, by GDI's conversion.
uint32_t SurfaceDCColorToPixel(HDC hdc, COLORREF color);
// The DIB behind a bitmap handle (nullptr for anything else).
const cBitmapImage* BitmapImageOf(HGDIOBJ bitmap);
