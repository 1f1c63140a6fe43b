// play/message_window.cpp
#include "play/message_window.h"

#include <cstdlib>

#include "graphics/blit.h"
#include "graphics/fill.h"
#include "graphics/library_core.h"
#include "graphics/system_report.h"
#include "objects/chara.h"
#include "objects/graphic_ref.h"
#include "objects/play_services.h"
#include "platform/gdi_bitmap.h"
#include "platform/gdi_font.h"
#include "platform/message_queue.h"
#include "platform/numeric.h"
#include "platform/text_encoding.h"
#include "play/play_graphics.h"
#include "records/game_fonts.h"
#include "records/project_switches.h"
#include "shell/checked_access.h"
#include "shell/main_window_handle.h"

namespace {

// Builds, places and draws the play's windows of text, graphics and extra lives. For a text window
// the constructor expands the variable escapes, measures the result and paints it once on a
// surface kept in the Off_Msg list. Draw then runs every frame: it counts the lifetime, renews
// changed text, asks Position for the place and copies the surface. The stored width and height
// must match that surface, so a change of size replaces it. Draw gives 1 when the window is over,
// and a text window has released its surface by then.
constexpr int kExtraLifeSheet = 49;
constexpr int kOpeningFrames = 10;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value written as an escape asks: digits of |v| filled to nWidth with zeros, or
// with spaces without bZero (the last digit stays), then the sign.
std::string FormatValue(int32_t v, int nWidth, bool bZero, bool bPlus) {
    // Widened first, because the magnitude of the lowest 32-bit value does not fit in 32 bits.
    const int64_t magnitude = std::llabs(static_cast<int64_t>(v));
    std::string digits = std::to_string(magnitude);
    // The sign is not counted in the width: -7 in width 3 becomes "-007" with bZero and "-  7"
    // without. A number already wide enough is never cut.
    if (nWidth > static_cast<int>(digits.size())) {
        const size_t nFill = static_cast<size_t>(nWidth) - digits.size();
        digits.insert(0, nFill, '0');
        if (!bZero)
            for (size_t i = 0; i + 1 < digits.size() && digits[i] == '0'; ++i) digits[i] = ' ';
    }
    if (v < 0) return "-" + digits;
    if (bPlus) return "+" + digits;
    return digits;
}

}  // namespace

bool VideoMemoryLow() {
    // Less than a fifth of the video memory free: the window goes to system memory.
    int nFree = 0, nTotal = 0;
    DDGetVidMem(&nFree, &nTotal);
    // Of 100 units, 19 free gives 95 and counts as low, while 20 free gives 100 and does not.
    return nFree * 5 < nTotal;
}

cMessageWindow::cMessageWindow(int nKind, const std::string* lpText, int32_t nGraphic1, int32_t nGraphic2,
                               int32_t nGraphic3, int nAnchor, int32_t nBlockX, int32_t nBlockY,
                               int32_t nOffsetX, int32_t nOffsetY, int bKeepInside, int bScreenFixed,
                               int nDurationMode, int32_t nFrames, int bCountFrozen, int32_t nAnchorId,
                               int bNoOpening, int bExpand, int bRefresh, int32_t nRefreshInterval, int bBox,
                               int32_t nStored1, int32_t nStored2, int bDeferSurface)
    : m_nKind(nKind),
      m_strText(lpText ? *lpText : std::string()),
      m_strSource(m_strText),
      m_nGraphic1(nGraphic1),
      m_nGraphic2(nGraphic2),
      m_nGraphic3(nGraphic3),
      m_bExpand(bExpand),
      m_bRefresh(bRefresh),
      m_nRefreshInterval(nRefreshInterval),
      m_bBox(bBox),
      m_nAnchor(nAnchor),
      m_nBlockX(nBlockX),
      m_nBlockY(nBlockY),
      m_nOffsetX(nOffsetX),
      m_nOffsetY(nOffsetY),
      m_nAnchorId(nAnchorId),
      m_bKeepInside(bKeepInside),
      m_nDurationMode(nDurationMode),
      m_nFramesLeft(nFrames),
      m_bCountFrozen(bCountFrozen),
      m_bScreenFixed(bScreenFixed),
      m_bOpening(nDurationMode == 0 && bNoOpening == 0),
      m_nStored1(nStored1),
      m_nStored2(nStored2) {
    // m_strSource keeps the text with its escapes, so that a later refresh can expand it again
    // with new values.
    if (m_bExpand) ExpandText(m_strText);
    if (m_nKind == MESSAGE_TEXT) {
        MeasureText(&m_nWidth, &m_nHeight, m_strText);
        if (!bDeferSurface) {
            CreateSurface();
            if (m_lpSurface) Paint(m_lpSurface);
        }
    } else {
        // The other kinds have no surface, but Position still needs a size to centre them and keep
        // them inside.
        m_nWidth = m_nHeight = 16;
    }
}

