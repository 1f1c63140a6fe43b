// tests/platform/gdi_font_test.cpp
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/d3dx_font.h"
#include "platform/display.h"
#include "platform/font_face.h"
#include "platform/gdi_font.h"
#include "tests/support/font_config.h"
#include "tests/support/temp_dir.h"

namespace {

const char* const kGothic = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック
constexpr uint32_t kBack = 0x00102030, kWhite = 0x00FFFFFF;

TEST(SjisText, SplitsIntoCharacters) {
    struct Case {
        std::string text;
        int count;
        std::vector<cSjisChar> chars;
    };
    const Case cases[] = {
        {"Ab", 2, {{'A', 1, false}, {'b', 1, false}}},
        {"\x82\xA0", 2, {{0x3042, 2, false}}},                          // あ
        {"\x83\x47\xB1", 3, {{0x30A8, 2, false}, {0xFF71, 1, false}}},  // エ, half-width ｱ
        {"A\x82", 2, {{'A', 1, false}, {0, 1, true}}},                  // a lone lead byte at the end
        {"\x82\xA0", 1, {{0, 1, true}}},                                // the trail byte lies past the count
        {"\x82\n", 2, {{0, 1, true}, {0, 1, false}}},                   // a lead byte before a line break
        {std::string("a\0b", 3), 3, {{'a', 1, false}}},                 // a NUL ends the text
        {"\x81\x40", 2, {{0x3000, 2, false}}},                          // the full-width space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<cSjisChar> got = SplitSjisText(c.text.data(), c.count);
        ASSERT_EQ(got.size(), c.chars.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].nCodePoint, c.chars[i].nCodePoint) << i;
            EXPECT_EQ(got[i].nBytes, c.chars[i].nBytes) << i;
            EXPECT_EQ(got[i].bMissing, c.chars[i].bMissing) << i;
        }
    }
}

// A 32-bit picture with a surface context on it, filled with the background colour.
struct cCanvas {
    cPixelBuffer Pixels;
    HDC hdc;
    explicit cCanvas(int w = 96, int h = 40) {
        Pixels.Allocate(w, h, LayoutX8R8G8B8());
        Pixels.Fill(0, 0, w, h, kBack);
        hdc = CreateSurfaceDC(&Pixels, nullptr);
    }
    ~cCanvas() { DeleteSurfaceDC(hdc); }
    // The covered pixels' bounding box {left, top, right, bottom} (exclusive), and how many.
    int Ink(RECT& box) const {
        int n = 0;
        box = RECT{Pixels.Width(), Pixels.Height(), 0, 0};
        for (int y = 0; y < Pixels.Height(); ++y)
            for (int x = 0; x < Pixels.Width(); ++x)
                if ((Pixels.Get(x, y) & 0xFFFFFF) != kBack) {
                    ++n;
                    box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1),
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return n;
    }
    bool OnlyBackAndText() const {
        for (int y = 0; y < Pixels.Height(); ++y)
            for (int x = 0; x < Pixels.Width(); ++x) {
                const uint32_t v = Pixels.Get(x, y) & 0xFFFFFF;
                if (v != kBack && v != kWhite) return false;
            }
        return true;
    }
};

