// tests/platform/texel_runs_test.cpp
#include "platform/texel_runs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/pixel_layout.h"
#include "tests/platform/cpu_levels.h"

namespace {

struct cTargetCase {
    const char* lpszName;
    eRun16Target target;
    cPixelLayout layout;
};

// A texel drawn one by one as the quad device does: through A8R8G8B8 into the target's
// layout, where its alpha bit (or forcing, or no blending) says it is drawn.
uint16_t Expected(uint16_t texel, uint16_t pixel, const cPixelLayout& layout, bool bForceOpaque,
                  bool bBlends) {
    uint32_t argb = LayoutToArgb(LayoutA1R5G5B5(), texel);
    if (bForceOpaque) argb |= 0xFF000000u;
    if (bBlends && argb >> 24 == 0) return pixel;
    return static_cast<uint16_t>(ArgbToLayout(layout, argb));
}

}  // namespace

// Runs of every length around the wide steps (8, 16, 32 texels), of clear, drawn and
// mixed texels, onto every 16-bit target with each setting: each pixel is the texel's
// one-by-one result, and the pixels past the run keep their values; on every path the
// processor allows.
TEST(TexelRuns, RunsGiveTheOneByOneResultAndLeaveThePixelsPastThem) {
    const cTargetCase targets[] = {{"A1R5G5B5", eRun16Target::A1R5G5B5, LayoutA1R5G5B5()},
                                   {"X1R5G5B5", eRun16Target::X1R5G5B5, LayoutX1R5G5B5()},
                                   {"R5G6B5", eRun16Target::R5G6B5, LayoutR5G6B5()}};
    constexpr int kGuard = 40, kLongest = 100;
    std::vector<uint16_t> texels(kLongest);
    uint32_t seed = 12345;
    for (int i = 0; i < kLongest; ++i) {
        seed = seed * 1103515245u + 12345u;
        const uint16_t colour = static_cast<uint16_t>(seed >> 12) & 0x7FFF;
        // Blocks of clear texels, of drawn ones and of a mixture.
        const int block = i / 20;
        const bool drawn = block == 0 ? false : block == 1 ? true : ((seed >> 28) & 1) != 0;
        texels[i] = static_cast<uint16_t>(colour | (drawn ? 0x8000 : 0));
    }
    for (const cCpuFeatures& level : CpuFeatureLevels()) {
        const cCpuFeaturesScope scope(level);
        SCOPED_TRACE(testing::Message() << "AVX2 " << level.bAvx2 << " AVX-512 " << level.bAvx512Bw);
        for (const cTargetCase& t : targets)
            for (const bool bForceOpaque : {false, true})
                for (const bool bBlends : {false, true})
                    for (const int first : {0, 3, 20})
                        for (const int n : {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 64, 77}) {
                            if (first + n > kLongest) continue;
                            SCOPED_TRACE(testing::Message()
                                         << t.lpszName << " forced " << bForceOpaque << " blends " << bBlends
                                         << " from " << first << " length " << n);
                            std::vector<uint16_t> pixels(n + kGuard);
                            for (size_t i = 0; i < pixels.size(); ++i)
                                pixels[i] = static_cast<uint16_t>(0x1234 + 977 * i);
                            const std::vector<uint16_t> before = pixels;
                            CopyA1R5G5B5Run(reinterpret_cast<uint8_t*>(pixels.data()),
                                            reinterpret_cast<const uint8_t*>(texels.data() + first), n,
                                            t.target, bForceOpaque, bBlends);
                            for (int i = 0; i < n; ++i)
                                ASSERT_EQ(pixels[i], Expected(texels[first + i], before[i], t.layout,
                                                              bForceOpaque, bBlends))
                                    << "pixel " << i;
                            for (size_t i = n; i < pixels.size(); ++i)
                                ASSERT_EQ(pixels[i], before[i]) << "pixel " << i;
                        }
    }
}
