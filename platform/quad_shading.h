// platform/quad_shading.h
// The quad device's texel rules shared by its drawing and its shading: how stage 0
// treats the texels of a draw, one 8-bit channel of a colour, and the texel a texture
// coordinate falls on.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/quad_device.h"

// How stage 0 treats the texels of a draw (see IDirect3DDevice9::CopiesTexels).
constexpr int kShadeAll = 0, kCopyTexels = 1, kCopyOpaque = 2;
constexpr double kTexelBias = 1.0 / 4096.0;

inline uint32_t Channel(uint32_t c, int shift) {
    return (c >> shift) & 0xFF;
}

inline int WrapOrClamp(int t, int size, DWORD mode) {
    if (mode == D3DTADDRESS_CLAMP) return std::clamp(t, 0, size - 1);
    int m = t % size;
    return m < 0 ? m + size : m;
}

inline int TexelIndexOf(double t, int size, DWORD address) {
    return WrapOrClamp(static_cast<int>(std::floor(t * size + kTexelBias)), size, address);
}
