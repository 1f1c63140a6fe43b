// tools/makegame/canvas.cpp
#include "tools/makegame/canvas.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/file_write.h"

namespace {

// Rows of each glyph, top first; bit 4 is the left column.
struct cGlyph {
    char ch;
    uint8_t rows[7];
};

// FindGlyph searches this table by exact character. The only lower-case entry is 'x', a smaller
// cross than 'X', and there is no entry for the space.
constexpr cGlyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}}, {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}}, {'x', {0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x00}},
};

const cGlyph* FindGlyph(char ch) {
    // Lower case folds to the capitals in two ranges that step around 'x', so 'x' reaches its own
    // glyph while 'w' and 'y' become 'W' and 'Y'.
    if (ch >= 'a' && ch <= 'w') ch = static_cast<char>(ch - 'a' + 'A');
    if (ch == 'y' || ch == 'z') ch = static_cast<char>(ch - 'a' + 'A');
    for (const cGlyph& g : kGlyphs)
        if (g.ch == ch) return &g;
    // A space ends here too; Text then draws nothing but still leaves the gap.
    return nullptr;
}

tColourTable MakeColours() {
    tColourTable t{};
    const cRgb plain[16] = {{255, 0, 255},  {0, 0, 0},       {255, 255, 255}, {160, 160, 160},
                            {80, 80, 80},   {224, 32, 32},   {32, 176, 48},   {40, 72, 224},
                            {248, 224, 40}, {48, 216, 232},  {200, 56, 200},  {248, 136, 24},
                            {136, 80, 32},  {248, 160, 184}, {16, 24, 96},    {160, 240, 64}};
    // The order of this list must match the enum from kClear to kLime, because those names are
    // used directly as indices.
    for (int i = 0; i < 16; ++i) t[i] = plain[i];
    // The twelve ramps: black at shade 0, the hue at full colour in the middle shades
    // and nearly white at shade 15. Shade 0 is true black because every arrangement of
    // the colour table puts the first shade of a ramp at colour 16, the colour the
    // player fills the screen with behind menus and between scenes.
    const cRgb hue[12] = {{255, 0, 0},  {255, 128, 0},  {255, 255, 0}, {128, 255, 0},
                          {0, 200, 0},  {0, 200, 160},  {0, 224, 255}, {64, 160, 255},
                          {0, 64, 255}, {128, 64, 255}, {200, 0, 255}, {255, 32, 128}};
    for (int h = 0; h < 12; ++h) {
        for (int s = 0; s < 16; ++s) {
            int r, g, b;
            if (s == 0) {
                r = g = b = 0;
            } else if (s < 10) {
                // Shades 1 to 9 scale the hue by (s + 1) / 10 in integers: a channel of 255 gives
                // 51 at shade 1 and the full 255 at shade 9.
                r = hue[h].r * (s + 1) / 10;
                g = hue[h].g * (s + 1) / 10;
                b = hue[h].b * (s + 1) / 10;
            } else {
                // The remaining shades go k sevenths of the way to white, so a channel of 0
                // reaches 255 * 6 / 7 = 218 at shade 15 and never pure white.
                const int k = s - 9;  // 1..6 toward white
                r = hue[h].r + (255 - hue[h].r) * k / 7;
                g = hue[h].g + (255 - hue[h].g) * k / 7;
                b = hue[h].b + (255 - hue[h].b) * k / 7;
            }
            // Same layout as Ramp(). The last entry is 16 + 11 * 16 + 15 = 207, just below the
            // grey ramp.
            t[16 + h * 16 + s] =
                cRgb{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
        }
    }
    for (int i = 0; i < 48; ++i) {
        // Dividing by 47, the last step, makes the greys run exactly from 0 to 255.
        const uint8_t v = static_cast<uint8_t>(i * 255 / 47);
        t[208 + i] = cRgb{v, v, v};
    }
    return t;
}

}  // namespace

const tColourTable& GameColours() {
    // Built on the first call and shared by reference afterwards, so every caller sees the same
    // table.
    static const tColourTable table = MakeColours();
    return table;
}

uint8_t NearestColour(const tColourTable& table, int r, int g, int b) {
    // The search starts at 1, so the transparent index is never returned. The starting distance is
    // far above the largest possible for byte colours, 9 * 255 * 255 = 585,225.
    int best = 1, bestDistance = 1 << 30;
    for (int i = 1; i < 256; ++i) {
        const int dr = table[i].r - r, dg = table[i].g - g, db = table[i].b - b;
        // Squared differences are enough for ranking, with green weighted most and blue least.
        const int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
        // The strict comparison keeps the lowest index on a tie: pure black gives 1, although 16
        // and 208 are black as well.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

// Neither size may be negative, since it would turn into a huge size_t. The product is taken in
// size_t so that it does not overflow an int.
cCanvas::cCanvas(int w, int h, uint8_t fill) : m_nWidth(w), m_nHeight(h), m_vPixel(size_t(w) * h, fill) {}

void cCanvas::Set(int x, int y, uint8_t c) {
    // All shapes, Text and Paste write through this check, so they may hang over any edge and are
    // simply clipped. Dots are stored row by row, top row first.
    if (x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight) m_vPixel[size_t(y) * m_nWidth + x] = c;
}

uint8_t cCanvas::At(int x, int y) const {
    // Outside the canvas reads as transparent, so a Paste from beyond the source's edge writes
    // index 0.
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return kClear;
    return m_vPixel[size_t(y) * m_nWidth + x];
}

void cCanvas::Fill(int x, int y, int w, int h, uint8_t c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) Set(i, j, c);
}

void cCanvas::Frame(int x, int y, int w, int h, uint8_t c) {
    Fill(x, y, w, 1, c);
    // The far edges lie inside the rectangle: a frame 32 wide at x 0 has its right edge at column
    // 31. Width and height must be at least 1, or these edges fall outside it.
    Fill(x, y + h - 1, w, 1, c);
    Fill(x, y, 1, h, c);
    Fill(x + w - 1, y, 1, h, c);
}

void cCanvas::Disc(int cx, int cy, int r, uint8_t c) {
    // The disc spans 2 * r + 1 dots. Adding r to the squared radius rounds the edge out by about
    // half a dot; r = 1 gives a limit of 2 and so a full 3 x 3 square.
    for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i)
            if (i * i + j * j <= r * r + r) Set(cx + i, cy + j, c);
}