// Replaces escapes in place from left to right. An escape is #, an index with C for a common
// variable or S for a stage variable, then optionally _ with a width, Z and P, and a closing full
// stop. With common variable 5 at 42, "#5C_4Z." becomes "0042".
void cMessageWindow::ExpandText(std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A two-byte character is passed whole, so its second byte is not taken for a lead byte of
        // its own.
        if (IsSjisLeadByte(c) && i + 1 < text.size()) {
            i += 2;
            continue;
        }
        if (c != '#') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        int32_t nIndex = 0;
        bool bDigits = false, bCommon = false, bStage = false, bOptions = false, bZero = false, bPlus = false;
        int nWidth = 0;
        for (; j < text.size(); ++j) {
            const char e = text[j];
            if (!bOptions) {
                if (IsDigit(e)) {
                    bDigits = true;
                    // Past 255 the index only has to stay out of range.
                    if (nIndex <= 255) nIndex = nIndex * 10 + (e - '0');
                } else if (e == 'C' || e == 'c') {
                    bCommon = true;
                } else if (e == 'S' || e == 's') {
                    bStage = true;
                } else if (e == '_') {
                    bOptions = true;
                } else {
                    break;
                }
            } else if (IsDigit(e)) {
                // Each digit replaces the one before, so the width is a single digit: "_12" means
                // 2.
                nWidth = e - '0';
            } else if (e == 'Z' || e == 'z') {
                bZero = true;
            } else if (e == 'P' || e == 'p') {
                bPlus = true;
            } else {
                break;
            }
        }
        // The full stop goes with the escape, which lets a digit or letter follow the value
        // directly, as in "#3C.5".
        if (j < text.size() && text[j] == '.') ++j;
        // An incomplete or out-of-range escape stays as plain text: the scan steps past its #
        // alone. A stage variable also needs a play scene, and C wins when both letters are given.
        if (!bDigits || nIndex < 1 || nIndex > 255 || (!bCommon && !(bStage && g_lpPlayScene))) {
            ++i;
            continue;
        }
        const int32_t v =
            bCommon ? CheckedAt(CommonVariables(), nIndex) : CheckedAt(g_lpPlayScene->m_vStageVar, nIndex);
        const std::string value = FormatValue(v, nWidth, bZero, bPlus);
        text.replace(i, j - i, value);
        // The scan goes on behind the inserted value, whose length may differ from that of the
        // escape.
        i += value.size();
    }
}

