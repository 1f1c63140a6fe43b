// play/message_window.h
// A small window drawn over the play scene: a text window in the game's font (whose
// text may show common or stage variables, re-read at an interval), a rising graphic
// icon (the pick-up pop-up) or a rising 16-dot icon (the extra-life display). The play
// scene keeps the windows in its message list and drops a window once Draw reports its
// end; their surfaces live in Off_Msg with their load records in Off_MsgLoads.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/surface.h"

enum eMessageKind : int32_t { MESSAGE_TEXT = 1, MESSAGE_GRAPHIC = 2, MESSAGE_EXTRA_LIFE = 3 };

class cMessageWindow {
public:
    // lpText may be null (an empty text). nAnchorId names the anchor object (anchors
    // 1-6), looked up through the play scene at each draw. A text window measures its
    // text and, unless bDeferSurface, makes and paints its surface.
    cMessageWindow(int nKind, const std::string* lpText, int32_t nGraphic1, int32_t nGraphic2,
                   int32_t nGraphic3, int nAnchor, int32_t nBlockX, int32_t nBlockY, int32_t nOffsetX,
                   int32_t nOffsetY, int bKeepInside, int bScreenFixed, int nDurationMode, int32_t nFrames,
                   int bCountFrozen, int32_t nAnchorId, int bNoOpening, int bExpand, int bRefresh,
                   int32_t nRefreshInterval, int bBox, int32_t nStored1, int32_t nStored2, int bDeferSurface);

    // Replaces each "#" escape naming a common ("C") or stage ("S") variable 1..255 by
    // its value, with the options after "_": a minimum width (the last digit), "Z" zero
    // fill instead of spaces, "P" a "+" before values >= 0. A "." ending an escape goes
    // with it; any other escape stays as written.
    static void ExpandText(std::string& text);
    // The window size of a text in the game's font: its extent plus 2 each way.
    static void MeasureText(int* lpWidth, int* lpHeight, const std::string& text);
    // Appends the window's surface (and load record) to Off_Msg; in
    // DirectDraw with less than a fifth of the video memory free, in system memory.
    void CreateSurface();
    // Makes the whole surface clear (transparent), as a new DirectDraw surface is.
    void ClearSurface();
    // Draws the shown text into the surface.
    void Paint(DDSURFACEDATA* lpSurface);
    // One frame: the life, the refresh (at frame numbers nFrame that are multiples of
    // the interval), the position by anchor with fixing and keep-inside, then the
    // drawing by kind. 1 when the window has ended.
    int Draw(DDSURFACEDATA* lpDst, int bFrozen, int32_t nFrame);
    // Releases the window's surface from Off_Msg, if it has one.
    void ReleaseSurface();
    // The window's screen position this frame by anchor, with the fixing and the
    // keep-inside rule; false (and (0, 0)) when the anchor object is gone.
    bool Position(int* lpX, int* lpY);

    DDSURFACEDATA* m_lpSurface = nullptr;
    DDLOADDATA* m_lpLoadEntry = nullptr;
    int32_t m_nKind = 0;
    std::string m_strText;    // as shown
    std::string m_strSource;  // as given
    int32_t m_nGraphic1 = 0;
    int32_t m_nGraphic2 = 0;
    int32_t m_nGraphic3 = 0;
    int32_t m_bExpand = 0;
    int32_t m_bRefresh = 0;
    int32_t m_nRefreshInterval = 0;
    int32_t m_bBox = 0;
    int32_t m_nAnchor = 0;
    int32_t m_nBlockX = 0;
    int32_t m_nBlockY = 0;
    int32_t m_nOffsetX = 0;
    int32_t m_nOffsetY = 0;
    int32_t m_nAnchorId = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_bKeepInside = 0;
    int32_t m_nDurationMode = 0;  // 2: shown for m_nFramesLeft frames
    int32_t m_nFramesLeft = 0;
    int32_t m_bCountFrozen = 0;
    int32_t m_bScreenFixed = 0;
    int32_t m_bPlaced = 0;
    int32_t m_nPlacedX = 0;
    int32_t m_nPlacedY = 0;
    int32_t m_bOpening = 0;
    double m_dOpening = 0;
    int32_t m_nStored1 = 0;  // kept for the caller
    int32_t m_nStored2 = 0;
};

// 1 when less than a fifth of the video memory is free.
bool VideoMemoryLow();
