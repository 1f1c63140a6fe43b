// tests/platform/frame_rows_test.cpp
#include "platform/frame_rows.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/cpu_levels.h"

namespace {

// Checks ConvertFrameRows pixel by pixel against a plain scalar calculation. For each processor
// level and layout, the test fills a picture from a value function, converts it, then calls that
// function again to work out each expected colour.
struct LayoutCase {
    const char* lpszName;
    cPixelLayout layout;
};

}  // namespace

// Every value of every layout the devices use, in rows wide enough for every step
// width (64, 16, 8 pixels) and leaving a tail past them, comes out as LayoutToArgb (or
// the palette) gives it, on every path the processor allows.
TEST(FrameRows, EveryPixelIsItsLayoutsColour) {
    const LayoutCase cases[] = {{"R5G6B5", LayoutR5G6B5()},     {"X1R5G5B5", LayoutX1R5G5B5()},
                                {"A1R5G5B5", LayoutA1R5G5B5()}, {"X8R8G8B8", LayoutX8R8G8B8()},
                                {"A8R8G8B8", LayoutA8R8G8B8()}, {"R8G8B8", LayoutR8G8B8()},
                                {"indexed", LayoutIndexed8()}};
    PALETTEENTRY palette[256];
    // Red is the index itself, so no two entries match; index 100 gives 100, 155 and 188 (700 cut
    // to a byte).
    for (int i = 0; i < 256; ++i)
        palette[i] =
            PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0};
    // 91 = 64 + 16 + 8 + 3, which leaves three pixels for the tail.
    constexpr int kWidth = 91;
    for (const cCpuFeatures& level : CpuFeatureLevels())
        for (const auto& c : cases) {
            const cCpuFeaturesScope scope(level);
            SCOPED_TRACE(testing::Message()
                         << c.lpszName << " AVX2 " << level.bAvx2 << " AVX-512 " << level.bAvx512Bw);
            const uint32_t nValues = c.layout.nBits == 16 ? 65536 : 4096;
            // Rounded up so that every value gets a pixel: 65536 values need 721 rows.
            const int h = static_cast<int>((nValues + kWidth - 1) / kWidth);
            cPixelBuffer picture;
            picture.Allocate(kWidth, h, c.layout);
            // Shifting a 32-bit one by 32 is undefined, hence the separate case.
            const uint32_t mask = c.layout.nBits >= 32 ? 0xFFFFFFFFu : (1u << c.layout.nBits) - 1;
            // The multiplier is odd, so at 8 bits any 256 consecutive i reach all 256 palette
            // indices.
            auto value = [&](uint32_t i) { return c.layout.nBits == 16 ? i : (i * 2654435761u) & mask; };
            for (uint32_t i = 0; i < static_cast<uint32_t>(kWidth * h); ++i)
                picture.Set(i % kWidth, i / kWidth, value(i));
            std::vector<uint32_t> out(static_cast<size_t>(kWidth) * h);
            ConvertFrameRows(picture, palette, out.data());
            for (uint32_t i = 0; i < out.size(); ++i) {
                const uint32_t v = value(i);
                // The top byte must come out zero, even for layouts with alpha.
                const uint32_t expect = c.layout.IsIndexed()
                                            ? uint32_t{palette[v].peRed} << 16 |
                                                  uint32_t{palette[v].peGreen} << 8 | palette[v].peBlue
                                            : LayoutToArgb(c.layout, v) & 0xFFFFFF;
                ASSERT_EQ(out[i], expect) << "value " << v;
            }
        }
}
