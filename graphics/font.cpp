// graphics/font.cpp
// Creating, releasing and restoring fonts, their glyph sheets, the font table and the
// number strips. Drawing and measuring are in font_draw.cpp.
#include "graphics/font.h"

#include <algorithm>
#include <cstring>

#include "graphics/fill.h"
#include "graphics/library_core.h"
#include "graphics/palette.h"
#include "shell/main_window_handle.h"
#include "shell/report_log.h"
#include "shell/text_util.h"

namespace {

// The full-width characters every full-width sheet starts with, in this order (512
// bytes, 16 characters a line).
constexpr char kPresetFullWidth[] =
    "\x82\x4F\x82\x50\x82\x51\x82\x52\x82\x53\x82\x54\x82\x55\x82\x56\x82\x57\x82\x58\x81\x5B\x81\x60\x81\x41"
    "\x81\x42\x81\x44\x81\x49"  // ０１２３４５６７８９ー～、。．！
    "\x81\x48\x81\x75\x81\x76\x81\x69\x81\x6A\x81\x45\x81\x63\x81\xA6\x81\xA8\x81\xAA\x81\xAB\x81\xA9\x81\x7B"
    "\x81\x7C\x81\x81\x81\x9B"  // ？「」（）・…※→↑↓←＋－＝○
    "\x81\x9C\x81\x7E\x82\x60\x82\x61\x82\x62\x82\x63\x82\x64\x82\x65\x82\x66\x82\x67\x82\x68\x82\x69\x82\x6A"
    "\x82\x6B\x82\x6C\x82\x6D"  // ●×ＡＢＣＤＥＦＧＨＩＪＫＬＭＮ
    "\x82\x6E\x82\x6F\x82\x70\x82\x71\x82\x72\x82\x73\x82\x74\x82\x75\x82\x76\x82\x77\x82\x78\x82\x79\x82\x81"
    "\x82\x82\x82\x83\x82\x84"  // ＯＰＱＲＳＴＵＶＷＸＹＺａｂｃｄ
    "\x82\x85\x82\x86\x82\x87\x82\x88\x82\x89\x82\x8A\x82\x8B\x82\x8C\x82\x8D\x82\x8E\x82\x8F\x82\x90\x82\x91"
    "\x82\x92\x82\x93\x82\x94"  // ｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔ
    "\x82\x95\x82\x96\x82\x97\x82\x98\x82\x99\x82\x9A\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8\x82\xA9\x82\xAB"
    "\x82\xAD\x82\xAF\x82\xB1"  // ｕｖｗｘｙｚあいうえおかきくけこ
    "\x82\xB3\x82\xB5\x82\xB7\x82\xB9\x82\xBB\x82\xBD\x82\xBF\x82\xC2\x82\xC4\x82\xC6\x82\xC8\x82\xC9\x82\xCA"
    "\x82\xCB\x82\xCC\x82\xCD"  // さしすせそたちつてとなにぬねのは
    "\x82\xD0\x82\xD3\x82\xD6\x82\xD9\x82\xDC\x82\xDD\x82\xDE\x82\xDF\x82\xE0\x82\xE2\x82\xE4\x82\xE6\x82\xE7"
    "\x82\xE8\x82\xE9\x82\xEA"  // ひふへほまみむめもやゆよらりるれ
    "\x82\xEB\x82\xED\x82\xF0\x82\xF1\x82\xAA\x82\xAC\x82\xAE\x82\xB0\x82\xB2\x82\xB4\x82\xB6\x82\xB8\x82\xBA"
    "\x82\xBC\x82\xBE\x82\xC0"  // ろわをんがぎぐげござじずぜぞだぢ
    "\x82\xC3\x82\xC5\x82\xC7\x82\xCE\x82\xD1\x82\xD4\x82\xD7\x82\xDA\x82\xCF\x82\xD2\x82\xD5\x82\xD8\x82\xDB"
    "\x82\x9F\x82\xA1\x82\xA3"  // づでどばびぶべぼぱぴぷぺぽぁぃぅ
    "\x82\xA5\x82\xA7\x82\xC1\x82\xE1\x82\xE3\x82\xE5\x83\x41\x83\x43\x83\x45\x83\x47\x83\x49\x83\x4A\x83\x4C"
    "\x83\x4E\x83\x50\x83\x52"  // ぇぉっゃゅょアイウエオカキクケコ
    "\x83\x54\x83\x56\x83\x58\x83\x5A\x83\x5C\x83\x5E\x83\x60\x83\x63\x83\x65\x83\x67\x83\x69\x83\x6A\x83\x6B"
    "\x83\x6C\x83\x6D\x83\x6E"  // サシスセソタチツテトナニヌネノハ
    "\x83\x71\x83\x74\x83\x77\x83\x7A\x83\x7D\x83\x7E\x83\x80\x83\x81\x83\x82\x83\x84\x83\x86\x83\x88\x83\x89"
    "\x83\x8A\x83\x8B\x83\x8C"  // ヒフヘホマミムメモヤユヨラリルレ
    "\x83\x8D\x83\x8F\x83\x92\x83\x93\x83\x4B\x83\x4D\x83\x4F\x83\x51\x83\x53\x83\x55\x83\x57\x83\x59\x83\x5B"
    "\x83\x5D\x83\x5F\x83\x61"  // ロワヲンガギグゲゴザジズゼゾダヂ
    "\x83\x64\x83\x66\x83\x68\x83\x6F\x83\x72\x83\x75\x83\x78\x83\x7B\x83\x94\x83\x70\x83\x73\x83\x76\x83\x79"
    "\x83\x7C\x83\x40\x83\x42"  // ヅデドバビブベボヴパピプペポァィ
    "\x83\x44\x83\x46\x83\x48\x83\x62\x83\x83\x83\x85\x83\x87\x81\xA0\x81\xA1\x81\x99\x81\x9A\x81\x93\x81\x95"
    "\x81\x83\x81\x84\x81\x46";  // ゥェォッャュョ□■☆★％＆＜＞：
// 256 characters of two bytes and the terminator. RenderFullSheet reads the string in pairs, so a
// lost or extra byte would shift every character after it.
static_assert(sizeof(kPresetFullWidth) == 513);

// The text colour of a palette entry as the back end's renderer takes it: an opaque
// ARGB value under Direct3D, a GDI colour under DirectDraw, whose 16-bit palette holds
// the surface format's channel values.
DWORD TextColourOf(int index) {
    // The index is clamped, so a number outside the palette takes its first or last entry.
    const PALETTEENTRY& e = g_Palette[std::clamp(index, 0, 255)];
    if (IsDirect3D()) return 0xFF000000u | e.peRed << 16 | e.peGreen << 8 | e.peBlue;
    if (g_nBpp != 16) return RGB(e.peRed, e.peGreen, e.peBlue);
    // With a maximum of 31, a channel of 16 becomes 16 * 255 / 31 = 131 and 31 becomes 255. A
    // maximum of 0 passes the value on and avoids the division.
    auto widen = [](int value, int maximum) {
        return static_cast<BYTE>(maximum > 0 ? value * 255 / maximum : value);
    };
    const int* f = g_PixelFormat[1];
    return RGB(widen(e.peRed, f[4]), widen(e.peGreen, f[5]), widen(e.peBlue, f[6]));
}

// The D3DX face name holds 31 bytes: a longer name is cut before a character that
// would not fit whole.
void CopyFaceName(char (&dst)[LF_FACESIZE], const char* face) {
    // Clearing the whole buffer supplies the terminator, since the loop below fills at most 31 of
    // its bytes.
    std::memset(dst, 0, sizeof dst);
    int n = 0;
    for (const char* p = face ? face : ""; *p;) {
        const int step = IsMbsDoubleByte(p) ? 2 : 1;
        // After 30 bytes a single-byte character still fits, but a double-byte one would need 32
        // and ends the copy.
        if (n + step > LF_FACESIZE - 1) break;
        std::memcpy(dst + n, p, step);
        n += step;
        p += step;
    }
}

// Brings back a surface the device lost; true when it was lost and needs its picture.
bool RestoreLost(DDSURFACEDATA* sd) {
    if (!DDSurfaceUsable(sd)) return false;
    IDirectDrawSurface7* surface = sd->lpDDS->lpDDSurface;
    // The flag counts as well as the surface's own state: DDRestoreLostSurface, for one, sets
    // bLost after it has already restored the memory, and the picture is still missing then.
    if (surface->IsLost() != DDERR_SURFACELOST && !sd->bLost) return false;
    surface->Restore();
    sd->bLost = 0;
    return true;
}

// An index outside the table, such as -1, or a missing table gives nullptr, which CreateFontTable
// passes on as a font without a box or icons.
DDSURFACEDATA* TableSurface(int index) {
    if (!g_lpSurfaceTable || index < 0 || index >= g_nSurfaceTableCount) return nullptr;
    return &g_lpSurfaceTable[index];
}

}  // namespace

