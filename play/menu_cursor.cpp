// play/menu_cursor.cpp
// The menu cursor stack and its two movement rules.
#include "play/menu_cursor.h"

#include "shell/input_state.h"

// Keeps one cursor record per open menu level and moves the top one by a direction word. Push and
// Pop change the stack and then let PointAtTop refresh m_pCur and m_pPrev. MoveGrid and MoveList
// write through m_pCur, so a caller must not hold either pointer across a stack change.
cMenuCursor::cMenuCursor() : m_vStack(1) {
    PointAtTop();
}

// The pointers are taken again after every change, since the vector may move.
void cMenuCursor::PointAtTop() {
    m_pCur = &m_vStack.back();
    m_pPrev = m_vStack.size() >= 2 ? &m_vStack[m_vStack.size() - 2] : nullptr;
}

void cMenuCursor::Reset() {
    m_vStack.assign(1, CURSORPOS{});
    PointAtTop();
}

void cMenuCursor::Push(int bCopy) {
    m_vStack.push_back(CURSORPOS{});
    if (bCopy == 1 && m_vStack.size() >= 2) m_vStack.back() = m_vStack[m_vStack.size() - 2];
    PointAtTop();
}

void cMenuCursor::Pop(int mode) {
    if (m_vStack.size() <= 1) return;
    // Copied before the pop, since mode 2 hands these values to the parent.
    CURSORPOS removed = m_vStack.back();
    m_vStack.pop_back();
    if (mode == 0) m_vStack.back() = CURSORPOS{};
    if (mode == 2) m_vStack.back() = removed;
    PointAtTop();
}

void cMenuCursor::MoveGrid(const uint16_t* pDir, int x0, int y0, int dx, int dy, int columns, int rows) {
    if (columns < 0 || rows < 0) return;
    CURSORPOS& c = *m_pCur;
    uint16_t dir = *pDir;
    if (dir & kDirLeft) {
        --c.nX;
    } else if (dir & kDirRight) {
        ++c.nX;
    }
    if (dir & kDirUp) {
        --c.nY;
    } else if (dir & kDirDown) {
        ++c.nY;
    }
    if (c.nY < 0) {
        c.nY = rows - 1;
    } else if (c.nY >= rows) {
        c.nY = 0;
    }
    // With 4 columns, a step left from column 0 gives -1 and wraps to 3.
    if (c.nX < 0) {
        c.nX = columns - 1;
    } else if (c.nX >= columns) {
        c.nX = 0;
    }
    c.nScreenX = x0 + dx * c.nX;
    c.nScreenY = y0 + dy * c.nY;
}

void cMenuCursor::MoveList(const uint16_t* pDir, int bVertical, int* pTop, int origin, int pitch, int other,
                           int visible, int count, int bPaging) {
    CURSORPOS& c = *m_pCur;
    int32_t& i = bVertical == 1 ? c.nY : c.nX;
    int top = *pTop;
    uint16_t dir = *pDir;
    if (dir & kDirUp) {
        if (i - top < 1) --top;
        --i;
    } else if (dir & kDirDown) {
        if (i - top >= visible - 1) ++top;
        ++i;
    }
    int lastTop = count - visible;
    if (bPaging) {
        if (dir & kDirRight) {
            if (top == lastTop) {
                i = count - 1;
            } else {
                // With 12 items and 5 visible, a jump from top 0, item 2 gives top 4, item 6, so
                // row 4 shows on both pages; the next jump's top of 8 is cut to 7 below.
                top += visible - 1;
                i += visible - 1;
            }
        } else if (dir & kDirLeft) {
            if (top != 0) {
                top -= visible - 1;
                i -= visible - 1;
            } else {
                i = 0;
            }
        }
    }
    // The upper bound goes first, so an empty list gives -1 here and then 0.
    if (i > count - 1) i = count - 1;
    if (i < 0) i = 0;
    if (lastTop < 0) lastTop = 0;
    if (top > lastTop) top = lastTop;
    if (top < 0) top = 0;
    *pTop = top;
    int along = origin + pitch * (i - top);
    if (bVertical == 1) {
        c.nScreenY = along;
        c.nScreenX = other;
    } else {
        c.nScreenX = along;
        c.nScreenY = other;
    }
}