void cMessageWindow::MeasureText(int* lpWidth, int* lpHeight, const std::string& text) {
    Font& font = g_Font[1];
    // Stays 0 by 0 when no branch below can measure, which gives a window of 2 by 2 dots. The 2
    // dots added at the end leave room for Paint, which starts the text at (1, 1).
    int size[2] = {0, 0};
    // A font with a pitch draws each character in a cell of its own, glyph sheets or
    // not: measured by its extent the window was narrower than the text ("HELLO"
    // showed as "HEL"), so the window is measured by cells as the font draws.
    if (font.m_nPitch != 0 || (font.m_nFontCache && font.m_lpFastFont_Half && font.m_lpFastFont_FullAdd)) {
        font.MeasureTextByCount(size, text.c_str());
    } else if (font.m_hFont) {
        // A measuring context of the font layer: the game thread has no window context.
        HDC hdc = CreateCompatibleDC(nullptr);
        if (hdc) {
            font.MeasureText(size, hdc, text.c_str());
            DeleteDC(hdc);
        }
    } else if (font.m_lpD3DXFont) {
        font.MeasureText(size, font.m_lpD3DXFont->GetDC(), text.c_str());
    }
    *lpWidth = size[0] + 2;
    *lpHeight = size[1] + 2;
}

// Makes a surface of the current m_nWidth and m_nHeight, so both must be set first. It drops the
// old pointers without freeing what they point to; a window that has a surface must call
// ReleaseSurface before.
void cMessageWindow::CreateSurface() {
    m_lpSurface = nullptr;
    m_lpLoadEntry = nullptr;
    // System memory is a choice for DirectDraw alone; under Direct3D the surface is requested as a
    // video render target however little memory is free.
    const BOOL bSystem = !IsDirect3D() && VideoMemoryLow();
    if (!DDAddSurfaceToList(Off_Msg, Off_MsgLoads, m_nWidth, m_nHeight, TRUE, bSystem,
                            bSystem ? DTMEMORYTYPE_SYSTEM : DTMEMORYTYPE_VIDEO_RT, FALSE)) {
        // The failed entries go again: the window draws nothing.
        DDRemoveSurface(Off_Msg, Off_MsgLoads, &Off_Msg.back());
        // Both pointers are still null here, which is how the constructor, Paint and Draw notice
        // the failure.
        PostMessageA(g_hWnd, WM_CLOSE, 0, 0);
        return;
    }
    m_lpSurface = &Off_Msg.back();
    m_lpLoadEntry = &Off_MsgLoads.back();
    ClearSurface();
}

void cMessageWindow::ClearSurface() {
    // Dots the painting leaves alone (the framed text's margin, its box's clear dots)
    // show nothing on either renderer: a new DirectDraw surface is colour 0, the key,
    // but a Direct3D render target starts as the key's opaque colour, which a keyed
    // draw shows; a fill of colour 0 makes its texels transparent.
    if (m_lpSurface) DDFillSurface(m_lpSurface, 0);
}

// Clears the pointers after the removal, so a second call does nothing.
void cMessageWindow::ReleaseSurface() {
    if (m_lpSurface) DDRemoveSurface(Off_Msg, Off_MsgLoads, m_lpSurface);
    m_lpSurface = nullptr;
    m_lpLoadEntry = nullptr;
}

void cMessageWindow::Paint(DDSURFACEDATA* lpSurface) {
    if (!lpSurface) return;
    if (m_bBox) {
        g_Font[1].DrawTextBox(lpSurface, 1, 1, 0, 0, m_strText.c_str(), 0, 0);
    } else {
        // Erases the former text, which would otherwise show through when a refresh repaints a
        // surface of the same size.
        DDFillSurface(lpSurface, 0);
        g_Font[1].DrawText(lpSurface, 1, 1, m_strText.c_str());
    }
}

