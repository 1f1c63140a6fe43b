// bench/effect_speed.cpp
// Frames per second of each full-screen effect beside a plain full-screen blit, on a
// headless 640 x 480 screen in 32- and 16-bit Direct3D and 8-, 16- and 32-bit
// DirectDraw, one core, best of several rounds. The target is 300 frames a second for
// every effect in every mode.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "graphics/blit.h"
#include "graphics/blur_mosaic.h"
#include "graphics/colour_blits.h"
#include "graphics/lens_circle.h"
#include "graphics/library_core.h"
#include "graphics/palette.h"
#include "graphics/rotation.h"
#include "graphics/strip_effects.h"
#include "graphics/surface_lock.h"
#include "graphics/transparent_colour.h"
#include "platform/display.h"

namespace {

// Runs the same set of drawing calls in each of five display modes and gathers the speeds in one
// table. For a mode, main starts the library, sets the transparent colour and palette, paints the
// source pictures and hands each effect to run, which times it with FramesPerSecond and stores the
// figure under the effect's name and the mode's index. The modes share the library's globals, so a
// mode is shut down with DDEnd before the next one starts. Printing waits until the last mode is
// done, because a row collects its figures across modes.
constexpr int kW = 640, kH = 480, kRounds = 5;
constexpr double kTarget = 300.0;

struct cMode {
    int bD3D, nBpp;
    const char* pszName;
};

const cMode kModes[] = {
    {1, 32, "D3D 32"}, {1, 16, "D3D 16"}, {0, 8, "DD 8"}, {0, 16, "DD 16"}, {0, 32, "DD 32"}};
constexpr int kModeCount = sizeof kModes / sizeof kModes[0];

// Best frames per second over the rounds (each round draws until 100 ms have passed).
double FramesPerSecond(const std::function<void()>& frame) {
    // One frame is drawn before the clock starts, so that work done on first use does not count
    // against the first round.
    frame();
    double best = 0;
    for (int r = 0; r < kRounds; ++r) {
        int n = 0;
        const auto start = std::chrono::steady_clock::now();
        double elapsed = 0;
        // The test comes after the frame, so even an effect slower than 100 ms is timed over one
        // whole frame: 50 frames in 0.1 s give 500.
        do {
            frame();
            ++n;
            elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        } while (elapsed < 0.1);
        best = std::max(best, n / elapsed);
    }
    return best;
}

// A picture of colour bands with a few transparent spots, in the surface layout.
void Paint(DDSURFACEDATA* sd) {
    int pitch = 0;
    cSurfaceLock lock(sd, &pitch);
    if (!lock.m_lpBits) return;
    // Entries 0 to 3 are the shifts of red, green, blue and alpha, and entries 4 to 7 the largest
    // value of each channel, as the 16-bit branch below uses them.
    const int* f = g_PixelFormat[1];
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint32_t r = (x * 255) / kW, g = (y * 255) / kH, b = ((x + y) * 4) & 0xFF;
            // Cells of 16 x 16 dots along diagonals, one in seven, are transparent: x = 96, y = 16
            // gives 6 + 1 = 7, so that cell is clear.
            const bool clear = (x / 16 + y / 16) % 7 == 0;
            uint32_t p = 0;
            if (g_nBpp == 8) {
                // Adding 1 keeps the bands off palette index 0, and the remainder keeps them below
                // 255.
                p = clear ? g_dwColorKey : 1 + (x / 8 + y / 8) % 254;
            } else if (g_nBpp == 32) {
                // Direct3D tells transparent dots by alpha, so bands get full alpha and clear dots
                // are 0; DirectDraw compares with the colour key instead.
                p = (IsDirect3D() ? 0xFF000000u : 0) | r << 16 | g << 8 | b;
                if (clear) p = IsDirect3D() ? 0 : g_dwColorKey;
            } else {
                // Scales 0 to 255 down to the channel's range before shifting: with a maximum of
                // 31, 128 becomes 15.
                p = (r * f[4] / 255) << f[0] | (g * f[5] / 255) << f[1] | (b * f[6] / 255) << f[2];
                if (IsDirect3D()) p |= static_cast<uint32_t>(f[7] << f[3]);
                if (clear) p = IsDirect3D() ? 0 : g_dwColorKey;
            }
            // The pitch is in bytes, so the row is found on a byte pointer first and cast to the
            // dot size afterwards.
            BYTE* row = lock.m_lpBits + static_cast<ptrdiff_t>(y) * pitch;
            if (g_nBpp == 8)
                row[x] = static_cast<BYTE>(p);
            else if (g_nBpp == 16)
                reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(p);
            else
                reinterpret_cast<uint32_t*>(row)[x] = p;
        }
}

struct cRow {
    std::string name;
    double fps[kModeCount] = {};
    // Tells a mode in which the effect was not timed, printed as a dash, from a measured speed.
    bool used[kModeCount] = {};
};

}  // namespace

