// platform/dialog_drawing.cpp
#include "platform/dialog_drawing.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/dialog_controls.h"
#include "platform/dialog_templates.h"
#include "platform/display.h"
#include "platform/font_face.h"
#include "platform/keyboard_hook.h"
#include "platform/message_queue.h"
#include "platform/text_encoding.h"
#include "platform/window.h"

namespace {

// Paints the running dialogs into a 32-bit picture and turns mouse buttons into actions on their
// controls. ComposeDialogPicture starts from the last displayed frame; DrawRunningDialogs then
// goes through DrawDialog and DrawControl to one painter per control class, which reads the
// control's state by messages and window calls. DialogMouseButton goes the other way, from a point
// to a control of the innermost dialog. Painting and clicking share the helpers for bar parts,
// edit scrolling and row height, so a change to one of these moves both the picture and the places
// that react. The module itself keeps just the font, the picture sink and the pressed button.
constexpr uint32_t kFace = 0xD4D0C8, kLight = 0xFFFFFF, kShadow = 0x808080, kDark = 0x404040;
constexpr uint32_t kCaption = 0x0A246A, kCaptionText = 0xFFFFFF, kText = 0x000000, kGrayText = 0x808080;
constexpr uint32_t kWindowBack = 0xFFFFFF, kHighlight = 0x0A246A, kHighlightText = 0xFFFFFF;
constexpr int kFontHeight = 12;
constexpr int kLinePitch = kFontHeight + 1;  // wrapped static text
constexpr int kBarWidth = 17;                // scroll bars and their arrow boxes
constexpr DWORD kScrollBarVertical = 0x1;
constexpr UINT kWmHScroll = 0x0114, kWmVScroll = 0x0115;
// The same four codes serve both directions: on a horizontal bar, up means left and down means
// right.
constexpr int kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3;

std::mutex s_FontMutex;
std::shared_ptr<cFontFace> s_pFont;
bool s_bFontTried = false;

std::shared_ptr<cFontFace> Font() {
    std::lock_guard<std::mutex> lock(s_FontMutex);
    // The font is opened once, and a failure is remembered too, so a missing font is not looked
    // for at each text. Font then keeps returning null, widths measure 0 and no text is drawn.
    if (!s_bFontTried) {
        s_bFontTried = true;
        s_pFont = cFontFace::Open("IPAPGothic", kFontHeight, 0);
    }
    return s_pFont;
}

// Atomic, so the sink can be set while another thread is about to hand over a picture.
std::atomic<DialogPictureSink> s_pfnSink{nullptr};
HWND s_hPressed = nullptr;  // the control the left button went down on (window thread)

// A picture with clipping.
struct cCanvas {
    // Borrowed, not owned: rows of nWidth dots follow each other without padding. Copies of a
    // canvas paint into the same dots but have a clip of their own, which is why painters copy the
    // canvas before narrowing it.
    uint32_t* pPixels;
    int nWidth, nHeight;
    // Must stay inside the picture, since Dot and Fill check against it and not against nWidth and
    // nHeight. Clip can only shrink it, so a canvas that starts with the full picture keeps this
    // rule.
    RECT rcClip;

    void Dot(int x, int y, uint32_t c) const {
        if (x < rcClip.left || y < rcClip.top || x >= rcClip.right || y >= rcClip.bottom) return;
        pPixels[static_cast<size_t>(y) * static_cast<size_t>(nWidth) + static_cast<size_t>(x)] = c;
    }
    // Right and bottom are exclusive. The rectangle is cut to the clip first, and where the two do
    // not meet nothing is painted.
    void Fill(int l, int t, int r, int b, uint32_t c) const {
        l = std::max<int>(l, rcClip.left);
        t = std::max<int>(t, rcClip.top);
        r = std::min<int>(r, rcClip.right);
        b = std::min<int>(b, rcClip.bottom);
        for (int y = t; y < b; ++y)
            std::fill_n(pPixels + static_cast<size_t>(y) * static_cast<size_t>(nWidth) + l,
                        std::max(0, r - l), c);
    }
    // The bottom and right edges are painted last, so the top-right and bottom-left corner dots
    // take the second colour.
    void Frame(int l, int t, int r, int b, uint32_t topLeft, uint32_t bottomRight) const {
        Fill(l, t, r, t + 1, topLeft);
        Fill(l, t, l + 1, b, topLeft);
        Fill(l, b - 1, r, b, bottomRight);
        Fill(r - 1, t, r, b, bottomRight);
    }
    void Text(const char* text, int count, int x, int y, uint32_t c) const {
        auto font = Font();
        if (!font || count <= 0) return;
        font->DrawText(text, count, x, y, [&](int px, int py) { Dot(px, py, c); });
    }
    // Narrows the clip to the rectangle; returns the clip before.
    RECT Clip(int l, int t, int r, int b) {
        const RECT old = rcClip;
        // Rectangles that do not meet leave a clip with right below left or bottom below top; Dot
        // and Fill then paint nothing.
        rcClip = RECT{std::max<LONG>(l, old.left), std::max<LONG>(t, old.top), std::min<LONG>(r, old.right),
                      std::min<LONG>(b, old.bottom)};
        return old;
    }
};

int TextWidth(const char* text, int count) {
    auto font = Font();
    return font && count > 0 ? font->MeasureText(text, count) : 0;
}

std::string TextOf(HWND h) {
    const int n = GetWindowTextLengthA(h);
    // One byte more than the text, for the terminator that GetWindowTextA writes; it is cut off
    // again below.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    GetWindowTextA(h, text.data(), n + 1);
    text.resize(static_cast<size_t>(n));
    return text;
}

// The byte length of the character at i (a line break "\r\n" is two).
size_t CharBytes(const std::string& s, size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b == '\r' && i + 1 < s.size() && s[i + 1] == '\n') return 2;
    // A lead byte that ends the text counts as one byte, so a walk by CharBytes never passes the
    // end.
    if (IsSjisLeadByte(b) && i + 1 < s.size()) return 2;
    return 1;
}

