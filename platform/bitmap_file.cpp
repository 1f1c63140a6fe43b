// platform/bitmap_file.cpp
#include "platform/bitmap_file.h"

#include <cstdio>
#include <cstring>

#include "platform/file_system.h"
#include "platform/pixel_layout.h"

namespace {

// Reads BMP data into a cBitmapImage and writes 24-bit BMP files. ReadBitmapBytes moves pos from
// the headers over masks and colour table to the pixels, checking each part against the bytes
// left, and stores the rows bottom-up whatever their order in the file. PixelValue relies on that
// order when it flips y, and PixelArgb turns its raw value into a colour through the table or the
// masks. After a failed read the image may be partly filled, so callers must go by the result.
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_BITFIELDS = 3;
// Larger pictures are refused: nothing in a project comes close, and the limit keeps
// the size arithmetic far from overflow.
constexpr int kMaxSide = 32768;

uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t U32(const uint8_t* p) {
    // The top byte is widened to unsigned first, as a value of 128 or more shifted by 24 would not
    // fit an int.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool Fail(std::string* error, const char* text) {
    if (error) *error = text;
    return false;
}

// Expects the mask's bits to be adjacent, since their count is taken as the channel's width. Mask
// 0x7C00 gives shift 10 and 5 bits, so 0x7FFF yields 31 for WidenChannel. A zero mask returns
// early because __builtin_ctz is undefined for 0.
uint32_t MaskedChannel(uint32_t v, uint32_t mask) {
    if (!mask) return 0;
    int shift = __builtin_ctz(mask);
    int bits = __builtin_popcount(mask);
    return WidenChannel((v & mask) >> shift, bits);
}

}  // namespace

// x and yFromTop must lie inside the picture; neither is checked.
uint32_t cBitmapImage::PixelValue(int x, int yFromTop) const {
    const uint8_t* row = Bits.data() + static_cast<size_t>(nHeight - 1 - yFromTop) * nStride;
    switch (nBitCount) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
            return (row[x >> 3] >> (7 - (x & 7))) & 1;
        case 4:
            return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
        case 8:
            return row[x];
        case 16:
            return U16(row + x * 2);
        case 24:
            // The bytes run blue, green, red, so the value is already 0xRRGGBB and PixelArgb uses
            // it as it is.
            return row[x * 3] | row[x * 3 + 1] << 8 | row[x * 3 + 2] << 16;
        default:
            return U32(row + x * 4);
    }
}

uint32_t cBitmapImage::PixelArgb(int x, int yFromTop) const {
    uint32_t v = PixelValue(x, yFromTop);
    if (nBitCount <= 8) {
        // A file may give fewer colours than its bit count can index; pixels past the table read
        // as opaque black.
        if (v >= ColorTable.size()) return 0xFF000000u;
        const RGBQUAD& q = ColorTable[v];
        return 0xFF000000u | q.rgbRed << 16 | q.rgbGreen << 8 | q.rgbBlue;
    }
    if (nBitCount == 24) return 0xFF000000u | v;
    return 0xFF000000u | MaskedChannel(v, dwRedMask) << 16 | MaskedChannel(v, dwGreenMask) << 8 |
           MaskedChannel(v, dwBlueMask);
}

