// bench/quad_frame.cpp
// Time of one Direct3D-mode frame on the quad device: a screen of 32-dot tiles drawn
// from a sheet, the virtual back buffer copied back, and the present with its hand-over.
#include <chrono>
#include <cstdio>

#include "graphics/blit.h"
#include "graphics/library_core.h"
#include "platform/display.h"

int main() {
    SetDisplayClientSize(640, 480);
    if (!DDInit(1, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0, 0)) return 1;
    g_bVSync = 1;  // no frame limiter: measure the drawing alone
    lpDTCon->d3dpp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    DDSURFACEDATA sheet{};
    DDCreateSurface(&sheet, 256, 256, TRUE);
    const int frames = 30;
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) {
        DDSetVirBackBuffer(TRUE);
        for (int y = 0; y < 480; y += 32)
            for (int x = 0; x < 640; x += 32)
                DDBltFast(&BackBuffer, x, y, 32, 32, &sheet, (x / 32 % 8) * 32, 0, 1);
        DDSetVirBackBuffer(FALSE);
        DDPresent(60, 0, nullptr);
    }
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
    std::printf("quad frame: %.2f ms\n", ms);
    DDReleaseSurface(&sheet);
    DDEnd();
    return 0;
}