// One line of wrapped static text: its bytes and its width in dots.
struct cTextLine {
    size_t nStart, nBytes;
    int nWidth;
};

// Static text broken at line breaks, and before a character that would pass the
// width; each line holds whole characters, and at least one.
std::vector<cTextLine> WrapLines(const std::string& text, int width) {
    std::vector<cTextLine> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start, next = start;
        int w = 0;
        while (end < text.size()) {
            if (text[end] == '\n' || text[end] == '\r') break;
            const size_t n = CharBytes(text, end);
            const int cw = TextWidth(text.c_str() + end, static_cast<int>(n));
            // Testing end > start lets the first character through however narrow the width is, so
            // each pass moves on. With characters of 6 dots and a width of 20, three fit (18) and
            // the fourth would make 24, so it starts the next line.
            if (end > start && w + cw > width) break;
            w += cw;
            end += n;
        }
        next = end;
        // "\r\n", a lone "\r" and a lone "\n" each count as one break. Two breaks in a row give an
        // empty line, which keeps its height, while a break at the very end adds no line after it.
        if (next < text.size() && text[next] == '\r') ++next;
        if (next < text.size() && text[next] == '\n') ++next;
        lines.push_back(cTextLine{start, end - start, w});
        if (next == start) break;  // nothing taken: never loop for ever
        start = next;
    }
    return lines;
}

void DrawWrapped(const cCanvas& cv, const std::string& text, int l, int t, int width, uint32_t colour,
                 bool bCentre) {
    int y = t;
    for (const cTextLine& line : WrapLines(text, width)) {
        // Each line is centred by its own width: a line of 40 dots in a width of 100 starts 30
        // dots in.
        const int x = bCentre ? l + (width - line.nWidth) / 2 : l;
        cv.Text(text.c_str() + line.nStart, static_cast<int>(line.nBytes), x, y, colour);
        y += kLinePitch;
    }
}

// The edge is two nested one-dot frames. Raised, it is light above and left and dark below and
// right; pressed, the outer frame is dark all round and the inner one shaded.
void DrawRaisedBox(const cCanvas& cv, const RECT& rc, bool bPressed) {
    cv.Fill(rc.left, rc.top, rc.right, rc.bottom, kFace);
    if (bPressed) {
        cv.Frame(rc.left, rc.top, rc.right, rc.bottom, kDark, kDark);
        cv.Frame(rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1, kShadow, kFace);
    } else {
        cv.Frame(rc.left, rc.top, rc.right, rc.bottom, kLight, kDark);
        cv.Frame(rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1, kFace, kShadow);
    }
}

void DrawSunkenBox(const cCanvas& cv, const RECT& rc, uint32_t back) {
    cv.Fill(rc.left, rc.top, rc.right, rc.bottom, back);
    cv.Frame(rc.left, rc.top, rc.right, rc.bottom, kShadow, kLight);
}

// Dots of the 13 x 13 box whose centre lies within the squared radius r2 of the
// box's centre (in doubled units, so that the centre falls on a dot).
template <typename Paint>
void ForDiscDots(const RECT& box, int r2, Paint paint) {
    for (int j = 0; j < 13; ++j)
        for (int i = 0; i < 13; ++i) {
            // The doubled offsets run from -12 to 12 with dot 6 as the centre, so the squared
            // radius is multiplied by 4 to match. For r2 = 40 the limit is 160: on the outermost
            // column (dx = 12, 144) only dots with dy from -4 to 4 pass. The flag handed to paint
            // is true above and left of the falling diagonal's middle line, which chooses the
            // shade.
            const int dx = 2 * i - 12, dy = 2 * j - 12;
            if (dx * dx + dy * dy <= r2 * 4) paint(box.left + i, box.top + j, dx + dy < 0);
        }
}

void DrawDisc(const cCanvas& cv, const RECT& box, int r2, uint32_t colour) {
    ForDiscDots(box, r2, [&](int x, int y, bool) { cv.Dot(x, y, colour); });
}

// A radio button's round box: two rings shaded as the square one's edges (dark above
// and left, light below and right) round a disc of the back colour.
void DrawSunkenCircle(const cCanvas& cv, const RECT& box, uint32_t back) {
    // Three filled discs, the largest first: each covers the middle of the one before and leaves a
    // ring of it, so the order must stay.
    ForDiscDots(box, 40, [&](int x, int y, bool bUpperLeft) { cv.Dot(x, y, bUpperLeft ? kShadow : kLight); });
    ForDiscDots(box, 27, [&](int x, int y, bool bUpperLeft) { cv.Dot(x, y, bUpperLeft ? kDark : kFace); });
    DrawDisc(cv, box, 18, back);
}

// A scroll bar's parts: the two arrow boxes and the thumb, along its length.
struct cBarParts {
    int nLength = 0;       // of the whole bar
    int nThumbStart = 0;   // from the bar's start
    int nThumbLength = 0;  // 0: no thumb (nothing to scroll)
};

