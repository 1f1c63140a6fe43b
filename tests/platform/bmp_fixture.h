// tests/platform/bmp_fixture.h
// BMP files for the picture tests, written byte by byte from the file layout
// (file header, 40-byte info header, colour table, rows padded to 4 bytes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/byte_writer.h"

struct cBmpSpec {
    int nWidth = 1;
    int nHeight = 1;
    int nBitCount = 24;
    bool bTopDown = false;
    std::vector<uint32_t> Palette;  // 0x00RRGGBB, for 1, 4 and 8 bits
    // Top row first: palette indices below 16 bits, 0x00RRGGBB at 24 and 32 bits, the
    // raw X1R5G5B5 value at 16 bits.
    std::vector<uint32_t> Pixels;
};

inline ByteWriter BuildBmp(const cBmpSpec& s) {
    const int stride = ((s.nWidth * s.nBitCount + 31) / 32) * 4;
    const uint32_t tableBytes = static_cast<uint32_t>(s.Palette.size()) * 4;
    const uint32_t offBits = 14 + 40 + tableBytes;
    ByteWriter w;
    w.U8(0x42).U8(0x4D).U32(offBits + stride * s.nHeight).U16(0).U16(0).U32(offBits);
    w.U32(40).I32(s.nWidth).I32(s.bTopDown ? -s.nHeight : s.nHeight).U16(1).U16(s.nBitCount).U32(0);
    w.U32(stride * s.nHeight).I32(2835).I32(2835).U32(static_cast<uint32_t>(s.Palette.size())).U32(0);
    for (uint32_t c : s.Palette) w.U8(c & 0xFF).U8((c >> 8) & 0xFF).U8((c >> 16) & 0xFF).U8(0);
    for (int i = 0; i < s.nHeight; ++i) {
        const int y = s.bTopDown ? i : s.nHeight - 1 - i;  // file row i holds picture row y
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < s.nWidth; ++x) {
            const uint32_t v = s.Pixels[static_cast<size_t>(y) * s.nWidth + x];
            switch (s.nBitCount) {
                case 1:
                    row[x / 8] |= (v & 1) << (7 - x % 8);
                    break;
                case 4:
                    row[x / 2] |= (v & 0xF) << (x % 2 ? 0 : 4);
                    break;
                case 8:
                    row[x] = v & 0xFF;
                    break;
                case 16:
                    row[x * 2] = v & 0xFF, row[x * 2 + 1] = (v >> 8) & 0xFF;
                    break;
                case 24:
                    row[x * 3] = v & 0xFF, row[x * 3 + 1] = (v >> 8) & 0xFF,
                            row[x * 3 + 2] = (v >> 16) & 0xFF;
                    break;
                default:
                    for (int b = 0; b < 4; ++b) row[x * 4 + b] = (v >> (8 * b)) & 0xFF;
            }
        }
        for (uint8_t b : row) w.U8(b);
    }
    return w;
}

inline bool WriteBmp(const std::string& nativePath, const cBmpSpec& s) {
    return BuildBmp(s).WriteTo(nativePath);
}

// A 24-bit picture of the given colours (top row first).
inline cBmpSpec Bmp24(int w, int h, std::vector<uint32_t> pixels) {
    cBmpSpec s;
    s.nWidth = w;
    s.nHeight = h;
    s.Pixels = std::move(pixels);
    return s;
}