HFONT Gothic(int height, const char* face = kGothic) {
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

// Text drawn without anti-aliasing, inside the extent the measuring call gives, for
// faces that exist, faces that do not (the Japanese font stands in), and Japanese
// characters in a face without them.
TEST(GdiText, DrawnInsideItsExtentInTheTextColourAlone) {
    struct Case {
        const char* face;
        const char* text;
    };
    const Case cases[] = {
        {kGothic, "Agy"},
        {kGothic, "\x8A\xBF\x8E\x9A\x83\x47"},  // 漢字エ
        {kGothic, "\xB1\xB2"},                  // ｱｲ
        {"DejaVu Sans", "Ag\x8A\xBF"},          // the kanji comes from the Japanese font
        {"No Such Face", "Ag\x82\xA0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.face << " " << c.text);
        HFONT font = Gothic(16, c.face);
        ASSERT_NE(font, nullptr);
        cCanvas canvas;
        ASSERT_EQ(SelectObject(canvas.hdc, font), nullptr);
        SetBkMode(canvas.hdc, TRANSPARENT);
        SetTextColor(canvas.hdc, RGB(255, 255, 255));
        SIZE size;
        ASSERT_TRUE(GetTextExtentPoint32A(canvas.hdc, c.text, static_cast<int>(std::strlen(c.text)), &size));
        EXPECT_EQ(size.cy, 16);
        ASSERT_TRUE(TextOutA(canvas.hdc, 4, 8, c.text, static_cast<int>(std::strlen(c.text))));
        RECT box;
        EXPECT_GT(canvas.Ink(box), 15);
        EXPECT_TRUE(canvas.OnlyBackAndText());
        EXPECT_GE(box.left, 4);
        EXPECT_GE(box.top, 8);
        EXPECT_LE(box.right, 4 + size.cx);
        EXPECT_LE(box.bottom, 8 + 16);
        EXPECT_TRUE(DeleteObject(font));
    }
}

TEST(GdiText, CellHeightAndFixedPitchOfTheJapaneseFont) {
    for (int height : {9, 10, 16, 30}) {
        SCOPED_TRACE(height);
        HFONT font = Gothic(height);
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, font);
        SIZE narrow, wide, half, full;
        ASSERT_TRUE(GetTextExtentPoint32A(dc, "iiii", 4, &narrow));
        ASSERT_TRUE(GetTextExtentPoint32A(dc, "WWWW", 4, &wide));
        ASSERT_TRUE(GetTextExtentPoint32A(dc, "AB", 2, &half));
        ASSERT_TRUE(GetTextExtentPoint32A(dc, "\x82\xA0", 2, &full));  // あ
        EXPECT_EQ(half.cy, height);
        EXPECT_EQ(full.cy, height);
        EXPECT_EQ(narrow.cx, wide.cx);
        // Two half-width characters about fill one full-width cell (each rounds alone).
        EXPECT_NEAR(half.cx, full.cx, 1);
        EXPECT_GT(full.cx, height * 3 / 4);
        EXPECT_FALSE(TextOutA(dc, 0, 0, "A", 1));  // a memory context only measures
        DeleteDC(dc);
        DeleteObject(font);
    }
}

TEST(GdiText, OpaqueModeFillsTheCellWithTheBackgroundColour) {
    HFONT font = Gothic(16);
    cCanvas canvas;
    SelectObject(canvas.hdc, font);
    SetTextColor(canvas.hdc, RGB(255, 255, 255));
    SetBkColor(canvas.hdc, RGB(0, 0, 255));  // the default mode is opaque
    SIZE size;
    GetTextExtentPoint32A(canvas.hdc, "AB", 2, &size);
    TextOutA(canvas.hdc, 10, 10, "AB", 2);
    int blue = 0;
    for (int y = 0; y < canvas.Pixels.Height(); ++y)
        for (int x = 0; x < canvas.Pixels.Width(); ++x) {
            const uint32_t v = canvas.Pixels.Get(x, y) & 0xFFFFFF;
            const bool inside = x >= 10 && x < 10 + size.cx && y >= 10 && y < 26;
            EXPECT_EQ(v == kBack, !inside) << x << "," << y;
            blue += v == 0x0000FF;
        }
    EXPECT_GT(blue, size.cx * 16 / 2);
    DeleteObject(font);
}

TEST(GdiText, NothingIsDrawnWithoutAFont) {
    cCanvas canvas;
    EXPECT_FALSE(TextOutA(canvas.hdc, 0, 0, "A", 1));
    HFONT font = Gothic(16);
    SelectObject(canvas.hdc, font);
    DeleteObject(font);  // a deleted font is no longer selected
    SIZE size;
    EXPECT_FALSE(GetTextExtentPoint32A(canvas.hdc, "A", 1, &size));
    EXPECT_FALSE(TextOutA(canvas.hdc, 0, 0, "A", 1));
    RECT box;
    EXPECT_EQ(canvas.Ink(box), 0);
}

class D3DXFontTest : public testing::Test {
protected:
    void SetUp() override {
        DisplayReset();
        SetQuadDeviceCaps(cQuadDeviceCaps{});
        m_pD3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_pD3D, nullptr);
        D3DPRESENT_PARAMETERS pp;
        pp.BackBufferWidth = 96;
        pp.BackBufferHeight = 40;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        ASSERT_EQ(m_pD3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                       &m_pDevice),
                  D3D_OK);
        ASSERT_EQ(m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &m_pBack), D3D_OK);
        m_pBack->Pixels().Fill(0, 0, 96, 40, kBack);
    }
    void TearDown() override {
        if (m_pBack) m_pBack->Release();
        if (m_pDevice) m_pDevice->Release();
        if (m_pD3D) m_pD3D->Release();
        DisplayReset();
    }
    ID3DXFont* Font(int height) {
        D3DXFONT_DESC desc;
        desc.Height = height;
        desc.Weight = FW_NORMAL;
        desc.CharSet = SHIFTJIS_CHARSET;
        std::strcpy(desc.FaceName, kGothic);
        ID3DXFont* font = nullptr;
        EXPECT_EQ(D3DXCreateFontIndirect(m_pDevice, &desc, &font), D3D_OK);
        return font;
    }
    IDirect3D9* m_pD3D = nullptr;
    IDirect3DDevice9* m_pDevice = nullptr;
    IDirect3DSurface9* m_pBack = nullptr;
};