// Works out the thumb from the range and page. Length 134 leaves a track of 100 between the arrow
// boxes; with range 0 to 99, page 10 and position 45, the thumb is 100 * 10 / 100 = 10 long and
// starts at 17 + 90 * 45 / 90 = 62.
cBarParts BarParts(int length, int nMin, int nMax, int page, int pos) {
    cBarParts p;
    p.nLength = length;
    const int track = length - 2 * kBarWidth;
    const int range = nMax - nMin + 1;
    // No thumb when the track is shorter than the smallest thumb of 8 dots, the range is empty or
    // the page shows all of it. Past this line range is at least 1, so the division below is
    // valid.
    if (track < 8 || range <= 0 || (page > 0 && page >= range)) return p;
    const int shown = std::max(1, page);
    // The multiplication is done in 64 bits because track times page can pass the int range for
    // large scroll ranges. Long lists would give a thumb of almost nothing, so it is at least 8
    // dots.
    p.nThumbLength = std::max(8, static_cast<int>(static_cast<int64_t>(track) * shown / range));
    // The number of positions the thumb can take beyond the first. It is 0 for a range of one, and
    // the test on the next line avoids dividing by it.
    const int travel = range - shown;
    const int at = travel > 0 ? static_cast<int>(static_cast<int64_t>(track - p.nThumbLength) *
                                                 std::clamp(pos - nMin, 0, travel) / travel)
                              : 0;
    p.nThumbStart = kBarWidth + at;
    return p;
}

void DrawScrollBar(const cCanvas& cv, const RECT& rc, bool bVertical, const cBarParts& parts) {
    cv.Fill(rc.left, rc.top, rc.right, rc.bottom, 0xE0E0E0);
    // Turns a start and a length along the bar into a rectangle, so the boxes and the thumb are
    // placed alike for both directions.
    auto box = [&](int from, int len) {
        return bVertical ? RECT{rc.left, rc.top + from, rc.right, rc.top + from + len}
                         : RECT{rc.left + from, rc.top, rc.left + from + len, rc.bottom};
    };
    const RECT first = box(0, kBarWidth), last = box(parts.nLength - kBarWidth, kBarWidth);
    DrawRaisedBox(cv, first, false);
    DrawRaisedBox(cv, last, false);
    // The arrows: small triangles pointing outwards.
    for (int k = 0; k < 4; ++k) {
        // Row k has 2k + 1 dots, that is 1, 3, 5 and 7, with the single dot nearest to the bar's
        // outer end.
        for (int d = -k; d <= k; ++d) {
            if (bVertical) {
                const int cx = (rc.left + rc.right) / 2;
                cv.Dot(cx + d, first.top + 6 + k, kText);
                cv.Dot(cx + d, last.bottom - 7 - k, kText);
            } else {
                const int cy = (rc.top + rc.bottom) / 2;
                cv.Dot(first.left + 6 + k, cy + d, kText);
                cv.Dot(last.right - 7 - k, cy + d, kText);
            }
        }
    }
    if (parts.nThumbLength > 0) DrawRaisedBox(cv, box(parts.nThumbStart, parts.nThumbLength), false);
}

bool ListNeedsBar(HWND hList) {
    return SendMessageA(hList, LB_GETCOUNT, 0, 0) > ListBoxVisibleRows(hList);
}

// Uses only the height of rc. The painter and PressList both pass the box height less its two
// border dots, so that a press meets the parts as drawn.
cBarParts ListBarParts(HWND hList, const RECT& rc) {
    const int count = static_cast<int>(SendMessageA(hList, LB_GETCOUNT, 0, 0));
    const int top = static_cast<int>(SendMessageA(hList, LB_GETTOPINDEX, 0, 0));
    return BarParts(static_cast<int>(rc.bottom - rc.top), 0, count - 1, ListBoxVisibleRows(hList), top);
}

cBarParts ControlBarParts(HWND hBar, const RECT& rc, bool bVertical) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // A bar that was never set is treated as range 0 to 0 without a page. That is a single
    // position, so the thumb fills the track.
    if (!GetScrollInfo(hBar, SB_CTL, &si)) si = SCROLLINFO{};
    const int length = static_cast<int>(bVertical ? rc.bottom - rc.top : rc.right - rc.left);
    return BarParts(length, si.nMin, si.nMax, static_cast<int>(si.nPage), si.nPos);
}

// A dotted frame just inside the rectangle, every other dot.
void DrawFocusFrame(const cCanvas& cv, int l, int t, int r, int b, uint32_t colour) {
    for (int x = l; x < r; x += 2) {
        cv.Dot(x, t, colour);
        cv.Dot(x, b - 1, colour);
    }
    for (int y = t; y < b; y += 2) {
        cv.Dot(l, y, colour);
        cv.Dot(r - 1, y, colour);
    }
}

