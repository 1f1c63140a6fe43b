// tests/graphics/drawing_session.h
// A graphics session for the drawing tests: a palette of a few plain colours (in the
// units of the mode), magenta as the transparent colour, the back buffer filled with
// one colour, and helpers that load sheets from BMP files written by the byte writer
// and read pictures back.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/fill.h"
#include "graphics/surface_lock.h"
#include "graphics/transparent_colour.h"
#include "tests/graphics/graphics_session.h"
#include "tests/platform/bmp_fixture.h"
#include "tests/support/temp_dir.h"

// Palette numbers of the colours (the same numbers index the sheets' colour tables).
enum : int { kKey = 0, kRed = 1, kGreen = 2, kBlue = 3, kBlack = 4, kWhite = 5 };
inline const uint32_t kColours[] = {0xFF00FF, 0xFF0000, 0x00FF00, 0x0000FF, 0x000000, 0xFFFFFF};

class cDrawingSession : public cGraphicsSession {
public:
    explicit cDrawingSession(const cGraphicsMode& mode, int width = kWidth, int height = kHeight)
        : cGraphicsSession(mode, nullptr, nullptr, 0, width, height), m_Mode(mode) {
        if (!Started()) return;
        // In 16-bit DirectDraw the palette holds the surface format's channel values.
        const bool raw = !mode.bD3D && mode.nBpp == 16;
        auto channel = [&](uint32_t c, int shift, int maxIndex) {
            const uint32_t v = (c >> shift) & 0xFF;
            return static_cast<BYTE>(raw ? v * g_PixelFormat[1][maxIndex] / 255 : v);
        };
        for (int i = 0; i < 6; ++i)
            g_Palette[i] = PALETTEENTRY{channel(kColours[i], 16, 4), channel(kColours[i], 8, 5),
                                        channel(kColours[i], 0, 6), 0};
        std::copy(std::begin(g_Palette), std::end(g_Palette), std::begin(g_ScreenPalette));
        if (mode.nBpp == 8) {
            g_lpDDPalette->SetEntries(0, 0, 256, g_Palette);
            g_dwColorKey = kKey;
        } else if (mode.bD3D && mode.nBpp == 16) {
            lpDTCon->rgbTransmit_8 = RGBTRIPLE{255, 0, 255};
            DDSetTransmit(31, 0, 31);
        } else {
            if (mode.bD3D) lpDTCon->rgbTransmit_8 = RGBTRIPLE{255, 0, 255};
            DDSetTransmit(255, 0, 255);
        }
        DDFillRect(&BackBuffer, 0, 0, width, height, kWhite);
    }

    // Writes an 8-bit BMP whose colour table is the palette above and loads it.
    bool LoadSheet(DDSURFACEDATA* sd, int w, int h, const std::vector<uint32_t>& indices,
                   BOOL bColorKey = TRUE, int nMemoryType = DTMEMORYTYPE_VIDEO_RT) {
        cBmpSpec bmpDesc;
        bmpDesc.nWidth = w;
        bmpDesc.nHeight = h;
        bmpDesc.nBitCount = 8;
        bmpDesc.Palette.assign(std::begin(kColours), std::end(kColours));
        bmpDesc.Pixels = indices;
        const std::string file = m_Dir.File("sheet" + std::to_string(m_nFiles++) + ".bmp");
        if (!WriteBmp(file, bmpDesc)) return false;
        return DDCreateSurfaceFromFile(sd, file.c_str(), bColorKey, g_nBpp,
                                       nMemoryType == DTMEMORYTYPE_SYSTEM, nMemoryType, FALSE, nullptr, 0, 0,
                                       FALSE) == 0;
    }

    // The back buffer's row y from x, w pixels, as 0xRRGGBB.
    static std::vector<uint32_t> Row(int x, int y, int w) {
        std::vector<uint32_t> pixels, out;
        int pw = 0, ph = 0;
        if (!DDReadBackBufferPicture(pixels, pw, ph)) return out;
        for (int i = x; i < x + w; ++i) out.push_back(pixels[static_cast<size_t>(y) * pw + i] & 0xFFFFFF);
        return out;
    }

    // Colours by palette number, for comparing rows.
    static std::vector<uint32_t> Colours(std::initializer_list<int> numbers) {
        std::vector<uint32_t> out;
        for (int n : numbers) out.push_back(kColours[n]);
        return out;
    }

    const cGraphicsMode& Mode() const { return m_Mode; }
    std::string File(const std::string& name) const { return m_Dir.File(name); }

private:
    cGraphicsMode m_Mode;
    TempDir m_Dir;
    int m_nFiles = 0;
};

// The raw pixel at (x, y) of a surface (a 16-bit value at 16 bits).
inline uint32_t RawPixel(DDSURFACEDATA* sd, int x, int y) {
    int pitch = 0;
    cSurfaceLock lock(sd, &pitch);
    if (!lock.m_lpBits) return 0xDEADBEEF;
    const BYTE* row = lock.m_lpBits + static_cast<ptrdiff_t>(y) * pitch;
    switch (lock.m_nBpp) {
        case 8:
            return row[x];
        case 16:
            return reinterpret_cast<const WORD*>(row)[x];
        default:
            return reinterpret_cast<const DWORD*>(row)[x];
    }
}

// Every mode, and in Direct3D both ways of drawing from a sheet: the quad from a
// video-memory sheet and the pixel loops from a system-memory one.
struct cDrawPath {
    cGraphicsMode mode;
    int nMemoryType;
    bool Loop() const { return !mode.bD3D || nMemoryType == DTMEMORYTYPE_SYSTEM; }
    std::string Name() const { return std::string(mode.pszName) + (Loop() && mode.bD3D ? " system" : ""); }
};

inline std::vector<cDrawPath> AllDrawPaths() {
    std::vector<cDrawPath> paths;
    for (const auto& mode : kAllModes) {
        paths.push_back({mode, DTMEMORYTYPE_VIDEO_RT});
        if (mode.bD3D) paths.push_back({mode, DTMEMORYTYPE_SYSTEM});
    }
    return paths;
}