// Works out the window's top left on the screen: anchor 0 is the screen centre, 1 to 6 a
// character, 7 a block of the screen and 8 a block of the stage. The result is then pinned to the
// screen or the stage and last pushed inside the picture.
bool cMessageWindow::Position(int* lpX, int* lpY) {
    const int w = m_nWidth, h = m_nHeight;
    const double dCamX = g_lpPlayScene ? g_lpPlayScene->m_ScrollX.m_dPos : 0;
    const double dCamY = g_lpPlayScene ? g_lpPlayScene->m_ScrollY.m_dPos : 0;
    int x = 0, y = 0;
    if (m_nAnchor == 0) {
        // A window 200 dots wide without offset starts at 320 - 100 = 220 and ends at 420.
        x = m_nOffsetX - w / 2 + 320;
        y = m_nOffsetY - h / 2 + 240;
    } else if (m_nAnchor >= 1 && m_nAnchor <= 6) {
        const cChara* lpObject = g_lpPlayScene ? g_lpPlayScene->FindCharaById(m_nAnchorId) : nullptr;
        // The lookup runs at every call, even for a pinned window, so a text window ends in Draw
        // once its character cannot be found.
        if (!lpObject) {
            *lpX = *lpY = 0;
            return false;
        }
        const int ox = DoubleToInt(lpObject->m_dX - dCamX);
        const int oy = DoubleToInt(lpObject->m_dY - dCamY);
        // Centres the window on the character: at 100 with width 32 and no offsets, a 64-dot
        // window starts at 100 + 16 - 32 = 84.
        x = ox + lpObject->m_nWidth / 2 - w / 2 + m_nOffsetX - lpObject->m_nCellOffX;
        switch (m_nAnchor) {
            // Anchors 1 and 4 stand above the character, 2 and 5 below it, and 3 and 6 over its
            // middle.
            case 1:
            case 4:
                y = oy - lpObject->m_nCellOffY - h + m_nOffsetY;
                break;
            case 2:
            case 5:
                y = oy + lpObject->m_nHeight - lpObject->m_nCellOffY + 1 + m_nOffsetY;
                break;
            default:
                y = oy + lpObject->m_nHeight / 2 - h / 2 - lpObject->m_nCellOffY + m_nOffsetY;
                break;
        }
    } else if (m_nAnchor == 7) {
        x = m_nOffsetX + m_nBlockX * 32;
        y = m_nOffsetY + m_nBlockY * 32;
    } else if (m_nAnchor == 8) {
        const int32_t nOriginX = g_lpPlayScene ? g_lpPlayScene->m_ScrollX.m_nOrigin : 0;
        const int32_t nOriginY = g_lpPlayScene ? g_lpPlayScene->m_ScrollY.m_nOrigin : 0;
        // The origin is in blocks and is added before the scaling: block 3 with origin 10 lies at
        // 13 * 32 = 416, less the camera.
        x = DoubleToInt((m_nBlockX + nOriginX) * 32 + m_nOffsetX - dCamX);
        y = DoubleToInt((m_nBlockY + nOriginY) * 32 + m_nOffsetY - dCamY);
    }
    const bool bScreenAnchor = m_nAnchor == 0 || m_nAnchor == 7;
    if (!bScreenAnchor && m_nAnchor <= 8 && m_bScreenFixed) {
        // A stage anchor fixed to the screen keeps the place of its first frame and no longer
        // follows the camera or the character.
        if (!m_bPlaced) {
            m_bPlaced = 1;
            m_nPlacedX = x;
            m_nPlacedY = y;
        }
        x = m_nPlacedX;
        y = m_nPlacedY;
    } else if (bScreenAnchor && !m_bScreenFixed) {
        // A screen anchor not fixed to the screen is stored as a stage position. Placed at 220
        // with the camera at 100 it keeps 320, so it shows at 170 once the camera stands at 150.
        if (!m_bPlaced) {
            m_bPlaced = 1;
            m_nPlacedX = x + DoubleToInt(dCamX);
            m_nPlacedY = y + DoubleToInt(dCamY);
        }
        x = m_nPlacedX - DoubleToInt(dCamX);
        y = m_nPlacedY - DoubleToInt(dCamY);
    }
    // Done after the pinning, so the stored place stays uncorrected. A 200-dot window at x 500
    // would reach 700 and moves to 440; the top 20 dots of the screen are kept free.
    if (m_bKeepInside) {
        if (x < 0) {
            x = 0;
        } else if (x + w >= 639) {
            x = 640 - w;
        }
        if (y < 20) {
            y = 20;
        } else if (y + h >= 479) {
            y = 480 - h;
        }
    }
    *lpX = x;
    *lpY = y;
    return true;
}

