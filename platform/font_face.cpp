// platform/font_face.cpp
#include "platform/font_face.h"

#include <fontconfig/fontconfig.h>
#include <freetype/freetype.h>
#include <freetype/tttables.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

#include "platform/text_encoding.h"

namespace {

// The family the set-up installs for Japanese text; any font that has the Japanese
// characters below comes next, and any font at all last.
constexpr const char* kFallbackFamily = "IPAGothic";

// The Japanese characters no text of the game does without: the kana, the punctuation
// of its sentences and the kanji of the start's own boxes and questions. A font that
// lacks one of them draws those texts with empty boxes.
constexpr uint32_t kJapaneseRanges[][2] = {
    {0x3001, 0x3002}, {0x300C, 0x300D}, {0x3041, 0x3093}, {0x30A1, 0x30F6}, {0x30FC, 0x30FC},
    {0xFF01, 0xFF01}, {0xFF1F, 0xFF1F}, {0x5316, 0x5316}, {0x521D, 0x521D}, {0x4FDD, 0x4FDD},
    {0x56DE, 0x56DE}, {0x5931, 0x5931}, {0x5B58, 0x5B58}, {0x5B9A, 0x5B9A}, {0x6557, 0x6557},
    {0x671F, 0x671F}, {0x6B21, 0x6B21}, {0x753B, 0x753B}, {0x793A, 0x793A}, {0x8868, 0x8868},
    {0x8A2D, 0x8A2D}, {0x8AAD, 0x8AAD}, {0x8FBC, 0x8FBC}, {0x9762, 0x9762},
};

// Whether every one of those characters is in the font (have(code point)).
template <typename Have>
bool HasJapaneseChars(const Have& have) {
    for (const auto& range : kJapaneseRanges)
        for (uint32_t c = range[0]; c <= range[1]; ++c)
            if (!have(c)) return false;
    return true;
}

// FreeType's library and faces are used from several threads (the game, the display
// loops, the window thread's restore): every FreeType call runs under this lock. The
// library and the lock live for the whole process on purpose, so fonts released by
// global destructors at exit still find them.
std::mutex& FreeTypeLock() {
    static auto* s_Lock = new std::mutex;
    return *s_Lock;
}

FT_Library Library() {
    static FT_Library s_Library = [] {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
        return library;
    }();
    return s_Library;
}

struct cFontFile {
    std::string strPath;
    int nIndex = 0;
    std::string strFamily;  // its first family name, for messages
};

// fontconfig is only asked while fonts are made (under the FreeType lock), so its
// configuration can go at exit.
struct cFontConfig {
    FcConfig* pConfig = FcInitLoadConfigAndFonts();
    ~cFontConfig() {
        if (pConfig) FcConfigDestroy(pConfig);
    }
    // The configuration of the file (null: the usual one) in place of the one there.
    void Load(const char* path) {
        FcConfig* config = nullptr;
        if (!path) {
            config = FcInitLoadConfigAndFonts();
        } else if ((config = FcConfigCreate()) != nullptr &&
                   (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path), FcTrue) ||
                    !FcConfigBuildFonts(config))) {
            FcConfigDestroy(config);
            config = nullptr;
        }
        if (pConfig) FcConfigDestroy(pConfig);
        pConfig = config;
    }
};

cFontConfig& FontConfig() {
    static cFontConfig s_FontConfig;
    return s_FontConfig;
}

// The best match of fontconfig for a pattern; with bExact only a font one of whose
// family names is the one asked for, with bJapanese only a font that has the Japanese
// characters (fontconfig always answers something). Asking for those characters ranks
// the fonts by the ones they lack before any family the configuration prefers, which
// may be a Latin font even for the "ja" language.
bool MatchFont(const char* family, const char* lang, bool bExact, bool bJapanese, cFontFile& out) {
    FcConfig* config = FontConfig().pConfig;
    if (!config) return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcCharSet* japanese = nullptr;
    if (bJapanese && (japanese = FcCharSetCreate()) != nullptr) {
        HasJapaneseChars([&](uint32_t c) { return FcCharSetAddChar(japanese, c) == FcTrue; });
        FcPatternAddCharSet(pattern, FC_CHARSET, japanese);
    }
    if (family) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    if (lang) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) {
        if (japanese) FcCharSetDestroy(japanese);
        return false;
    }
    bool found = !bExact;
    FcChar8* name = nullptr;
    for (int i = 0; bExact && !found && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        found = FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family)) == 0;
    if (bJapanese) {
        FcCharSet* chars = nullptr;
        found = found && japanese && FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch &&
                FcCharSetIsSubset(japanese, chars);
    }
    FcChar8* file = nullptr;
    int index = 0;
    if (found && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        out.strPath = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.nIndex = index;
        if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
            out.strFamily = reinterpret_cast<const char*>(name);
    } else {
        found = false;
    }
    FcPatternDestroy(match);
    if (japanese) FcCharSetDestroy(japanese);
    return found;
}