// Answers 0 only with everything released again, and 1 once the font can draw, even when it has no
// glyph sheets. The device or DirectDraw object and the back buffer must exist first, since the
// renderer and the work surface depend on them.
int Font::Create(const char* face, int charWidth, int charHeight, int pitch, int lineHeight, int colorIndex,
                 DDSURFACEDATA* box, int boxThickness, int boxColor, DDSURFACEDATA* iconStrip,
                 int fontCache) {
    // A font made again starts from nothing, so no renderer or sheet of the old one leaks.
    Release();
    if (!IsDirect3D() && !lpDDCon) return 0;
    m_lpszFace = face ? face : "";
    m_nCharWidth = charWidth;
    m_nCharHeight = charHeight;
    m_nPitch = pitch;
    m_nLineHeight = lineHeight;
    m_nColorIndex = colorIndex;
    // The palette entry becomes a colour here, so the palette has to be filled before the fonts
    // are made.
    m_dwColor = TextColourOf(colorIndex);
    m_lpBoxSD = box;
    m_nBoxThickness = boxThickness;
    m_nBoxColor = boxColor;
    m_lpIconSD = iconStrip;
    m_bIcon = iconStrip != nullptr;

    if (IsDirect3D()) {
        D3DXFONT_DESC desc;
        desc.Height = charHeight;
        desc.Weight = FW_NORMAL;
        desc.CharSet = SHIFTJIS_CHARSET;
        CopyFaceName(desc.FaceName, face);
        // The sprite is tried only after the font succeeded. If the sprite fails, Release frees
        // the font already made.
        if (FAILED(D3DXCreateFontIndirect(lpDevice, &desc, &m_lpD3DXFont)) ||
            FAILED(D3DXCreateSprite(lpDevice, &m_lpSprite))) {
            ReportLogEc("D3DXCreateFont Err %s", m_lpszFace.c_str());
            Release();
            return 0;
        }
    } else {
        m_hFont = CreateFontA(charHeight, charWidth, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                              DEFAULT_PITCH | FF_DONTCARE, face);
        if (!m_hFont) {
            ReportLogEc("CreateFont Err %s", m_lpszFace.c_str());
            Release();
            return 0;
        }
    }
    // The work surface takes the size of the back buffer, whose dimensions must be set by now.
    if (!DDCreateSurface(&m_WorkSD, BackBuffer.nWidth, BackBuffer.nHeight, TRUE)) {
        EcLog("DDCreateSurface Font::Work");
        PostCloseToMainWindow();
        Release();
        return 0;
    }
    std::strcpy(m_WorkSD.szName, "Font::Work");

    int& counter = IsDirect3D() ? lpDTCon->nNextFontID : lpDDCon->nNextFontID;
    // Only a font that has its renderer and work surface takes a number and joins the list. A
    // failure further down goes through Release, which takes it off the list again.
    m_nID = counter++;
    g_FontList.push_back(this);

    m_nFontCache = fontCache;
    if (fontCache == 0) return 1;
    // Both values are divisors below. Without them the font still counts as made and just goes
    // without sheets.
    if (pitch == 0 || lineHeight == 0) {
        EcLog(
            "\x81\xA6\x83t\x83H\x83\x93\x83g\x83N\x83\x89\x83X\x82\xC5\x95\xB6\x8E\x9A\x8A\xD4\x82\xAA\x96"
            "\xA2"
            "\x90\xDD\x92\xE8\x81I");  // ※フォントクラスで文字間が未設定！
        return 1;
    }
    int columns, rows;
    if (IsDirect3D()) {
        // The full-width sheet stays within 1024 pixels a side: pitch 24 would allow 42 columns
        // and is held to 32, line height 40 gives 25 rows, so 800 characters fit. Under DirectDraw
        // the back buffer's size sets the limit instead.
        columns = std::min(1024 / pitch, 32);
        rows = std::min(1024 / lineHeight, 32);
    } else {
        columns = std::min(BackBuffer.nWidth / pitch, 32);
        rows = std::min(BackBuffer.nHeight / lineHeight, 30);
    }
    // 16 by 16 cells give each of the 256 byte codes its own place, as DrawCode works it out.
    m_lpFastFont_Half = std::make_unique<cFastFont>(0, pitch, lineHeight, 16, 16);
    if (!m_lpFastFont_Half->Usable()) {
        EcLog("m_lpFastFont_Half Err");
        PostCloseToMainWindow();
        Release();
        return 0;
    }
    m_lpFastFont_FullAdd = std::make_unique<cFastFont>(1, pitch, lineHeight, columns, rows);
    if (!m_lpFastFont_FullAdd->Usable()) {
        EcLog("m_lpFastFont_FullAdd Err");
        PostCloseToMainWindow();
        Release();
        return 0;
    }
    // The sheets are filled last, because rendering them uses the finished font. FALSE makes the
    // full-width sheet register its preset characters.
    RenderHalfSheet(FALSE);
    RenderFullSheet(FALSE);
    return 1;
}