int cMessageWindow::Draw(DDSURFACEDATA* lpDst, int bFrozen, int32_t nFrame) {
    // Time runs in frozen frames only with m_bCountFrozen. A count of 30 gives 30 drawn frames,
    // and the next call ends the window.
    if (m_nDurationMode == 2 && !(bFrozen && !m_bCountFrozen)) {
        if (--m_nFramesLeft < 0) {
            if (m_nKind == MESSAGE_TEXT) ReleaseSurface();
            return 1;
        }
    }
    // The test for a zero interval must stay ahead of the remainder, which would otherwise divide
    // by zero.
    if (m_bRefresh && m_nRefreshInterval != 0 && m_nKind == MESSAGE_TEXT && m_bExpand &&
        nFrame % m_nRefreshInterval == 0) {
        std::string text = m_strSource;
        ExpandText(text);
        // Repainting waits for a real change of the expanded text, as most of the work lies in the
        // painting and not in the comparison.
        if (text != m_strText) {
            m_strText = text;
            int w = 0, h = 0;
            MeasureText(&w, &h, m_strText);
            if ((w != m_nWidth || h != m_nHeight) && m_lpSurface) {
                // Set before CreateSurface, which reads them for the size of the new surface.
                m_nWidth = w;
                m_nHeight = h;
                ReleaseSurface();
                CreateSurface();
            }
            m_nWidth = w;
            m_nHeight = h;
            Paint(m_lpSurface);
        }
    }
    int x = 0, y = 0;
    if (!Position(&x, &y) && m_nKind == MESSAGE_TEXT) {
        ReleaseSurface();
        return 1;
    }
    // Graphics and extra lives climb as their time runs out: 0 dots with 30 frames left, 5 with 10
    // left. With more than 30 left the value is negative and they start lower.
    const int nRise = (30 - m_nFramesLeft) / 4;
    switch (m_nKind) {
        case MESSAGE_TEXT: {
            // A window whose surface was deferred or could not be made shows nothing.
            if (!m_lpSurface) break;
            // A lost surface no longer holds its picture, so it is painted again from m_strText
            // before the flag is cleared.
            if (m_lpSurface->bLost) {
                ClearSurface();
                Paint(m_lpSurface);
                m_lpSurface->bLost = 0;
            }
            if (m_strText.empty()) break;
            if (m_bOpening) {
                m_dOpening += 1;
                // For the first frames a growing empty box stands in for the text, or nothing
                // without m_bBox. At count 5 a 200-dot window shows a 100-dot box starting 50 dots
                // in, so it opens from the centre.
                if (m_dOpening < kOpeningFrames) {
                    if (m_bBox) {
                        const double v = m_dOpening * 0.1;
                        const int bw = DoubleToInt(v * m_nWidth), bh = DoubleToInt(v * m_nHeight);
                        g_Font[1].DrawBox(lpDst, x + m_nWidth / 2 - bw / 2, y + m_nHeight / 2 - bh / 2, bw,
                                          bh);
                    }
                    break;
                }
                m_bOpening = 0;
            }
            DDBltFast(lpDst, x, y, m_nWidth, m_nHeight, m_lpSurface, 0, 0, 1);
            break;
        }
        case MESSAGE_GRAPHIC:
            DrawGraphicIcon(lpDst, x, y - nRise, m_nGraphic1, m_nGraphic2, m_nGraphic3);
            break;
        case MESSAGE_EXTRA_LIFE:
            if (DDSURFACEDATA* lpSheet = SystemSurface(kExtraLifeSheet))
                DDBltFast(lpDst, x, y - nRise, 16, 16, lpSheet, 0, 48, 1);
            break;
        default:
            break;
    }
    return 0;
}