// The fonts for characters the face lacks, best first: the Japanese family, any font
// that has the Japanese characters, any font at all. Each that cannot be opened gives
// way to the next.
std::vector<cFontFile> FallbackFonts() {
    std::vector<cFontFile> fonts;
    const auto add = [&](const char* family, const char* lang, bool bExact, bool bJapanese) {
        cFontFile file;
        if (!MatchFont(family, lang, bExact, bJapanese, file)) return;
        for (const cFontFile& f : fonts)
            if (f.strPath == file.strPath && f.nIndex == file.nIndex) return;
        fonts.push_back(file);
    };
    add(kFallbackFamily, nullptr, true, false);
    add(nullptr, "ja", false, true);
    add(nullptr, nullptr, false, false);
    return fonts;
}

// Whether the file has a font file's extension (fontconfig's folders also hold its
// indexes and notes).
bool IsFontFileName(const std::filesystem::path& path) {
    std::string name = path.filename().string();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* ending : {".gz", ".bz2"})
        if (name.size() > std::strlen(ending) && name.ends_with(ending))
            name.resize(name.size() - std::strlen(ending));
    for (const char* ending :
         {".ttf", ".ttc", ".otf", ".otc", ".pfa", ".pfb", ".pcf", ".bdf", ".woff", ".woff2", ".dfont"})
        if (name.ends_with(ending)) return true;
    return false;
}

// The code point of a double-byte character, converted once and kept; 0 when CP932
// has none.
uint32_t PairCodePoint(unsigned char lead, unsigned char trail) {
    static auto* s_Table = new std::vector<int32_t>(65536, -1);
    static auto* s_Lock = new std::mutex;
    std::lock_guard<std::mutex> lock(*s_Lock);
    int32_t& slot = (*s_Table)[lead << 8 | trail];
    if (slot >= 0) return static_cast<uint32_t>(slot);
    const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    const std::string utf8 = Cp932ToUtf8(std::string_view(pair, 2));
    uint32_t cp = 0;
    const auto* u = reinterpret_cast<const unsigned char*>(utf8.data());
    if (utf8.size() == 2 && (u[0] & 0xE0) == 0xC0)
        cp = (u[0] & 0x1F) << 6 | (u[1] & 0x3F);
    else if (utf8.size() == 3 && (u[0] & 0xF0) == 0xE0)
        cp = (u[0] & 0x0F) << 12 | (u[1] & 0x3F) << 6 | (u[2] & 0x3F);
    else if (utf8.size() == 1 && u[0] != '?')
        cp = u[0];
    slot = static_cast<int32_t>(cp);
    return cp;
}

}  // namespace

std::vector<cSjisChar> SplitSjisText(const char* text, int count) {
    std::vector<cSjisChar> chars;
    if (!text) return chars;
    for (int i = 0; i < count && text[i]; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (IsSjisLeadByte(b) && i + 1 < count && IsSjisTrailByte(static_cast<unsigned char>(text[i + 1]))) {
            const uint32_t cp = PairCodePoint(b, static_cast<unsigned char>(text[i + 1]));
            chars.push_back({cp, 2, cp == 0});
            ++i;
        } else if (b < 0x20 || b == 0x7F) {
            chars.push_back({0, 1, false});
        } else if (b < 0x80) {
            chars.push_back({b, 1, false});
        } else if (b >= 0xA1 && b <= 0xDF) {  // half-width katakana
            chars.push_back({0xFF61u + (b - 0xA1), 1, false});
        } else {
            chars.push_back({0, 1, true});
        }
    }
    return chars;
}

struct cFontFace::cFace {
    FT_Face Face = nullptr;
    int nAscent = 0;
    int nCellHeight = 0;
    cFontFile File;
    ~cFace() {
        if (Face) FT_Done_Face(Face);
    }
};

