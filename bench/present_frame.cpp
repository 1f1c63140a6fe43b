// bench/present_frame.cpp
// Handing a finished 640 x 480 frame to the window thread (the conversion into the
// shared frame) at each depth the devices use, beside a plain copy of the frame.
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
    };
    const cDepth depths[] = {{"X8R8G8B8", LayoutX8R8G8B8()},
                             {"R5G6B5", LayoutR5G6B5()},
                             {"X1R5G5B5", LayoutX1R5G5B5()},
                             {"8-bit indexed", LayoutIndexed8()}};
    for (const cDepth& depth : depths) {
        cPixelBuffer picture;
        picture.Allocate(kW, kH, depth.layout);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                picture.Set(x, y, static_cast<uint32_t>((x * 31 + y * 17) * 2654435761u));
        const double dSubmit = BestUs([&] { DisplaySubmitFrame(picture, palette); });
        std::printf("hand-off of a %-13s frame: %7.1f us   %.2f x the plain copy\n", depth.lpszName, dSubmit,
                    dSubmit / dCopy);
    }
    return 0;
}
