// tests/graphics/graphics_session.h
// Starts the graphics library headless on one back end and colour depth for a test,
// on a small screen, and ends it afterwards with the display and device settings put
// back, so every test starts from the process's start state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/back_buffer_picture.h"
#include "graphics/library_core.h"
#include "graphics/palette.h"
#include "platform/display.h"

struct cGraphicsMode {
    int bD3D;
    int nBpp;
    int nWindowMode;  // 1 window, 0 full screen
    const char* pszName;
};

// Every mode the library allows.
inline const cGraphicsMode kAllModes[] = {
    {1, 16, 1, "D3D16-window"}, {1, 16, 0, "D3D16-full"},  {1, 32, 1, "D3D32-window"},
    {1, 32, 0, "D3D32-full"},   {0, 8, 0, "DD8-full"},     {0, 16, 1, "DD16-window"},
    {0, 16, 0, "DD16-full"},    {0, 32, 1, "DD32-window"}, {0, 32, 0, "DD32-full"},
};

class cGraphicsSession {
public:
    static constexpr int kWidth = 32;
    static constexpr int kHeight = 24;

    explicit cGraphicsSession(const cGraphicsMode& mode, DDSURFACEDATA* table = nullptr,
                              DDLOADDATA* loads = nullptr, int count = 0, int width = kWidth,
                              int height = kHeight) {
        Reset();
        SetDisplayClientSize(width, height);
        SetDisplayDesktopBpp(mode.nWindowMode && mode.nBpp != 8 ? mode.nBpp : 32);
        m_bStarted = DDInit(mode.bD3D, nullptr, width, height, mode.nBpp, 1, mode.nWindowMode, 1, 60, 1,
                            table, loads, count, 0);
    }
    ~cGraphicsSession() {
        DDEnd();
        Reset();
    }
    cGraphicsSession(const cGraphicsSession&) = delete;
    cGraphicsSession& operator=(const cGraphicsSession&) = delete;

    bool Started() const { return m_bStarted; }

    // The back buffer's colour at (x, y) as 0xRRGGBB.
    static uint32_t BackBufferPixel(int x, int y) {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        if (!DDReadBackBufferPicture(pixels, w, h) || x >= w || y >= h) return 0xDEADBEEF;
        return pixels[static_cast<size_t>(y) * w + x];
    }

private:
    static void Reset() {
        DDEnd();
        g_bDDInitDone = 0;
        g_PixelFormat[0][0] = 0;
        for (auto& set : g_PixelFormat)
            for (int& v : set) v = 0;
        for (auto& e : g_Palette) e = PALETTEENTRY{};
        g_dwColorKey = 0;
        for (DDSURFACEDATA* sd : {&BackBuffer, &VirBackBuffer, &WorkSD, &PrimarySD, &DDWorkSD})
            *sd = DDSURFACEDATA{};
        g_SurfaceList.clear();
        DisplayReset();
        SetQuadDeviceCaps(cQuadDeviceCaps{});
    }

    bool m_bStarted = false;
};

// A surface record released at the end of its scope (declare it after the session).
struct cTestSurface {
    DDSURFACEDATA sd{};
    cTestSurface() = default;
    cTestSurface(const cTestSurface&) = delete;
    cTestSurface& operator=(const cTestSurface&) = delete;
    ~cTestSurface() { DDReleaseSurface(&sd); }
    DDSURFACEDATA* operator&() { return &sd; }
};