namespace {

// Opens a face so that its cell (the Windows ascent and descent) is nCellHeight dots.
std::unique_ptr<cFontFace::cFace> OpenFace(const cFontFile& file, int nCellHeight, int nCharWidth) {
    auto face = std::make_unique<cFontFace::cFace>();
    if (!Library() || FT_New_Face(Library(), file.strPath.c_str(), file.nIndex, &face->Face) != 0) {
        face->Face = nullptr;
        return nullptr;
    }
    FT_Face f = face->Face;
    const int64_t upem = f->units_per_EM > 0 ? f->units_per_EM : 1000;
    int64_t ascent = f->ascender, descent = -f->descender;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0)
        ascent = os2->usWinAscent, descent = os2->usWinDescent;
    if (ascent + descent <= 0) ascent = upem, descent = 0;
    // Sizes in 26.6 fixed point at 72 dots an inch, so one point is one dot.
    int64_t em = 0;
    if (nCellHeight > 0)
        em = (int64_t{nCellHeight} * 64 * upem + (ascent + descent) / 2) / (ascent + descent);
    else
        em = int64_t{nCellHeight == 0 ? 16 : -nCellHeight} * 64;
    int64_t width = em;
    if (nCharWidth > 0) {
        const int64_t average = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
        width = (int64_t{nCharWidth} * 64 * upem + average / 2) / average;
    }
    if (em <= 0 || FT_Set_Char_Size(f, width, em, 72, 72) != 0) return nullptr;
    face->nAscent = static_cast<int>((ascent * em / upem + 32) >> 6);
    face->nCellHeight =
        nCellHeight > 0 ? nCellHeight : static_cast<int>(((ascent + descent) * em / upem + 32) >> 6);
    face->File = file;
    return face;
}

}  // namespace

std::shared_ptr<cFontFace> cFontFace::Open(const char* sjisFace, int nCellHeight, int nCharWidth) {
    // Made and, when nothing opens, destroyed outside the lock: the destructor takes it.
    std::shared_ptr<cFontFace> font(new cFontFace);
    {
        std::lock_guard<std::mutex> lock(FreeTypeLock());
        const std::string family = Cp932ToUtf8(sjisFace ? sjisFace : "");
        cFontFile primary;
        if (!family.empty() && MatchFont(family.c_str(), nullptr, true, false, primary))
            font->m_pPrimary = OpenFace(primary, nCellHeight, nCharWidth);
        for (const cFontFile& fallback : FallbackFonts()) {
            if (font->m_pPrimary && fallback.strPath == primary.strPath) break;
            if (auto face = OpenFace(fallback, nCellHeight, nCharWidth)) {
                (font->m_pPrimary ? font->m_pFallback : font->m_pPrimary) = std::move(face);
                break;
            }
        }
        if (font->m_pPrimary) {
            font->m_nCellHeight = font->m_pPrimary->nCellHeight;
            font->m_nAscent = font->m_pPrimary->nAscent;
        }
    }
    if (!font->m_pPrimary) return nullptr;
    return font;
}

std::string cFontFace::LookedFor(const char* sjisFace) {
    std::string text;
    const std::string family = Cp932ToUtf8(sjisFace ? sjisFace : "");
    if (!family.empty()) text = "the font \"" + family + "\", then ";
    text += std::string("the font \"") + kFallbackFamily +
            "\", any font with the Japanese characters the game needs and any font at all";
    const char* file = std::getenv("FONTCONFIG_FILE");
    text += file && *file ? std::string(" among the fonts of the configuration \"") + file + "\""
                          : std::string(" among the fonts of the system's configuration");
    return text;
}

std::vector<std::string> cFontFace::UnopenedFontFiles() {
    std::vector<std::string> files;
    std::lock_guard<std::mutex> lock(FreeTypeLock());
    FcConfig* config = FontConfig().pConfig;
    FcStrList* dirs = config ? FcConfigGetFontDirs(config) : nullptr;
    if (!dirs) return files;
    while (const FcChar8* dir = FcStrListNext(dirs)) {
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator(reinterpret_cast<const char*>(dir), error)) {
            std::error_code kind;
            if (!entry.is_regular_file(kind) || !IsFontFileName(entry.path())) continue;
            FT_Face face = nullptr;
            if (Library() && FT_New_Face(Library(), entry.path().c_str(), 0, &face) == 0) {
                FT_Done_Face(face);
                continue;
            }
            files.push_back(entry.path().string());
        }
    }
    FcStrListDone(dirs);
    std::sort(files.begin(), files.end());
    return files;
}

