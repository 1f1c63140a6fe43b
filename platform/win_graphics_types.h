// platform/win_graphics_types.h
// The Windows types the graphics calls are written against: rectangles, palette and
// colour-table entries, result codes and the handles of device contexts and bitmaps.
// Only what the display devices and the bitmap calls use is here.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

using HRESULT = int32_t;
using ULONG = uint32_t;
using COLORREF = DWORD;
using LPVOID = void*;
using HANDLE = void*;
using HINSTANCE = void*;

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
inline bool FAILED(HRESULT hr) {
    return hr < 0;
}

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

// One entry of a bitmap's colour table, in the file's byte order.
struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};

struct RGBTRIPLE {
    BYTE rgbtBlue = 0;
    BYTE rgbtGreen = 0;
    BYTE rgbtRed = 0;
};

// One entry of a display palette.
struct PALETTEENTRY {
    BYTE peRed = 0;
    BYTE peGreen = 0;
    BYTE peBlue = 0;
    BYTE peFlags = 0;
};

constexpr BYTE PC_RESERVED = 0x01;
constexpr BYTE PC_EXPLICIT = 0x02;

// A GDI colour value: red in the low byte.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return r | (g << 8) | (static_cast<DWORD>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) {
    return c & 0xFF;
}
constexpr BYTE GetGValue(COLORREF c) {
    return (c >> 8) & 0xFF;
}
constexpr BYTE GetBValue(COLORREF c) {
    return (c >> 16) & 0xFF;
}

// Device contexts and GDI objects are opaque tokens owned by the bitmap layer.
struct HDC__;
using HDC = HDC__*;
struct HGDIOBJ__;
using HGDIOBJ = HGDIOBJ__*;
using HBITMAP = HGDIOBJ;