void DrawListBox(const cCanvas& cvIn, HWND hList, const RECT& rc, bool bFocused) {
    cCanvas cv = cvIn;
    DrawSunkenBox(cv, rc, kWindowBack);
    const bool bBar = ListNeedsBar(hList);
    // The first column after the rows: the border is left out, and the scroll bar too when there
    // is one. The highlight and the focus frame end here as well.
    const int right = static_cast<int>(rc.right) - 1 - (bBar ? kBarWidth : 0);
    cv.Clip(rc.left + 1, rc.top + 1, right, rc.bottom - 1);
    const int count = static_cast<int>(SendMessageA(hList, LB_GETCOUNT, 0, 0));
    const int top = static_cast<int>(SendMessageA(hList, LB_GETTOPINDEX, 0, 0));
    const int sel = static_cast<int>(SendMessageA(hList, LB_GETCURSEL, 0, 0));
    // Goes on while a row's first dot is inside the box, so a last row that fits only in part is
    // drawn and cut by the clip.
    for (int row = top, y = rc.top + 1; row < count && y < rc.bottom - 1; ++row, y += kListRowHeight) {
        const int len = static_cast<int>(SendMessageA(hList, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0));
        // LB_GETTEXT copies the terminator too, hence the extra byte. A length of LB_ERR (-1) is
        // raised to 0 here so that the buffer size stays valid.
        std::string text(static_cast<size_t>(std::max(0, len)) + 1, '\0');
        SendMessageA(hList, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
        uint32_t colour = kText;
        if (row == sel) {
            // The selected row stays marked without the focus, in the face colour instead of the
            // highlight, so its text then keeps the normal colour.
            cv.Fill(rc.left + 1, y, right, y + kListRowHeight, bFocused ? kHighlight : kFace);
            colour = bFocused ? kHighlightText : kText;
        }
        cv.Text(text.c_str(), len, rc.left + 3, y, colour);
    }
    // The focus: a dotted frame round the selected row, or round the first row shown
    // while none is selected (an empty list too), so Tab shows where it went.
    if (bFocused) {
        const int row = sel >= 0 ? sel : top;
        const int y = static_cast<int>(rc.top) + 1 + (row - top) * kListRowHeight;
        // The selected row may have been scrolled out of view by the bar, above or below; the
        // frame is then left out.
        if (row >= top && y < rc.bottom - 1)
            DrawFocusFrame(cv, rc.left + 1, y, right, y + kListRowHeight, sel >= 0 ? kHighlightText : kText);
    }
    if (bBar) {
        // Starts again from the caller's canvas, because cv has been clipped to the rows and would
        // cut the bar away.
        cCanvas bar = cvIn;
        DrawScrollBar(bar, RECT{rc.right - 1 - kBarWidth, rc.top + 1, rc.right - 1, rc.bottom - 1}, true,
                      ListBarParts(hList, RECT{0, 0, 0, rc.bottom - rc.top - 2}));
    }
}

// The dot offset an edit's text is drawn from, so the caret stays inside the box.
int EditScroll(const std::string& text, DWORD caret, int inner) {
    // Worked out afresh from the caret each time, with no stored scroll position. With 100 dots
    // inside and the caret 130 dots into the text the offset is 130 - 100 + 2 = 32, which puts the
    // caret at dot 98; a caret at dot 60 gives 0.
    const int x = TextWidth(text.c_str(), static_cast<int>(caret));
    return std::max(0, x - inner + 2);
}

void DrawEdit(const cCanvas& cvIn, HWND hEdit, const RECT& rc, bool bFocused, bool bEnabled) {
    cCanvas cv = cvIn;
    DrawSunkenBox(cv, rc, bEnabled ? kWindowBack : kFace);
    cv.Clip(rc.left + 2, rc.top + 1, rc.right - 2, rc.bottom - 1);
    const std::string text = TextOf(hEdit);
    DWORD s = 0, e = 0;
    SendMessageA(hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    // The ends may be stored in either order. They are sorted for the highlight, while scrolling
    // and the caret go on using e.
    const DWORD from = std::min(s, e), to = std::max(s, e);
    const int inner = static_cast<int>(rc.right - rc.left) - 4;
    const int x0 = static_cast<int>(rc.left) + 2 - EditScroll(text, e, inner);
    const int y = static_cast<int>(rc.top + rc.bottom - kFontHeight) / 2;
    const uint32_t colour = bEnabled ? kText : kGrayText;
    // Before, inside and after the selection (only a focused edit shows it).
    const int xFrom = x0 + TextWidth(text.c_str(), static_cast<int>(from));
    const int xTo = x0 + TextWidth(text.c_str(), static_cast<int>(to));
    // The text is drawn in three pieces, each starting where the measured width of the text before
    // it ends, so that the middle one can have its own colour over the highlight bar.
    if (bFocused && from < to) {
        cv.Text(text.c_str(), static_cast<int>(from), x0, y, colour);
        cv.Fill(xFrom, y, xTo, y + kFontHeight, kHighlight);
        cv.Text(text.c_str() + from, static_cast<int>(to - from), xFrom, y, kHighlightText);
        cv.Text(text.c_str() + to, static_cast<int>(text.size() - to), xTo, y, colour);
    } else {
        cv.Text(text.c_str(), static_cast<int>(text.size()), x0, y, colour);
    }
    if (!bFocused) return;
    int caretX = x0 + TextWidth(text.c_str(), static_cast<int>(e));
    // The input method's text being converted, underlined at the caret.
    HIMC hImc = IsComposing() ? ImmGetContext(hEdit) : nullptr;
    // The text being converted is not yet part of the edit's own text, so it is painted over
    // whatever follows the caret rather than pushing it along.
    if (hImc) {
        // Called first without a buffer, to learn the length in bytes. An error comes back
        // negative; the buffer size is held at 0 or more for that case, and TextWidth and Text
        // treat such a count as no text.
        const LONG n = ImmGetCompositionStringA(hImc, GCS_COMPSTR, nullptr, 0);
        std::string comp(static_cast<size_t>(std::max<LONG>(0, n)) + 1, '\0');
        ImmGetCompositionStringA(hImc, GCS_COMPSTR, comp.data(), static_cast<DWORD>(comp.size()));
        ImmReleaseContext(hEdit, hImc);
        const int w = TextWidth(comp.c_str(), static_cast<int>(n));
        cv.Fill(caretX, y, caretX + w, y + kFontHeight, kWindowBack);
        cv.Text(comp.c_str(), static_cast<int>(n), caretX, y, kText);
        cv.Fill(caretX, y + kFontHeight, caretX + w, y + kFontHeight + 1, kText);
        // Moves the caret behind the converted text, where the next typed character will appear.
        caretX += w;
    }
    cv.Fill(caretX, y, caretX + 1, y + kFontHeight, kText);
}

// Kinds 2 and 3 are check boxes, 4 and 9 radio buttons. They are drawn alike within each pair, but
// ClickFocusedButton changes the state only of 3 and 9.
bool IsCheckOrRadio(DWORD kind) {
    return kind == 0x2 || kind == 0x3 || kind == 0x4 || kind == 0x9;
}

// A push button's face: inside the black outline of the button Enter presses, which
// is the focused push button while one has the focus.
RECT PushFace(HWND hDlg, HWND hCtl, const RECT& rc, DWORD kind) {
    const HWND hFocused = FocusedPushButton(hDlg);
    // While a push button has the focus, it alone gets the outline. Otherwise it goes to a button
    // with the default style or with the id that DialogDefaultButton names. The face is then one
    // dot smaller on each side, and DrawButton recognises the outline by that difference.
    const bool bDefault =
        hFocused ? hFocused == hCtl : kind == 0x1 || GetDlgCtrlID(hCtl) == DialogDefaultButton(hDlg);
    return bDefault ? RECT{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1} : rc;
}

// Where a button or static control draws its one-line or wrapped text (text) and the
// room it is drawn in (room); false for controls whose text scrolls or is no text.
bool TextPlace(HWND hDlg, HWND hCtl, const RECT& rc, const std::string& text, RECT& place, RECT& room) {
    const DWORD style = static_cast<DWORD>(GetWindowLongA(hCtl, GWL_STYLE));
    const int w = TextWidth(text.c_str(), static_cast<int>(text.size()));
    const int midY = static_cast<int>(rc.top + rc.bottom) / 2;
    room = rc;
    if (IsControlOfClass(hCtl, "button")) {
        const DWORD kind = style & 0xF;
        if (IsCheckOrRadio(kind)) {
            // The text starts 17 dots in: 13 for the box and 4 of space. It is one line high
            // around the middle of the control.
            place = RECT{rc.left + 17, midY - kFontHeight / 2, rc.left + 17 + w,
                         midY - kFontHeight / 2 + kFontHeight};
        } else if (kind == 0x7) {  // group box
            place = RECT{rc.left + 8, rc.top, rc.left + 8 + w, rc.top + kFontHeight};
        } else {  // push buttons: centred on the face, inside its edges
            const RECT face = PushFace(hDlg, hCtl, rc, kind);
            room = RECT{face.left + 2, face.top + 2, face.right - 2, face.bottom - 2};
            // Text wider than the face gives a negative half, so it overhangs on both sides; the
            // room, two dots inside the face, then cuts it evenly.
            const int left = static_cast<int>(face.left) + static_cast<int>(face.right - face.left - w) / 2;
            place = RECT{left, midY - kFontHeight / 2, left + w, midY - kFontHeight / 2 + kFontHeight};
        }
        return true;
    }
    // The low five bits hold the kind of a static control, and 0xE is the bitmap kind, which has
    // no text to place.
    if (!IsControlOfClass(hCtl, "static") || (style & 0x1F) == 0xE) return false;
    const int width = static_cast<int>(rc.right - rc.left);
    const std::vector<cTextLine> lines = WrapLines(text, width);
    int widest = 0;
    for (const cTextLine& line : lines) widest = std::max(widest, line.nWidth);
    const bool bCentre = (style & 0x3) == 1;  // SS_CENTER
    const int left = static_cast<int>(rc.left) + (bCentre ? (width - widest) / 2 : 0);
    // The last line adds only the font height, without the spacing below it: three lines take 2 *
    // 13 + 12 = 38 dots. This must agree with DialogTextHeight.
    const int height = lines.empty() ? 0 : static_cast<int>(lines.size() - 1) * kLinePitch + kFontHeight;
    place = RECT{left, rc.top, left + widest, rc.top + height};
    return true;
}

void DrawButton(const cCanvas& cv, HWND hDlg, HWND hCtl, const RECT& rc, DWORD style, bool bFocused,
                bool bEnabled) {
    const std::string text = TextOf(hCtl);
    const uint32_t colour = bEnabled ? kText : kGrayText;
    const DWORD kind = style & 0xF;
    const int midY = static_cast<int>(rc.top + rc.bottom) / 2;
    RECT place{}, room{};
    // The result needs no check, as TextPlace returns true for each kind of button.
    TextPlace(hDlg, hCtl, rc, text, place, room);
    const int count = static_cast<int>(text.size());
    if (IsCheckOrRadio(kind)) {
        // The box is 13 by 13 dots, the size ForDiscDots expects, with its centre row on midY.
        const RECT box{rc.left, midY - 6, rc.left + 13, midY + 7};
        const bool bRadio = kind == 0x4 || kind == 0x9;
        if (bRadio) {
            DrawSunkenCircle(cv, box, bEnabled ? kWindowBack : kFace);
        } else {
            DrawSunkenBox(cv, box, bEnabled ? kWindowBack : kFace);
        }
        if (ControlCheckState(hCtl) == BST_CHECKED) {
            if (bRadio) {
                DrawDisc(cv, box, 5, colour);
            } else {
                for (int k = 0; k < 7; ++k) {  // a tick
                    // Seven columns, each two dots high, at heights 6, 7, 8, 9, 8, 7 and 6 below
                    // the box's top: down to the fourth column and up again.
                    const int x = box.left + 3 + k, y = k < 3 ? box.top + 6 + k : box.top + 10 - (k - 2);
                    cv.Fill(x, y, x + 1, y + 2, colour);
                }
            }
        }
        cv.Text(text.c_str(), count, place.left, place.top, colour);
        if (bFocused)
            cv.Frame(place.left - 2, place.top - 1, place.right + 2, place.bottom + 1, kShadow, kShadow);
        return;
    }
    if (kind == 0x7) {  // group box: the frame runs through the middle of the title
        cv.Frame(rc.left, rc.top + kFontHeight / 2, rc.right, rc.bottom, kShadow, kShadow);
        // Painted after the frame and before the title, to clear the piece of the frame that would
        // run through the letters.
        cv.Fill(place.left - 2, place.top, place.right + 2, place.bottom, kFace);
        cv.Text(text.c_str(), count, place.left, place.top, colour);
        return;
    }
    // Push buttons.
    const bool bPressed = s_hPressed == hCtl;
    const RECT face = PushFace(hDlg, hCtl, rc, kind);
    if (face.left != rc.left) cv.Frame(rc.left, rc.top, rc.right, rc.bottom, kText, kText);
    DrawRaisedBox(cv, face, bPressed);
    cCanvas inner = cv;
    // Clipped to the room on a copy, so the focus mark below is still drawn with the wider clip.
    // The text moves by one dot while pressed but the clip does not, which keeps it off the edges.
    inner.Clip(room.left, room.top, room.right, room.bottom);
    const int shift = bPressed ? 1 : 0;
    inner.Text(text.c_str(), count, place.left + shift, place.top + shift, colour);
    if (bFocused)  // the focus mark: a dotted rectangle inside the face
        for (int x = face.left + 3; x < face.right - 3; x += 2) {
            cv.Dot(x, face.top + 3, kText);
            cv.Dot(x, face.bottom - 4, kText);
        }
}

void DrawControl(const cCanvas& cvIn, HWND hDlg, HWND hCtl, HWND hFocus) {
    const DWORD style = static_cast<DWORD>(GetWindowLongA(hCtl, GWL_STYLE));
    if (!(style & WS_VISIBLE)) return;
    RECT rc{};
    GetWindowRect(hCtl, &rc);
    cCanvas cv = cvIn;
    // Narrows the clip that DrawDialog has already set to the client area, so a control reaching
    // past the dialog's edge is cut there.
    cv.Clip(rc.left, rc.top, rc.right, rc.bottom);
    const bool bEnabled = IsWindowEnabled(hCtl) && !(style & WS_DISABLED);
    const bool bFocused = hCtl == hFocus;
    if (IsControlOfClass(hCtl, "button")) {
        DrawButton(cv, hDlg, hCtl, rc, style, bFocused, bEnabled);
    } else if (IsControlOfClass(hCtl, "edit")) {
        DrawEdit(cv, hCtl, rc, bFocused, bEnabled);
    } else if (IsControlOfClass(hCtl, "listbox")) {
        DrawListBox(cv, hCtl, rc, bFocused);
    } else if (IsControlOfClass(hCtl, "scrollbar")) {
        const bool bVertical = (style & kScrollBarVertical) != 0;
        DrawScrollBar(cv, rc, bVertical, ControlBarParts(hCtl, rc, bVertical));
    } else if ((style & 0x1F) == 0xE) {
        // A bitmap static: its picture is never loaded here, so it shows nothing (as a
        // static with no image does), and no frame is left over what lies under it.
    } else {
        const DWORD align = style & 0x3;  // SS_CENTER 1
        DrawWrapped(cv, TextOf(hCtl), static_cast<int>(rc.left), static_cast<int>(rc.top),
                    static_cast<int>(rc.right - rc.left), bEnabled ? kText : kGrayText, align == 1);
    }
}

void DrawDialog(const cCanvas& cv, HWND hDlg) {
    RECT rc{};
    GetWindowRect(hDlg, &rc);
    const DWORD style = static_cast<DWORD>(GetWindowLongA(hDlg, GWL_STYLE));
    int l, t, r, b;
    WindowFrameOf(style, l, t, r, b);
    cv.Fill(rc.left, rc.top, rc.right, rc.bottom, kFace);
    cv.Frame(rc.left, rc.top, rc.right, rc.bottom, kFace, kDark);
    cv.Frame(rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1, kLight, kShadow);
    // The title bar only with both caption bits; its band follows any of them.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        // The top frame width t includes the caption, so taking the caption height off again
        // leaves the border above it. The side border l is used on both sides.
        const int frameX = l, frameY = t - GetSystemMetrics(SM_CYCAPTION);
        const int top = static_cast<int>(rc.top) + frameY, bottom = static_cast<int>(rc.top) + t - 1;
        cv.Fill(rc.left + frameX, top, rc.right - frameX, bottom, kCaption);
        cCanvas title = cv;
        title.Clip(rc.left + frameX, top, rc.right - frameX, bottom);
        const std::string text = TextOf(hDlg);
        title.Text(text.c_str(), static_cast<int>(text.size()), rc.left + frameX + 3,
                   top + (bottom - top - kFontHeight) / 2, kCaptionText);
    }
    cCanvas client = cv;
    // Controls are drawn on a separate canvas limited to the client area, so they cannot paint
    // over the border or the title bar.
    client.Clip(rc.left + l, rc.top + t, rc.right - r, rc.bottom - b);
    const HWND hFocus = GetDialogFocus(hDlg);
    // In creation order, so a later control covers an earlier one. ControlAt searches in the
    // reverse order for the same reason.
    for (HWND hCtl : DialogControlsOf(hDlg)) DrawControl(client, hDlg, hCtl, hFocus);
}

// The control of the innermost dialog under the point, topmost (latest) first.
HWND ControlAt(HWND hDlg, int x, int y) {
    const std::vector<HWND> controls = DialogControlsOf(hDlg);
    // A disabled control is returned like any other, so it keeps the click from what lies under
    // it; DialogMouseButton then drops the action.
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        const DWORD style = static_cast<DWORD>(GetWindowLongA(*it, GWL_STYLE));
        if (!(style & WS_VISIBLE)) continue;
        if (IsControlOfClass(*it, "button") && (style & 0xF) == 0x7) continue;  // group boxes take no clicks
        RECT rc{};
        GetWindowRect(*it, &rc);
        if (x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom) return *it;
    }
    return nullptr;
}