// The D3DX font measures as the GDI font does and draws the same pixels.
TEST_F(D3DXFontTest, MeasuresAndDrawsAsTheGdiFont) {
    ID3DXFont* font = Font(16);
    ASSERT_NE(font, nullptr);
    const char* text = "Ag\x8A\xBF\n\x82\xA0\xB1";  // Ag漢 / あｱ
    RECT measured{5, 6, 0, 0};
    EXPECT_EQ(font->DrawTextA(nullptr, text, -1, &measured, DT_CALCRECT, 0), 32);
    SIZE first, second;
    GetTextExtentPoint32A(font->GetDC(), "Ag\x8A\xBF", 4, &first);
    GetTextExtentPoint32A(font->GetDC(), "\x82\xA0\xB1", 3, &second);
    EXPECT_EQ(measured.right, 5 + std::max(first.cx, second.cx));
    EXPECT_EQ(measured.bottom, 6 + 32);

    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(m_pDevice, &sprite), D3D_OK);
    m_pDevice->BeginScene();
    sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE);
    RECT at{5, 6, 5, 6};
    font->DrawTextA(sprite, text, -1, &at, DT_NOCLIP, 0xFFFFFFFF);
    sprite->End();
    m_pDevice->EndScene();

    cCanvas gdi;
    HFONT gdiFont = Gothic(16);
    SelectObject(gdi.hdc, gdiFont);
    SetBkMode(gdi.hdc, TRANSPARENT);
    SetTextColor(gdi.hdc, RGB(255, 255, 255));
    TextOutA(gdi.hdc, 5, 6, "Ag\x8A\xBF", 4);
    TextOutA(gdi.hdc, 5, 22, "\x82\xA0\xB1", 3);
    int ink = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 96; ++x) {
            const uint32_t v = m_pBack->Pixels().Get(x, y) & 0xFFFFFF;
            EXPECT_EQ(v, gdi.Pixels.Get(x, y) & 0xFFFFFF) << x << "," << y;
            ink += v == kWhite;
        }
    EXPECT_GT(ink, 40);
    DeleteObject(gdiFont);
    sprite->Release();
    font->Release();
}

// fontconfig's usual configuration again at the end of a test that chose its own.
struct cUsualFontConfig {
    ~cUsualFontConfig() { ReloadFontConfigForTests(nullptr); }
};