bool ReadBitmapBytes(const uint8_t* data, size_t size, cBitmapImage& image, std::string* error) {
    image = cBitmapImage{};
    // 14 bytes of file header and the smallest info header, 12 bytes, must be there before any
    // field is read.
    if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return Fail(error, "not a BMP file");
    const uint32_t offBits = U32(data + 10);
    const uint8_t* info = data + 14;
    const uint32_t headerSize = U32(info);
    if (headerSize < 12 || headerSize > size - 14) return Fail(error, "truncated BMP header");

    int32_t width, height;
    int bitCount;
    uint32_t compression = BI_RGB, colorsUsed = 0;
    size_t tableEntrySize = 4;
    if (headerSize == 12) {
        width = U16(info + 4);
        height = static_cast<int16_t>(U16(info + 6));
        bitCount = U16(info + 10);
        tableEntrySize = 3;
    } else {
        // The fields below reach up to 36 bytes into the header, beyond what a shorter one
        // guarantees.
        if (headerSize < 40) return Fail(error, "unknown BMP header");
        width = static_cast<int32_t>(U32(info + 4));
        height = static_cast<int32_t>(U32(info + 8));
        bitCount = U16(info + 14);
        compression = U32(info + 16);
        colorsUsed = U32(info + 32);
    }
    // A negative height marks rows stored from the top down: -64 means 64 such rows.
    bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return Fail(error, "bad BMP size");
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return Fail(error, "unsupported BMP bit count");
    if (compression != BI_RGB && !(compression == BI_BITFIELDS && (bitCount == 16 || bitCount == 32)))
        return Fail(error, "unsupported BMP compression");

    // At most size, by the header check above, so size - pos cannot wrap round below zero. The
    // later steps keep it so.
    size_t pos = 14 + headerSize;
    image.nWidth = width;
    image.nHeight = height;
    image.nBitCount = bitCount;
    if (bitCount == 16) {
        image.dwRedMask = 0x7C00, image.dwGreenMask = 0x03E0, image.dwBlueMask = 0x001F;
    } else if (bitCount == 32) {
        image.dwRedMask = 0xFF0000, image.dwGreenMask = 0xFF00, image.dwBlueMask = 0xFF;
    }
    if (compression == BI_BITFIELDS) {
        // The masks follow a 40-byte header, or sit inside a longer one.
        // A header a little longer than 40 bytes may still end before them.
        const size_t at = 14 + 40;
        if (size < at + 12) return Fail(error, "truncated BMP masks");
        // Only after a 40-byte header do the masks add to pos, taking it from 54 to 66; a longer
        // header's size already counts them.
        if (headerSize == 40) pos += 12;
        image.dwRedMask = U32(data + at), image.dwGreenMask = U32(data + at + 4),
        image.dwBlueMask = U32(data + at + 8);
    }

    if (bitCount <= 8) {
        // A count of 0 stands for the full table, 16 colours at 4 bits. More than 256 could not be
        // indexed by 8 bits.
        size_t entries = colorsUsed ? colorsUsed : (size_t{1} << bitCount);
        if (entries > 256) entries = 256;
        if (entries * tableEntrySize > size - pos) return Fail(error, "truncated BMP colour table");
        image.ColorTable.resize(entries);
        for (size_t i = 0; i < entries; ++i) {
            const uint8_t* q = data + pos + i * tableEntrySize;
            image.ColorTable[i].rgbBlue = q[0];
            image.ColorTable[i].rgbGreen = q[1];
            image.ColorTable[i].rgbRed = q[2];
        }
        pos += entries * tableEntrySize;
    }

    // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, which take 4 units
    // or 16 bytes.
    image.nStride = static_cast<int>(((static_cast<int64_t>(width) * bitCount + 31) / 32) * 4);
    size_t imageBytes = static_cast<size_t>(image.nStride) * height;
    // The pixels start at the offset the file names when it points past the headers.
    if (offBits >= pos && offBits <= size) pos = offBits;
    if (imageBytes > size - pos) return Fail(error, "truncated BMP pixels");
    image.Bits.resize(imageBytes);
    for (int y = 0; y < height; ++y) {
        int target = topDown ? height - 1 - y : y;
        std::memcpy(image.Bits.data() + static_cast<size_t>(target) * image.nStride,
                    data + pos + static_cast<size_t>(y) * image.nStride, image.nStride);
    }
    return true;
}

bool ReadBitmapFile(const char* programPath, cBitmapImage& image, std::string* error) {
    // Cleared before the first check, so a missing name or file leaves an empty image, not the
    // previous picture.
    image = cBitmapImage{};
    if (!programPath || !*programPath) return Fail(error, "no file name");
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(programPath, bytes)) return Fail(error, "cannot open the file");
    return ReadBitmapBytes(bytes.data(), bytes.size(), image, error);
}

// pitch counts pixels, not bytes, from one source row to the next; the source rows run from the
// top down.
bool SaveBitmapFile(const std::string& nativePath, const uint32_t* pixels, int width, int height, int pitch,
                    eWriteSync sync) {
    if (width <= 0 || height <= 0) return false;
    const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t imageBytes = stride * height;
    // The zero fill supplies the row padding and the header fields not set below, among them the
    // compression, where 0 is BI_RGB.
    std::vector<uint8_t> out(54 + imageBytes, 0);
    auto put16 = [&](size_t at, uint32_t v) { out[at] = v & 0xFF, out[at + 1] = (v >> 8) & 0xFF; };
    auto put32 = [&](size_t at, uint32_t v) { put16(at, v & 0xFFFF), put16(at + 2, v >> 16); };
    out[0] = 'B', out[1] = 'M';
    put32(2, 54 + imageBytes);
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    put16(26, 1);
    put16(28, 24);
    put32(34, imageBytes);
    for (int y = 0; y < height; ++y) {
        // The positive height written above means bottom-up rows, so the top row goes last in the
        // file.
        uint8_t* row = out.data() + 54 + static_cast<size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[static_cast<size_t>(y) * pitch + x];
            row[x * 3] = p & 0xFF, row[x * 3 + 1] = (p >> 8) & 0xFF, row[x * 3 + 2] = (p >> 16) & 0xFF;
        }
    }
    return WriteWholeFile(nativePath, out.data(), out.size(), sync);
}