int main(int argc, char** argv) {
    // An argument keeps only the rows whose name contains it.
    const std::string only = argc > 1 ? argv[1] : "";
    std::vector<cRow> rows;
    // Finds the row by name or appends it, so the table keeps the order in which effects were
    // first timed. The reference lasts only until the next append, as the vector may move its
    // rows.
    auto row = [&](const std::string& name) -> cRow& {
        for (cRow& r : rows)
            if (r.name == name) return r;
        rows.push_back({name});
        return rows.back();
    };
    for (int m = 0; m < kModeCount; ++m) {
        const cMode& mode = kModes[m];
        SetDisplayClientSize(kW, kH);
        SetDisplayDesktopBpp(mode.nBpp);
        if (!DDInit(mode.bD3D, nullptr, kW, kH, mode.nBpp, 0, 1, 1, 60, 0, nullptr, nullptr, 0, 0)) {
            std::printf("%s: start-up failed\n", mode.pszName);
            // The mode's column then stays unused in all rows and the other modes still run.
            continue;
        }
        if (mode.bD3D) lpDTCon->rgbTransmit_8 = RGBTRIPLE{255, 0, 255};
        DDSetTransmit(255, 0, 255);
        for (int i = 0; i < 256; ++i) g_Palette[i] = PALETTEENTRY{BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
        const BYTE* palette = reinterpret_cast<const BYTE*>(g_Palette);
        DDSURFACEDATA picture{}, system{};
        DDCreateSurface(&picture, kW, kH, TRUE);
        Paint(&picture);
        if (mode.bD3D) {
            DDCreateSurface(&system, kW, kH, TRUE, TRUE, DTMEMORYTYPE_SYSTEM);
            Paint(&system);
        }
        // In Direct3D the effects given loopSource read the copy in system memory, and the others
        // read the first picture; in DirectDraw one picture serves both.
        DDSURFACEDATA* loopSource = mode.bD3D ? &system : &picture;
        auto run = [&](const std::string& name, const std::function<void()>& frame) {
            // A name that does not match returns before row is called, so it leaves no empty line
            // in the table.
            if (name.find(only) == std::string::npos) return;
            cRow& r = row(name);
            r.fps[m] = FramesPerSecond(frame);
            r.used[m] = true;
        };
        run("DDBltFast (plain, for scale)", [&] { DDBltFast(&BackBuffer, 0, 0, kW, kH, &picture, 0, 0, 0); });
        run("DDBltColor level 2",
            [&] { DDBltColor(&BackBuffer, 0, 0, kW, kH, &picture, 0, 0, 1, palette, g_BlendTable, 40, 2); });
        run("DDBltAlpha 128",
            [&] { DDBltAlpha(&BackBuffer, 0, 0, kW, kH, &picture, 0, 0, 0, g_BlendTable, 128); });
        run("DDBlur radius 2", [&] { DDBlur(&BackBuffer, 0, 0, kW, kH, 2, 2, loopSource, 0, 0, 1); });
        run("DDBlur radius 4", [&] { DDBlur(&BackBuffer, 0, 0, kW, kH, 4, 4, loopSource, 0, 0, 1); });
        run("DDMosaic cell 8", [&] { DDMosaic(&BackBuffer, 0, 0, kW, kH, 8, loopSource, 0, 0, 0); });
        // The distance from the centre to a corner is 400 dots (320 and 240 along the sides), so a
        // radius of 452 takes in the whole screen.
        run("DDBltLens radius 452 depth 200",
            [&] { DDBltLens(&BackBuffer, 320, 240, 452, 200, loopSource, 320, 240, 0, FALSE); });
        if (mode.bD3D)
            run("DDBltRotate 30 (quad)",
                [&] { DDBltRotate(&BackBuffer, 320, 240, kW, kH, 320, 240, 30, &picture, 0, 0, 1); });
        run("DDBltRotate 30 (loop)",
            [&] { DDBltRotate(&BackBuffer, 320, 240, kW, kH, 320, 240, 30, loopSource, 0, 0, 1); });
        // Kept outside the lambda so that the wave moves on one degree a frame through all rounds,
        // going from 359 back to 0.
        int phase = 0;
        run("DDBltWave one-dot strips", [&] {
            DDBltWave(&BackBuffer, 0, 0, kW, kH, 2, 8.0, phase, 1, &picture, 0, 0, 1, TRUE);
            phase = (phase + 1) % 360;
        });
        DDReleaseSurface(&picture);
        DDReleaseSurface(&system);
        DDEnd();
    }
    std::printf("%-32s", "frames/s at 640 x 480");
    for (const cMode& mode : kModes) std::printf("%12s", mode.pszName);
    std::printf("\n");
    for (const cRow& r : rows) {
        std::printf("%-32s", r.name.c_str());
        for (int m = 0; m < kModeCount; ++m) {
            if (!r.used[m])
                std::printf("%12s", "-");
            else
                std::printf("%11.0f%s", r.fps[m], r.fps[m] >= kTarget ? " " : "*");
        }
        std::printf("\n");
    }
    std::printf("(* below the target of %.0f frames/s)\n", kTarget);
    return 0;
}