// A configuration of no usable font (none listed, or only a damaged file): every Open
// fails, and fails again (the first failure leaves nothing held), until a configuration
// with fonts is back.
TEST(FontFace, NothingOpensWithoutAUsableFontAndEachOpenReturns) {
    TempDir dir;
    const cUsualFontConfig usual;
    std::filesystem::create_directories(dir.Path() / "fonts");
    // A TrueType header cut off after its first bytes.
    std::ofstream(dir.Path() / "fonts" / "Broken.ttf", std::ios::binary)
        << std::string("\0\1\0\0\0\x0c\0\x80", 8);
    const std::string cache = "<cachedir>" + (dir.Path() / "cache").string() + "</cachedir>";
    const struct {
        const char* name;
        std::string conf;
        std::vector<std::string> unopened;  // the files named as not opening
    } kCases[] = {
        {"no font listed", "<fontconfig>" + cache + "</fontconfig>", {}},
        {"only a damaged font",
         "<fontconfig><dir>" + (dir.Path() / "fonts").string() + "</dir>" + cache + "</fontconfig>",
         {(dir.Path() / "fonts" / "Broken.ttf").string()}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("fonts.conf");
        std::ofstream(path, std::ios::binary) << "<?xml version=\"1.0\"?>\n" << c.conf << "\n";
        ReloadFontConfigForTests(path.c_str());
        EXPECT_EQ(cFontFace::Open("IPAPGothic", 12, 0), nullptr);
        EXPECT_EQ(cFontFace::Open(kGothic, 16, 8), nullptr);
        EXPECT_EQ(cFontFace::Open(nullptr, 0, 0), nullptr);
        EXPECT_EQ(cFontFace::UnopenedFontFiles(), c.unopened);
    }
    ReloadFontConfigForTests(nullptr);
    const auto font = cFontFace::Open(kGothic, 16, 0);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->CellHeight(), 16);
}

// The pixels a font draws for the text, moved so that their box starts at (0, 0).
std::vector<std::pair<int, int>> InkShape(cFontFace& font, const char* text) {
    std::vector<std::pair<int, int>> ink;
    font.DrawText(text, static_cast<int>(std::strlen(text)), 0, 0, [&](int x, int y) {
        ink.push_back({x, y});
    });
    int left = 1 << 30, top = 1 << 30;
    for (const auto& [x, y] : ink) left = std::min(left, x), top = std::min(top, y);
    for (auto& [x, y] : ink) x -= left, y -= top;
    std::sort(ink.begin(), ink.end());
    return ink;
}

// The Japanese characters come from an installed font that has them, even where the
// configuration makes a Latin font the best match for everything, the "ja" language
// included: for the Latin face itself, for no face and for a face no font has. With the
// Latin font alone, that is the font taken, and it is known to lack them.
TEST(FontFace, JapaneseCharactersComeFromAnInstalledFontThatHasThem) {
    for (const char* file : {kLatinFontFile, kJapaneseFontFile})
        ASSERT_TRUE(std::filesystem::exists(file)) << file << ": run scripts/install-deps.sh";
    TempDir dir;
    const cUsualFontConfig usual;
    const char* const kA = "\x82\xA0";  // あ
    ReloadFontConfigForTests(WriteFontConfig(dir.Path() / "japanese", {kJapaneseFontFile}).c_str());
    const auto japanese = cFontFace::Open("IPAPGothic", 16, 0);
    ASSERT_NE(japanese, nullptr);
    const std::vector<std::pair<int, int>> shape = InkShape(*japanese, kA);
    EXPECT_GT(shape.size(), 20u);

    ReloadFontConfigForTests(
        WriteFontConfig(dir.Path() / "both", {kLatinFontFile, kJapaneseFontFile}, kPreferLatinFont).c_str());
    for (const char* face : {"DejaVu Sans", static_cast<const char*>(nullptr), kGothic}) {
        SCOPED_TRACE(face ? face : "no face");
        const auto font = cFontFace::Open(face, 16, 0);
        ASSERT_NE(font, nullptr);
        EXPECT_TRUE(font->HasJapanese());
        EXPECT_EQ(InkShape(*font, kA), shape);
    }

    ReloadFontConfigForTests(WriteFontConfig(dir.Path() / "latin", {kLatinFontFile}).c_str());
    const auto latin = cFontFace::Open(nullptr, 16, 0);
    ASSERT_NE(latin, nullptr);
    EXPECT_FALSE(latin->HasJapanese());
    EXPECT_NE(latin->Taken().find("\"DejaVu Sans\""), std::string::npos) << latin->Taken();
    EXPECT_NE(latin->Taken().find("DejaVuSans.ttf"), std::string::npos) << latin->Taken();
}

}  // namespace
