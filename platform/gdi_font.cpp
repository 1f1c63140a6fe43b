// platform/gdi_font.cpp
#include "platform/gdi_font.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <unordered_map>

#include "platform/font_face.h"

// Draws and measures text through fonts and per-context text state, both held in one registry
// under one lock. Selecting a font or setting a colour or mode changes the state filed under the
// context's handle; TextOutA and GetTextExtentPoint32A look that state up, take a shared reference
// to the face and release the lock before using it. That reference keeps a face usable even if its
// font is deleted meanwhile. The bitmap layer's lock is taken inside the registry's when a
// context's target is looked up, so the opposite order must not be introduced.
struct HFONT__ {
    std::shared_ptr<cFontFace> pFace;
};

namespace {

// What a device context holds for text. The contexts belong to the bitmap layer, so
// their text state is kept here by handle; a handle that now names another picture
// (a context deleted and another made at its address) starts afresh.
struct cTextState {
    // The picture the context had when last looked up; null for a memory context. StateOf compares
    // it to notice a reused handle.
    cPixelBuffer* pTarget = nullptr;
    HFONT hFont = nullptr;
    COLORREF crText = RGB(0, 0, 0);
    COLORREF crBack = RGB(255, 255, 255);
    int nBkMode = OPAQUE;
};

// Kept for the whole process on purpose: fonts released by global destructors at exit
// still find them.
struct cRegistry {
    // Guards both Fonts and States; hold it for as long as a reference from StateOf is in use.
    std::mutex Lock;
    std::set<HFONT> Fonts;
    std::unordered_map<HDC, cTextState> States;
};
cRegistry& Registry() {
    static auto* s_Registry = new cRegistry;
    return *s_Registry;
}

// The text state of a context, with the registry locked by the caller. States of
// surface contexts that are gone are dropped now and then.
cTextState& StateOf(HDC hdc) {
    auto& states = Registry().States;
    // Sweeps only when a new handle is about to be added to more than 256 states. Memory contexts
    // have no target to compare, so their states stay.
    if (states.size() > 256 && !states.count(hdc))
        std::erase_if(states, [](const auto& entry) {
            return entry.second.pTarget && SurfaceDCTarget(entry.first) != entry.second.pTarget;
        });
    cTextState& state = states[hdc];
    cPixelBuffer* target = SurfaceDCTarget(hdc);
    // Resets font, colours and mode together, so nothing chosen for the earlier picture carries
    // over.
    if (state.pTarget != target) state = cTextState{target};
    return state;
}

// A font selected into the context and still alive.
std::shared_ptr<cFontFace> SelectedFace(HDC hdc, cTextState& state) {
    auto& fonts = Registry().Fonts;
    if (!state.hFont || !fonts.count(state.hFont)) return nullptr;
    return state.hFont->pFace;
}

// Counts bytes, not characters: "AB", a NUL and "C" with c = 4 give 2. Null text or a count of 0
// or less gives 0.
int TextLength(const char* text, int c) {
    if (!text || c <= 0) return 0;
    const void* end = std::memchr(text, 0, static_cast<size_t>(c));
    return end ? static_cast<int>(static_cast<const char*>(end) - text) : c;
}

}  // namespace

HFONT CreateFontA(int cHeight, int cWidth, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                  DWORD, const char* pszFaceName) {
    // A negative width is passed on as 0. Opening the face happens before the lock is taken, so
    // other text calls are not held up by it.
    std::shared_ptr<cFontFace> face = cFontFace::Open(pszFaceName, cHeight, cWidth > 0 ? cWidth : 0);
    if (!face) return nullptr;
    auto* font = new HFONT__{std::move(face)};
    std::lock_guard<std::mutex> lock(Registry().Lock);
    Registry().Fonts.insert(font);
    return font;
}

BOOL DeleteObject(HFONT font) {
    {
        std::lock_guard<std::mutex> lock(Registry().Lock);
        if (!font || !Registry().Fonts.erase(font)) return FALSE;
        // Clears the font from the contexts that selected it; otherwise a later font made at the
        // same address would seem to be selected there.
        for (auto& entry : Registry().States)
            if (entry.second.hFont == font) entry.second.hFont = nullptr;
    }
    delete font;
    return TRUE;
}