void cCanvas::Line(int x0, int y0, int x1, int y1, uint8_t c) {
    // One dot per step along the longer axis leaves no gaps, and both end points are drawn.
    const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int k = 0; k <= n; ++k) {
        // When both ends coincide n is 0, and the test avoids a division by zero and draws the
        // single dot.
        const int x = n ? x0 + (x1 - x0) * k / n : x0;
        const int y = n ? y0 + (y1 - y0) * k / n : y0;
        Set(x, y, c);
    }
}

void cCanvas::Gradient(int x, int y, int w, int h, int ramp, bool bDarkTop) {
    for (int j = 0; j < h; ++j) {
        // The first row gets shade 0 and the last shade 15. A single row takes a middle shade, as
        // h - 1 would be a zero divisor.
        int shade = h > 1 ? j * 15 / (h - 1) : 8;
        if (!bDarkTop) shade = 15 - shade;
        Fill(x, y + j, w, 1, Ramp(ramp, shade));
    }
}

void cCanvas::Text(int x, int y, const std::string& text, uint8_t c, int scale) {
    for (size_t n = 0; n < text.size(); ++n) {
        const cGlyph* g = FindGlyph(text[n]);
        if (!g) continue;
        // The place comes from the character's index, not from a running position, so a skipped
        // character still takes up its cell.
        const int left = x + static_cast<int>(n) * 6 * scale;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (g->rows[row] & (0x10 >> col)) Fill(left + col * scale, y + row * scale, scale, scale, c);
    }
}

void cCanvas::TextCentred(int cx, int y, const std::string& text, uint8_t c, int scale) {
    // TextWidth counts the gap after the last character, which is taken off before halving:
    // "START" at scale 2 is 60 - 2 = 58 wide and starts 29 left of cx.
    Text(cx - (TextWidth(text, scale) - scale) / 2, y, text, c, scale);
}

void cCanvas::Paste(const cCanvas& src, int sx, int sy, int w, int h, int x, int y) {
    // Dots are copied one by one without a buffer, so pasting a canvas onto an overlapping part of
    // itself could read dots already replaced.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) Set(x + i, y + j, src.At(sx + i, sy + j));
}

bool cCanvas::SaveBmp(const std::string& nativePath) const {
    // BMP rows are padded to a multiple of four bytes: a width of 6 gives a stride of 8.
    const uint32_t stride = (static_cast<uint32_t>(m_nWidth) + 3u) & ~3u;
    const uint32_t imageSize = stride * static_cast<uint32_t>(m_nHeight);
    // File header, info header and 256 four-byte colours: the pixels start at byte 1078.
    const uint32_t offset = 14 + 40 + 256 * 4;
    std::vector<uint8_t> v;
    v.reserve(offset + imageSize);
    v.push_back('B');
    v.push_back('M');
    PutU32(v, offset + imageSize);
    PutU32(v, 0);
    PutU32(v, offset);
    PutU32(v, 40);
    PutU32(v, static_cast<uint32_t>(m_nWidth));
    // A positive height declares the rows bottom-up, which the pixel loop below must match.
    PutU32(v, static_cast<uint32_t>(m_nHeight));
    PutU16(v, 1);
    PutU16(v, 8);
    PutU32(v, 0);
    PutU32(v, imageSize);
    PutU32(v, 2835);
    PutU32(v, 2835);
    PutU32(v, 256);
    PutU32(v, 0);
    // BMP stores each colour as blue, green, red and a zero byte.
    for (const cRgb& c : GameColours()) {
        v.push_back(c.b);
        v.push_back(c.g);
        v.push_back(c.r);
        v.push_back(0);
    }
    for (int y = m_nHeight - 1; y >= 0; --y) {
        for (int x = 0; x < m_nWidth; ++x) v.push_back(At(x, y));
        for (uint32_t pad = static_cast<uint32_t>(m_nWidth); pad < stride; ++pad) v.push_back(0);
    }
    return WriteFileBytes(nativePath, v);
}

bool WriteFileBytes(const std::string& nativePath, const std::vector<uint8_t>& bytes) {
    if (WriteWholeFile(nativePath, bytes.data(), bytes.size())) return true;
    std::fprintf(stderr, "makegame: cannot write %s\n", nativePath.c_str());
    return false;
}

// Low byte first; bits above the lowest 16 are dropped.
void PutU16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}

void PutU32(std::vector<uint8_t>& v, uint32_t x) {
    // Low half first, so 0x12345678 is appended as 78 56 34 12.
    PutU16(v, x & 0xFFFF);
    PutU16(v, x >> 16);
}
