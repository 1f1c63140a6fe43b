// bench/present_frame.cpp
// Handing a finished 640 x 480 frame to the window thread at each depth the devices
// use: the hand-off (the conversion into the shared frame) and the window thread's
// take, beside a plain copy of the frame. The aims: at most 1.5 times the copy at 32
// bits, 2.5 times at 16 and 8 bits.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/display.h"
#include "platform/pixel_layout.h"

namespace {

constexpr int kW = 640, kH = 480, kRounds = 200;

template <class Fn>
double BestUs(Fn fn) {
    double best = 1e30;
    for (int r = 0; r < kRounds; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        best = std::min(
            best, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

}  // namespace

int main() {
    std::vector<uint32_t> frame(static_cast<size_t>(kW) * kH), copy(frame.size());
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint32_t>(i * 2654435761u);
    const double dCopy = BestUs([&] {
        std::memcpy(copy.data(), frame.data(), frame.size() * 4);
        asm volatile("" : : "r"(copy.data()) : "memory");
    });
    std::printf("plain copy of a %d x %d frame: %.1f us\n", kW, kH, dCopy);
    PALETTEENTRY palette[256] = {};
    struct cDepth {
        const char* lpszName;
        cPixelLayout layout;
        double dAim;
    };
    const cDepth depths[] = {{"X8R8G8B8", LayoutX8R8G8B8(), 1.5},
                             {"R5G6B5", LayoutR5G6B5(), 2.5},
                             {"X1R5G5B5", LayoutX1R5G5B5(), 2.5},
                             {"8-bit indexed", LayoutIndexed8(), 2.5}};
    for (const cDepth& depth : depths) {
        cPixelBuffer picture;
        picture.Allocate(kW, kH, depth.layout);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                picture.Set(x, y, static_cast<uint32_t>((x * 31 + y * 17) * 2654435761u));
        const uint32_t* shown = nullptr;
        int w = 0, h = 0;
        const double dPresent = BestUs([&] {
            DisplaySubmitFrame(picture, palette);
            DisplayTakeFrame(shown, w, h);
            asm volatile("" : : "r"(shown) : "memory");
        });
        std::printf(
            "hand-off and take of a %-13s frame: %7.1f us   %.2f x the plain copy (aim at most %.1f)%s\n",
            depth.lpszName, dPresent, dPresent / dCopy, depth.dAim,
            dPresent / dCopy <= depth.dAim ? "" : "  *misses the aim*");
    }
    return 0;
}