// Create calls this first and on each of its failures, so it must cope with a font that is half
// made or already released. Clearing the pointers keeps a second call from freeing anything twice.
void Font::Release() {
    if (m_lpD3DXFont) m_lpD3DXFont->Release();
    if (m_lpSprite) m_lpSprite->Release();
    if (m_hFont) DeleteObject(m_hFont);
    m_lpD3DXFont = nullptr;
    m_lpSprite = nullptr;
    m_hFont = nullptr;
    // Destroying the sheet objects also releases their surfaces.
    m_lpFastFont_Half.reset();
    m_lpFastFont_FullAdd.reset();
    DDReleaseSurface(&m_WorkSD);
    // A released (or destroyed) font must not stay where the device restore finds it.
    g_FontList.remove(this);
}

// The flag makes no difference here: the text is built from the codes alone, so a first rendering
// and a restore are the same.
void Font::RenderHalfSheet(BOOL) {
    if (!m_lpFastFont_Half) return;
    // Line 0 stays empty; line r holds the codes 16r to 16r + 15, so code c lands in
    // cell (c mod 16, c / 16).
    std::string text = "\n";
    for (int r = 1; r < 16; ++r) {
        for (int k = 0; k < 16; ++k) text += static_cast<char>(16 * r + k);
        text += '\n';
    }
    DDSURFACEDATA* sheet = &m_lpFastFont_Half->m_SheetSD;
    // The old contents are cleared first, so nothing of them shows between the new glyphs.
    DDFillRect(sheet, 0, 0, sheet->nWidth, sheet->nHeight, 0);
    DrawPlain(sheet, text);
}