HFONT SelectObject(HDC hdc, HFONT font) {
    std::lock_guard<std::mutex> lock(Registry().Lock);
    if (!hdc || !font || !Registry().Fonts.count(font)) return nullptr;
    cTextState& state = StateOf(hdc);
    HFONT previous = state.hFont;
    state.hFont = font;
    return previous;
}

int SetBkMode(HDC hdc, int mode) {
    std::lock_guard<std::mutex> lock(Registry().Lock);
    // 0 can mean failure because both valid modes are non-zero.
    if (!hdc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    cTextState& state = StateOf(hdc);
    const int previous = state.nBkMode;
    state.nBkMode = mode;
    return previous;
}

namespace {

// Shared by both colour setters, the member pointer choosing the field; 0xFFFFFFFF reports a null
// context.
COLORREF SetColour(HDC hdc, COLORREF cTextState::*field, COLORREF color) {
    std::lock_guard<std::mutex> lock(Registry().Lock);
    if (!hdc) return 0xFFFFFFFFu;
    cTextState& state = StateOf(hdc);
    const COLORREF previous = state.*field;
    state.*field = color;
    return previous;
}

}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    return SetColour(hdc, &cTextState::crText, color);
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    return SetColour(hdc, &cTextState::crBack, color);
}

BOOL TextOutA(HDC hdc, int x, int y, const char* text, int c) {
    if (!hdc || !text || c < 0) return FALSE;
    cTextState state;
    std::shared_ptr<cFontFace> face;
    {
        std::lock_guard<std::mutex> lock(Registry().Lock);
        // Copied, not referenced, since the drawing below runs without the lock.
        state = StateOf(hdc);
        face = SelectedFace(hdc, state);
    }
    cPixelBuffer* target = state.pTarget;
    if (!face || !target || target->Empty()) return FALSE;
    const int length = TextLength(text, c);
    if (state.nBkMode == OPAQUE) {
        // Clips the background to the picture: text 30 wide at x = -5 fills from 0 to 25. Text
        // wholly outside leaves x0 >= x1 or y0 >= y1 and fills nothing. It must precede the
        // glyphs, which it would otherwise cover.
        const int x1 = std::min(x + face->MeasureText(text, length), target->Width());
        const int y1 = std::min(y + face->CellHeight(), target->Height());
        const int x0 = std::max(x, 0), y0 = std::max(y, 0);
        if (x0 < x1 && y0 < y1) target->Fill(x0, y0, x1, y1, SurfaceDCColorToPixel(hdc, state.crBack));
    }
    const uint32_t pixel = SurfaceDCColorToPixel(hdc, state.crText);
    face->DrawText(text, length, x, y, [&](int px, int py) {
        // Glyph pixels outside the picture are dropped one by one; the call still returns TRUE.
        if (target->Contains(px, py)) target->Set(px, py, pixel);
    });
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC hdc, const char* text, int c, SIZE* size) {
    // Null text is allowed with c = 0, measuring as length 0. No target is asked for, so memory
    // contexts work here.
    if (!hdc || !size || (c > 0 && !text) || c < 0) return FALSE;
    std::shared_ptr<cFontFace> face;
    {
        std::lock_guard<std::mutex> lock(Registry().Lock);
        cTextState& state = StateOf(hdc);
        face = SelectedFace(hdc, state);
    }
    if (!face) return FALSE;
    size->cx = face->MeasureText(text, TextLength(text, c));
    size->cy = face->CellHeight();
    return TRUE;
}

// The caller shares ownership, so the face outlives a later DeleteObject of the font.
std::shared_ptr<cFontFace> FontFaceOf(HFONT font) {
    std::lock_guard<std::mutex> lock(Registry().Lock);
    if (!font || !Registry().Fonts.count(font)) return nullptr;
    return font->pFace;
}