bool cFontFace::HasJapanese() {
    std::lock_guard<std::mutex> lock(FreeTypeLock());
    return HasJapaneseChars([&](uint32_t c) {
        return FT_Get_Char_Index(m_pPrimary->Face, c) != 0 ||
               (m_pFallback && FT_Get_Char_Index(m_pFallback->Face, c) != 0);
    });
}

std::string cFontFace::Taken() const {
    const cFontFile& file = m_pPrimary->File;
    return "\"" + (file.strFamily.empty() ? file.strPath : file.strFamily) + "\" (the file \"" +
           file.strPath + "\")";
}

void ReloadFontConfigForTests(const char* path) {
    std::lock_guard<std::mutex> lock(FreeTypeLock());
    FontConfig().Load(path);
}

cFontFace::~cFontFace() {
    std::lock_guard<std::mutex> lock(FreeTypeLock());
    m_pPrimary.reset();
    m_pFallback.reset();
}

const cFontFace::cGlyph& cFontFace::GlyphOf(const cSjisChar& c) {
    static const cGlyph s_Nothing;
    if (c.nCodePoint == 0 && !c.bMissing) return s_Nothing;
    cFace* face = m_pPrimary.get();
    FT_UInt index = c.bMissing ? 0 : FT_Get_Char_Index(face->Face, c.nCodePoint);
    if (index == 0 && !c.bMissing && m_pFallback) {
        FT_UInt other = FT_Get_Char_Index(m_pFallback->Face, c.nCodePoint);
        if (other != 0) face = m_pFallback.get(), index = other;
    }
    const uint64_t key = (face == m_pPrimary.get() ? 0 : uint64_t{1} << 32) | index;
    auto found = m_Glyphs.find(key);
    if (found != m_Glyphs.end()) return found->second;
    cGlyph& glyph = m_Glyphs[key];
    FT_GlyphSlot slot = face->Face->glyph;
    if (FT_Load_Glyph(face->Face, index, FT_LOAD_TARGET_MONO) != 0) return glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
        return glyph;
    glyph.nAdvance = static_cast<int>((slot->advance.x + 32) >> 6);
    // A glyph of the fallback face sits on the primary's baseline.
    glyph.nLeft = slot->bitmap_left;
    glyph.nTop = slot->bitmap_top + (face == m_pPrimary.get() ? 0 : m_nAscent - face->nAscent);
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.nWidth = static_cast<int>(bitmap.width);
    glyph.nRows = static_cast<int>(bitmap.rows);
    glyph.Bits.assign(static_cast<size_t>(glyph.nWidth) * glyph.nRows, 0);
    for (int y = 0; y < glyph.nRows; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < glyph.nWidth; ++x) {
            bool on = false;
            switch (bitmap.pixel_mode) {
                case FT_PIXEL_MODE_MONO:
                    on = (row[x >> 3] >> (7 - (x & 7))) & 1;
                    break;
                case FT_PIXEL_MODE_GRAY:
                    on = row[x] >= 128;
                    break;
                case FT_PIXEL_MODE_BGRA:
                    on = row[4 * x + 3] >= 128;
                    break;
                default:
                    break;
            }
            glyph.Bits[static_cast<size_t>(y) * glyph.nWidth + x] = on;
        }
    }
    return glyph;
}

int cFontFace::MeasureText(const char* text, int count) {
    std::lock_guard<std::mutex> lock(FreeTypeLock());
    int width = 0;
    for (const cSjisChar& c : SplitSjisText(text, count)) width += GlyphOf(c).nAdvance;
    return width;
}

void cFontFace::DrawText(const char* text, int count, int x, int y,
                         const std::function<void(int, int)>& plot) {
    std::lock_guard<std::mutex> lock(FreeTypeLock());
    int pen = x;
    const int baseline = y + m_nAscent;
    for (const cSjisChar& c : SplitSjisText(text, count)) {
        const cGlyph& glyph = GlyphOf(c);
        for (int j = 0; j < glyph.nRows; ++j)
            for (int i = 0; i < glyph.nWidth; ++i)
                if (glyph.Bits[static_cast<size_t>(j) * glyph.nWidth + i])
                    plot(pen + glyph.nLeft + i, baseline - glyph.nTop + j);
        pen += glyph.nAdvance;
    }
}
