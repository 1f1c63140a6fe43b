// platform/bitmap_file.h
// The one BMP reader of the program: 1, 4, 8, 16, 24 and 32 bits per pixel, bottom-up
// and top-down, with its colour table and bit-field masks. The picture is kept as a
// Windows DIB keeps it (rows bottom-up, each padded to 4 bytes), whatever the file's
// row order, so callers that walk DIB rows need not care. Also writes a 24-bit BMP of
// an X8R8G8B8 picture (saved frames of headless runs).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_write.h"
#include "platform/win_graphics_types.h"

struct cBitmapImage {
    int nWidth = 0;
    int nHeight = 0;
    int nBitCount = 0;                                        // 1, 4, 8, 16, 24 or 32
    std::vector<RGBQUAD> ColorTable;                          // the file's table (at most 256 entries)
    uint32_t dwRedMask = 0, dwGreenMask = 0, dwBlueMask = 0;  // 16 and 32 bits
    int nStride = 0;                                          // bytes per row, a multiple of 4
    std::vector<uint8_t> Bits;                                // rows bottom-up

    // The pixel at column x of row y counted from the top, as 0xFFRRGGBB (through the
    // colour table below 16 bits, through the masks at 16 and 32 bits).
    uint32_t PixelArgb(int x, int yFromTop) const;
    // The raw value at the same place (an index below 16 bits).
    uint32_t PixelValue(int x, int yFromTop) const;
};

// Reads a BMP file named by a program path. On failure *error says why.
bool ReadBitmapFile(const char* programPath, cBitmapImage& image, std::string* error = nullptr);
// Reads a BMP held in memory.
bool ReadBitmapBytes(const uint8_t* data, size_t size, cBitmapImage& image, std::string* error = nullptr);

// Writes an X8R8G8B8 picture (pitch in pixels) as a 24-bit bottom-up BMP to a native path,
// through the one write of a whole file (file_write.h): a picture that cannot be saved
// leaves nothing under its name.
bool SaveBitmapFile(const std::string& nativePath, const uint32_t* pixels, int width, int height, int pitch,
                    eWriteSync sync = eWriteSync::kSynced);