// The scroll command of a press at offset `at` along a bar.
int BarCommand(const cBarParts& p, int at) {
    // The arrow boxes are tested first, then the track on either side of the thumb. On a bar of
    // 134 dots with its thumb at 62 to 71, offset 10 is line up, 40 page up, 65 nothing, 80 page
    // down and 120 line down. A track without a thumb also gives -1.
    if (at < kBarWidth) return kLineUp;
    if (at >= p.nLength - kBarWidth) return kLineDown;
    if (p.nThumbLength > 0 && at < p.nThumbStart) return kPageUp;
    if (p.nThumbLength > 0 && at >= p.nThumbStart + p.nThumbLength) return kPageDown;
    return -1;  // the thumb: no dragging here
}

void PressList(HWND hList, const RECT& rc, int x, int y, int nClicks) {
    if (ListNeedsBar(hList) && x >= rc.right - 1 - kBarWidth) {
        const cBarParts parts = ListBarParts(hList, RECT{0, 0, 0, rc.bottom - rc.top - 2});
        // Less one for the border, since the bar starts one dot inside the box.
        const int cmd = BarCommand(parts, y - static_cast<int>(rc.top) - 1);
        const int count = static_cast<int>(SendMessageA(hList, LB_GETCOUNT, 0, 0));
        const int shown = ListBoxVisibleRows(hList);
        int top = static_cast<int>(SendMessageA(hList, LB_GETTOPINDEX, 0, 0));
        top += cmd == kLineUp     ? -1
               : cmd == kLineDown ? 1
               : cmd == kPageUp   ? -shown
               : cmd == kPageDown ? shown
                                  : 0;
        // Stops at the last full page: 20 rows with 5 shown allow a top of at most 15. Scrolling
        // by the bar leaves the selected row as it is and does not notify the dialog.
        top = std::clamp(top, 0, std::max(0, count - shown));
        SendMessageA(hList, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
        return;
    }
    const int top = static_cast<int>(SendMessageA(hList, LB_GETTOPINDEX, 0, 0));
    // With row 3 at the top, a press 27 dots below the border falls in 27 / 13 = 2, which is row
    // 5. The blank space under the last row is ignored on the next line.
    const int row = top + (y - static_cast<int>(rc.top) - 1) / kListRowHeight;
    if (y <= rc.top || row >= SendMessageA(hList, LB_GETCOUNT, 0, 0)) return;
    // A double click counts only on the row already selected, which the first press has seen to.
    // If the second press lands on another row, it just selects that one.
    if (nClicks >= 2 && row == SendMessageA(hList, LB_GETCURSEL, 0, 0)) {
        ListBoxDoubleClick(hList);
    } else {
        ListBoxUserSelect(hList, row);
    }
}

void PressEdit(HWND hEdit, const RECT& rc, int x) {
    const std::string text = TextOf(hEdit);
    DWORD s = 0, e = 0;
    SendMessageA(hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    const int inner = static_cast<int>(rc.right - rc.left) - 4;
    // Uses the scroll offset of the caret before the click, because that is how the text was last
    // drawn. The two dots taken off are the margin DrawEdit leaves on the left.
    const int dot = x - static_cast<int>(rc.left) - 2 + EditScroll(text, e, inner);
    const int caret = TextOffsetAtDot(text.c_str(), dot);
    // Both ends are set to the same offset, so a click removes the selection.
    SendMessageA(hEdit, EM_SETSEL, static_cast<WPARAM>(caret), caret);
}

void PressScrollBar(HWND hDlg, HWND hBar, const RECT& rc, int x, int y) {
    const DWORD style = static_cast<DWORD>(GetWindowLongA(hBar, GWL_STYLE));
    const bool bVertical = (style & kScrollBarVertical) != 0;
    const int cmd = BarCommand(ControlBarParts(hBar, rc, bVertical),
                               bVertical ? y - static_cast<int>(rc.top) : x - static_cast<int>(rc.left));
    if (cmd < 0) return;
    // Only tells the dialog. The bar's position does not change here; the dialog's handler has to
    // set it with SetScrollInfo.
    SendMessageA(hDlg, bVertical ? kWmVScroll : kWmHScroll, static_cast<WPARAM>(cmd),
                 reinterpret_cast<LPARAM>(hBar));
}

}  // namespace

void DialogBaseUnits(int& cx, int& cy) {
    // Worked out on the first call and kept for the rest of the run.
    static const std::pair<int, int> units = [] {
        auto font = Font();
        if (!font) return std::pair<int, int>{6, kFontHeight};
        static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        const int letters = font->MeasureText(kLetters, 52);
        // The average letter width, rounded: 52 letters of 6 dots measure 312, and (312 / 26 + 1)
        // / 2 = 6. The minimum of 1 keeps the unit from becoming zero.
        return std::pair<int, int>{std::max(1, (letters / 26 + 1) / 2), font->CellHeight()};
    }();
    cx = units.first;
    cy = units.second;
}

int WrapDialogText(const char* cp932, int width, int* widest) {
    const std::vector<cTextLine> lines = WrapLines(cp932 ? cp932 : "", width);
    if (widest) {
        *widest = 0;
        for (const cTextLine& line : lines) *widest = std::max(*widest, line.nWidth);
    }
    return static_cast<int>(lines.size());
}

// Font height plus one pitch for each further line, so 3 lines give 38 and none gives 0.
int DialogTextHeight(int lines) {
    return lines > 0 ? (lines - 1) * kLinePitch + kFontHeight : 0;
}

bool DialogControlTextPlace(HWND hCtl, RECT& text, RECT& room) {
    RECT rc{};
    if (!GetWindowRect(hCtl, &rc)) return false;
    // The parent is passed as the dialog, because the place of a push button's text depends on
    // whether it is that dialog's default one.
    return TextPlace(GetParent(hCtl), hCtl, rc, TextOf(hCtl), text, room);
}

int DialogTextWidth(const char* cp932, int count) {
    return cp932 ? TextWidth(cp932, count) : 0;
}

// Finds the caret place nearest to a dot, always at the start of a character or at the end of the
// text. With characters of 6 dots, dot 2 gives offset 0, while dot 3 is past the first one's
// middle and gives 1.
int TextOffsetAtDot(const char* cp932, int x) {
    if (!cp932 || x <= 0) return 0;
    const std::string text = cp932;
    size_t i = 0;
    int pen = 0;
    while (i < text.size()) {
        const size_t n = CharBytes(text, i);
        const int w = TextWidth(text.c_str() + i, static_cast<int>(n));
        if (x < pen + (w + 1) / 2) break;  // nearer the character's left edge
        pen += w;
        i += n;
    }
    return static_cast<int>(i);
}

void DrawRunningDialogs(uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return;
    const cCanvas cv{pixels, width, height, RECT{0, 0, width, height}};
    // The innermost dialog has the highest index, so it is painted last and lies on top.
    // DialogMouseButton takes the same one for its input.
    for (int i = 0; i < RunningDialogCount(); ++i)
        if (HWND hDlg = RunningDialogAt(i)) DrawDialog(cv, hDlg);
}

bool ComposeDialogPicture(std::vector<uint32_t>& pixels, int& width, int& height) {
    // Without a usable last frame the picture becomes a black one of the display's client size, so
    // the dialogs still have something to be drawn on.
    if (!DisplayLastFrame(pixels, width, height) || width <= 0 || height <= 0) {
        DisplayClientSize(width, height);
        pixels.assign(static_cast<size_t>(std::max(0, width)) * static_cast<size_t>(std::max(0, height)), 0);
    }
    // False means that no dialog was drawn; the picture and its size are filled in all the same.
    if (RunningDialogCount() == 0) return false;
    DrawRunningDialogs(pixels.data(), width, height);
    return true;
}

void SetDialogPictureSink(DialogPictureSink sink) {
    s_pfnSink = sink;
}

void HandDialogPictureToSink(HWND hDlg) {
    // Read once into a local, so a change of the sink by another thread cannot come between the
    // test and the call.
    DialogPictureSink sink = s_pfnSink.load();
    if (!sink) return;
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    // The result is not looked at: the sink gets the picture even when no dialog is running any
    // more.
    ComposeDialogPicture(pixels, width, height);
    sink(hDlg, pixels, width, height);
}

bool DialogMouseButton(int x, int y, int nButton, bool bDown, int nClicks) {
    const int count = RunningDialogCount();
    // False only when no dialog is running. Otherwise the event counts as taken even if it hits no
    // control, which keeps clicks from reaching what lies behind the dialog.
    if (count == 0) return false;
    HWND hDlg = RunningDialogAt(count - 1);
    HWND hCtl = ControlAt(hDlg, x, y);
    // The pressed control may have been destroyed since the press; its handle is dropped before it
    // can be compared.
    if (s_hPressed && !IsWindow(s_hPressed)) s_hPressed = nullptr;
    RECT rc{};
    if (hCtl) {
        GetWindowRect(hCtl, &rc);
        const UINT msg =
            nButton == 0 ? (bDown ? WM_LBUTTONDOWN : WM_LBUTTONUP) : (bDown ? WM_RBUTTONDOWN : WM_RBUTTONUP);
        // The point relative to the control, y in the high word and x in the low one. A click at
        // (110, 53) on a control at (100, 50) gives 0x0003000A.
        const LPARAM at = static_cast<LPARAM>(((y - rc.top) & 0xFFFF) << 16 | ((x - rc.left) & 0xFFFF));
        SendMessageA(hCtl, msg, 0, at);
    }
    // Buttons other than the left one end here: the control has had its message, and neither the
    // focus nor the pressed button changes.
    if (nButton != 0) return true;
    if (!bDown) {
        // A button acts only when the button is released over the one it went down on.
        HWND hPressed = s_hPressed;
        // Cleared whether or not the button acts, so a release elsewhere cancels the press.
        s_hPressed = nullptr;
        if (hPressed && hPressed == hCtl && IsControlOfClass(hCtl, "button")) ClickDialogControl(hDlg, hCtl);
        return true;
    }
    s_hPressed = nullptr;
    if (!hCtl || !IsWindowEnabled(hCtl) || (GetWindowLongA(hCtl, GWL_STYLE) & WS_DISABLED)) return true;
    if (IsControlOfClass(hCtl, "button")) {
        s_hPressed = hCtl;
        // On the press, push buttons take the focus even without the tab-stop style, while check
        // boxes and radio buttons need it. On release over the same button, ClickDialogControl
        // gives it the focus in either case.
        if ((GetWindowLongA(hCtl, GWL_STYLE) & WS_TABSTOP) || (GetWindowLongA(hCtl, GWL_STYLE) & 0xF) <= 1)
            SetFocus(hCtl);
    } else if (IsControlOfClass(hCtl, "edit")) {
        SetFocus(hCtl);
        PressEdit(hCtl, rc, x);
    } else if (IsControlOfClass(hCtl, "listbox")) {
        SetFocus(hCtl);
        PressList(hCtl, rc, x, y, nClicks);
    } else if (IsControlOfClass(hCtl, "scrollbar")) {
        PressScrollBar(hDlg, hCtl, rc, x, y);
    }
    return true;
}
