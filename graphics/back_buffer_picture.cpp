// graphics/back_buffer_picture.cpp
#include "graphics/back_buffer_picture.h"

#include "graphics/library_core.h"
#include "graphics/surface_lock.h"
#include "platform/bitmap_file.h"

namespace {

// The layout BackBuffer's pixels are stored in, by back end.
cPixelLayout BackBufferLayout(const DDSURFACEDATA* locked) {
    if (IsDirect3D()) {
        // The lock can hand back a surface other than BackBuffer, so the layout follows the one
        // really locked.
        if (locked == &BackBuffer) return LayoutOfFormat(lpDTCon->fmtBackBuffer);
        return LayoutOfFormat(lpDTCon->fmtTexture);
    }
    DDPIXELFORMAT format;
    // A missing surface or a failed query gives an empty layout, whose zero bit count makes
    // DDReadBackBufferPicture return false.
    if (!locked->lpDDS || !locked->lpDDS->lpDDSurface ||
        FAILED(locked->lpDDS->lpDDSurface->GetPixelFormat(&format)))
        return cPixelLayout{};
    return cPixelLayout{static_cast<int>(format.dwRGBBitCount), format.dwRBitMask, format.dwGBitMask,
                        format.dwBBitMask, 0};
}

}  // namespace

// Locks the buffer, finds its layout and converts it pixel by pixel. The outputs are first written
// after the last failure test, so a false result leaves them as the caller had them.
bool DDReadBackBufferPicture(std::vector<uint32_t>& pixels, int& width, int& height) {
    if (!IsDirect3D() && !lpDDCon) return false;
    int pitch = 0;
    cSurfaceLock lock(&BackBuffer, &pitch);
    if (!lock.m_lpBits) return false;
    const cPixelLayout layout = BackBufferLayout(lock.m_lpSD);
    if (!layout.nBits) return false;
    PALETTEENTRY palette[256] = {};
    // Without a palette the entries stay zero, and an indexed picture comes out black.
    if (layout.IsIndexed() && g_lpDDPalette) g_lpDDPalette->GetEntries(0, 0, 256, palette);
    width = lock.m_lpSD->nWidth;
    height = lock.m_lpSD->nHeight;
    pixels.assign(static_cast<size_t>(width) * height, 0);
    const int bytes = layout.BytesPerPixel();
    for (int y = 0; y < height; ++y) {
        // The pitch counts bytes and may be larger than width * bytes. The output rows are packed
        // without such a gap, so they are indexed by width instead.
        const BYTE* row = lock.m_lpBits + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width; ++x) {
            uint32_t v = ReadPixelBytes(row + static_cast<size_t>(x) * bytes, bytes);
            uint32_t rgb;
            if (layout.IsIndexed())
                rgb = palette[v].peRed << 16 | palette[v].peGreen << 8 | palette[v].peBlue;
            else
                rgb = LayoutToArgb(layout, v) & 0xFFFFFF;
            pixels[static_cast<size_t>(y) * width + x] = rgb;
        }
    }
    return true;
}

bool DDSaveBackBufferPicture(const std::string& nativePath) {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    if (!DDReadBackBufferPicture(pixels, width, height)) return false;
    return SaveBitmapFile(nativePath, pixels.data(), width, height, width);
}