// On a restore the list already holds the preset and any character added later. They are drawn
// again in list order, so the cell positions stored in the glyphs stay right.
void Font::RenderFullSheet(BOOL bRestore) {
    cFastFont* sheet = m_lpFastFont_FullAdd.get();
    if (!sheet) return;
    if (!bRestore)
        for (size_t i = 0; i + 1 < sizeof kPresetFullWidth && sheet->Add(kPresetFullWidth + i); i += 2) {
        }
    std::string text;
    int n = 0;
    for (const FASTFONTGLYPH& glyph : sheet->m_GlyphList) {
        if (n == sheet->m_nCapacity) break;
        text.append(glyph.szChar, 2);
        if (++n % sheet->m_nColumns == 0) text += '\n';
    }
    DDFillRect(&sheet->m_SheetSD, 0, 0, sheet->m_SheetSD.nWidth, sheet->m_SheetSD.nHeight, 0);
    DrawPlain(&sheet->m_SheetSD, text);
}

// Called after the surfaces have their memory back, because it draws into them. Sheets that kept
// their pictures are left alone.
void Font::Restore() {
    if (IsDirect3D()) {
        // bLost was set when the texture was made again empty; it is cleared once the glyphs are
        // back, so the next restore does not render them for nothing.
        if (m_lpFastFont_Half && m_lpFastFont_Half->m_SheetSD.bLost) {
            RenderHalfSheet(TRUE);
            m_lpFastFont_Half->m_SheetSD.bLost = 0;
        }
        if (m_lpFastFont_FullAdd && m_lpFastFont_FullAdd->m_SheetSD.bLost) {
            RenderFullSheet(TRUE);
            m_lpFastFont_FullAdd->m_SheetSD.bLost = 0;
        }
        return;
    }
    if (!lpDDCon) return;
    // Only the memory of the work surface comes back; its former contents are not drawn again
    // here.
    RestoreLost(&m_WorkSD);
    if (m_lpFastFont_Half && RestoreLost(&m_lpFastFont_Half->m_SheetSD)) RenderHalfSheet(TRUE);
    if (m_lpFastFont_FullAdd && RestoreLost(&m_lpFastFont_FullAdd->m_SheetSD)) RenderFullSheet(TRUE);
}

