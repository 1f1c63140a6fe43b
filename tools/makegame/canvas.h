// tools/makegame/canvas.h
// The 8-bit pictures of the bundled game: the shared 256-colour table, a canvas of
// colour indices with a few shapes and a 5 x 7 pixel font of its own, and the BMP
// writer. Nothing here reads a font or a picture, so every run gives the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct cRgb {
    uint8_t r = 0, g = 0, b = 0;
};

// Index 0 is the transparent colour; 1..15 plain colours; 16..207 twelve ramps of 16
// shades (the groups the colour-table option turns); 208..255 a grey ramp.
using tColourTable = std::array<cRgb, 256>;
const tColourTable& GameColours();

// Names of the plain colours and the ramps.
enum : uint8_t {
    kClear = 0,
    kBlack = 1,
    kWhite = 2,
    kGrey = 3,
    kDarkGrey = 4,
    kRed = 5,
    kGreen = 6,
    kBlue = 7,
    kYellow = 8,
    kCyan = 9,
    kMagenta = 10,
    kOrange = 11,
    kBrown = 12,
    kPink = 13,
    kNavy = 14,
    kLime = 15,
};
// Shade 0 (dark) .. 15 (light) of ramp 0..11 (red, orange, yellow, lime, green, teal,
// cyan, sky, blue, violet, purple, rose).
inline uint8_t Ramp(int ramp, int shade) {
    return static_cast<uint8_t>(16 + ramp * 16 + shade);
}
inline uint8_t GreyShade(int shade) {
    return static_cast<uint8_t>(208 + shade);
}  // 0..47

class cCanvas {
public:
    cCanvas(int w, int h, uint8_t fill = kClear);
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    void Set(int x, int y, uint8_t c);
    uint8_t At(int x, int y) const;
    void Fill(int x, int y, int w, int h, uint8_t c);
    void Frame(int x, int y, int w, int h, uint8_t c);
    void Disc(int cx, int cy, int r, uint8_t c);
    void Line(int x0, int y0, int x1, int y1, uint8_t c);
    // A vertical gradient over one ramp, dark at the top when bDarkTop.
    void Gradient(int x, int y, int w, int h, int ramp, bool bDarkTop);
    // Text in the 5 x 7 font, each dot scale x scale, 6 x scale dots a character.
    void Text(int x, int y, const std::string& text, uint8_t c, int scale = 1);
    static int TextWidth(const std::string& text, int scale = 1) {
        return static_cast<int>(text.size()) * 6 * scale;
    }
    // Text centred on cx.
    void TextCentred(int cx, int y, const std::string& text, uint8_t c, int scale = 1);
    // A copy of a rectangle of src placed at (x, y); index 0 is copied too.
    void Paste(const cCanvas& src, int sx, int sy, int w, int h, int x, int y);
    // Writes an 8-bit bottom-up BMP with the full colour table. False on failure.
    bool SaveBmp(const std::string& nativePath) const;

private:
    int m_nWidth, m_nHeight;
    std::vector<uint8_t> m_vPixel;
};

// The nearest colour of the table to (r, g, b), index 0 left out.
uint8_t NearestColour(const tColourTable& table, int r, int g, int b);

// A small deterministic generator (xorshift) for the tool's noise and scatter.
class cToolRandom {
public:
    explicit cToolRandom(uint32_t seed) : m_nState(seed ? seed : 1) {}
    uint32_t Next() {
        m_nState ^= m_nState << 13;
        m_nState ^= m_nState >> 17;
        m_nState ^= m_nState << 5;
        return m_nState;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

private:
    uint32_t m_nState;
};

// Writes bytes to a native path through the one write of a whole file
// (platform/file_write.h); false, said on standard error, on failure.
bool WriteFileBytes(const std::string& nativePath, const std::vector<uint8_t>& bytes);
// Little-endian appends.
void PutU16(std::vector<uint8_t>& v, uint32_t x);
void PutU32(std::vector<uint8_t>& v, uint32_t x);
