// play/menu_cursor.h
// The cursor of every menu: a stack with one record per open menu level, so closing a
// sub-menu returns to where its parent stood, and the two movement rules of the menus
// (a wrapping grid and a scrolling list with page jumps), both driven by player 1's
// direction word after key repeat.
#pragma once

#include <cstdint>
#include <vector>

struct CURSORPOS {
    int32_t nX = 0;        // column
    int32_t nY = 0;        // row
    int32_t nScreenX = 0;  // where the cursor sign is drawn, dots
    int32_t nScreenY = 0;
};

class cMenuCursor {
public:
    cMenuCursor();
    // m_pCur and m_pPrev point into the stack, so a copy would point into the original.
    cMenuCursor(const cMenuCursor&) = delete;
    cMenuCursor& operator=(const cMenuCursor&) = delete;

    // One zeroed level.
    void Reset();
    // A new zeroed level; with bCopy 1 it starts where the parent level stands.
    void Push(int bCopy);
    // Back to the parent level: mode 0 zeroes it, 1 keeps it, 2 gives it the removed
    // level's values. Nothing with a single level.
    void Pop(int mode);
    // Moves on a grid of columns x rows that wraps at every edge, then places the sign
    // at (x0 + dx * column, y0 + dy * row). Nothing for a negative size.
    void MoveGrid(const uint16_t* pDir, int x0, int y0, int dx, int dy, int columns, int rows);
    // Moves along a list of count items of which visible show from *pTop on; up and down
    // move by one and scroll, and with bPaging right and left jump a page (overlapping
    // the previous one by a row). The list does not wrap.
    void MoveList(const uint16_t* pDir, int bVertical, int* pTop, int origin, int pitch, int other,
                  int visible, int count, int bPaging);

    CURSORPOS* m_pCur = nullptr;
    CURSORPOS* m_pPrev = nullptr;
    std::vector<CURSORPOS> m_vStack;

private:
    void PointAtTop();
};

extern cMenuCursor g_MenuCursor;