// A font that fails does not stop the others: all entries are tried, and the result is 0 if even
// one failed. The surface table must be loaded before, as box and icon indexes are turned into
// pointers now.
int CreateFontTable(Font* fonts, const FONTDATA* entries, int count) {
    if (!fonts || !entries) return 0;
    int result = 1;
    for (int i = 0; i < count; ++i) {
        const FONTDATA& e = entries[i];
        if (!fonts[i].Create(e.szFace, e.nCharWidth, e.nCharHeight, e.nPitch, e.nLineHeight, e.nColorIndex,
                             TableSurface(e.nBoxSurface), e.nBoxThickness, e.nBoxColor,
                             TableSurface(e.nIconSurface), e.nFontCache))
            result = 0;
    }
    return result;
}

// Strip i is drawn with font i, so the fonts must have been created already. The first surface
// that fails ends the work, and the strips made before it stay with the caller.
int CreateNumberFonts(DDSURFACEDATA* surfaces, const DDLOADDATA* loads, int count, Font* fonts,
                      const FONTDATA* entries) {
    if (!surfaces || !loads || !fonts || !entries) return 0;
    for (int i = 0; i < count; ++i) {
        // One pitch for each of the ten digits: a pitch of 12 gives a strip 120 pixels wide.
        if (!DDCreateSurface(&surfaces[i], entries[i].nPitch * 10, entries[i].nLineHeight, loads[i].bColorKey,
                             loads[i].bSystemMemory, loads[i].nMemoryType, loads[i].bShareBase)) {
            ReportLogEc("DDCreateSurface NumberFont %d", i);
            return 0;
        }
        RenderNumberSheet(&surfaces[i], &fonts[i]);
    }
    return 1;
}

// Draws the whole strip from nothing, so it serves both for a new surface and for one whose
// picture DDRestoreNumberSheets has to bring back.
void RenderNumberSheet(DDSURFACEDATA* sd, Font* font) {
    if (!sd || !font) return;
    DDFillRect(sd, 0, 0, sd->nWidth, sd->nHeight, 0);
    font->DrawText(sd, 0, 0, "0123456789");
}

// Counts bytes up to the first newline or the end: "ab\ncd" gives 2, and a double-byte character
// counts as two. The search cannot stop inside a Shift-JIS character, whose second byte is at
// least 0x40.
int LineLength(const char* text) {
    if (!text) return 0;
    const char* end = std::strchr(text, '\n');
    return end ? static_cast<int>(end - text) : static_cast<int>(std::strlen(text));
}
