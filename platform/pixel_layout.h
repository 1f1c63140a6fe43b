// platform/pixel_layout.h
// Pixel layouts shared by the display devices and the bitmap calls, and the picture
// memory they draw in. A layout is a bit count and four channel masks; colours move
// between layouts as A8R8G8B8. Decided once for every path: 5- and 6-bit channels
// widen by bit replication and narrow by truncation, a one-bit alpha is set from 128
// upward, and a layout without alpha reads as opaque.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct cPixelLayout {
    int nBits = 0;  // 8 (palette indices), 16, 24 or 32
    uint32_t dwRed = 0, dwGreen = 0, dwBlue = 0, dwAlpha = 0;

    int BytesPerPixel() const { return nBits / 8; }
    bool IsIndexed() const { return nBits == 8; }
    bool operator==(const cPixelLayout&) const = default;
};

// The layouts the program meets.
cPixelLayout LayoutIndexed8();
cPixelLayout LayoutR5G6B5();
cPixelLayout LayoutX1R5G5B5();
cPixelLayout LayoutA1R5G5B5();
cPixelLayout LayoutR8G8B8();
cPixelLayout LayoutX8R8G8B8();
cPixelLayout LayoutA8R8G8B8();

// A pixel value of the layout as A8R8G8B8, and back. Not for indexed layouts.
uint32_t LayoutToArgb(const cPixelLayout& layout, uint32_t pixel);
uint32_t ArgbToLayout(const cPixelLayout& layout, uint32_t argb);
// One channel of n bits widened to 8 bits by replicating its top bits.
uint32_t WidenChannel(uint32_t value, int bits);

inline uint32_t ReadPixelBytes(const uint8_t* p, int bytesPerPixel) {
    switch (bytesPerPixel) {
        case 1:
            return p[0];
        case 2:
            return p[0] | p[1] << 8;
        case 3:
            return p[0] | p[1] << 8 | p[2] << 16;
        default:
            return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    }
}

inline void WritePixelBytes(uint8_t* p, int bytesPerPixel, uint32_t value) {
    for (int i = 0; i < bytesPerPixel; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Picture memory: rows of pixels, each row padded to a multiple of 4 bytes.
class cPixelBuffer {
public:
    void Allocate(int width, int height, const cPixelLayout& layout);
    void Release();

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    int Pitch() const { return m_nPitch; }
    const cPixelLayout& Layout() const { return m_Layout; }
    bool Empty() const { return m_Bytes.empty(); }
    uint8_t* Bits() { return m_Bytes.data(); }
    const uint8_t* Bits() const { return m_Bytes.data(); }
    uint8_t* Row(int y) { return m_Bytes.data() + static_cast<size_t>(y) * m_nPitch; }
    const uint8_t* Row(int y) const { return m_Bytes.data() + static_cast<size_t>(y) * m_nPitch; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight; }

    // Raw pixel values in the buffer's own layout; the caller keeps (x, y) inside.
    uint32_t Get(int x, int y) const {
        const int n = m_Layout.BytesPerPixel();
        return ReadPixelBytes(Row(y) + static_cast<size_t>(x) * n, n);
    }
    void Set(int x, int y, uint32_t value) {
        const int n = m_Layout.BytesPerPixel();
        WritePixelBytes(Row(y) + static_cast<size_t>(x) * n, n, value);
    }
    void Fill(int x0, int y0, int x1, int y1, uint32_t value);

private:
    int m_nWidth = 0, m_nHeight = 0, m_nPitch = 0;
    cPixelLayout m_Layout;
    std::vector<uint8_t> m_Bytes;
};
