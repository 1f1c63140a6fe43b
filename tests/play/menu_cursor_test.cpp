// tests/play/menu_cursor_test.cpp
#include "play/menu_cursor.h"

#include <gtest/gtest.h>

#include "shell/input_state.h"

namespace {

// A named constant because the moves take the address of the direction bits.
constexpr uint16_t kNone = 0;

void ExpectPos(const CURSORPOS& p, int x, int y, int sx, int sy) {
    EXPECT_EQ(p.nX, x);
    EXPECT_EQ(p.nY, y);
    EXPECT_EQ(p.nScreenX, sx);
    EXPECT_EQ(p.nScreenY, sy);
}

}  // namespace

// After the input come the origin, the step per column and row, and the number of columns and
// rows. The screen place is origin plus cell times step: up from row 0 of 7 gives row 6 at 200 + 6
// * 24 = 344.
TEST(MenuCursorGrid, WrapsAtEveryEdge) {
    cMenuCursor c;
    const uint16_t up = kDirUp, down = kDirDown, left = kDirLeft, right = kDirRight;
    c.MoveGrid(&up, 100, 200, 0, 24, 1, 7);
    ExpectPos(*c.m_pCur, 0, 6, 100, 200 + 6 * 24);
    c.MoveGrid(&down, 100, 200, 0, 24, 1, 7);
    ExpectPos(*c.m_pCur, 0, 0, 100, 200);
    c.MoveGrid(&left, 10, 20, 50, 30, 3, 2);
    ExpectPos(*c.m_pCur, 2, 0, 110, 20);
    c.MoveGrid(&right, 10, 20, 50, 30, 3, 2);
    ExpectPos(*c.m_pCur, 0, 0, 10, 20);
}

TEST(MenuCursorGrid, DiagonalMovesBothAxesAndLeftWinsOverRight) {
    cMenuCursor c;
    const uint16_t downRight = kDirDown | kDirRight;
    c.MoveGrid(&downRight, 0, 0, 10, 10, 4, 4);
    ExpectPos(*c.m_pCur, 1, 1, 10, 10);
    const uint16_t all = kDirLeft | kDirRight | kDirUp | kDirDown;
    // From (1, 1) in a 4 x 4 grid, right and down would give 2 and cancelling would give 1, so 0
    // on both axes shows that left and up win.
    c.MoveGrid(&all, 0, 0, 10, 10, 4, 4);
    ExpectPos(*c.m_pCur, 0, 0, 0, 0);
    // Without a direction the cell stays, but the screen place is still worked out anew from the
    // origin given.
    c.MoveGrid(&kNone, 5, 5, 10, 10, 4, 4);
    ExpectPos(*c.m_pCur, 0, 0, 5, 5);
}

TEST(MenuCursorGrid, NegativeSizeChangesNothing) {
    cMenuCursor c;
    const uint16_t down = kDirDown;
    // One call has a negative row count, the other a negative column count. The screen place stays
    // 0 too, although the origin is 7.
    c.MoveGrid(&down, 7, 7, 1, 1, 1, -1);
    c.MoveGrid(&down, 7, 7, 1, 1, -1, 3);
    ExpectPos(*c.m_pCur, 0, 0, 0, 0);
}

// Row and top are item indices counted from the start of the list. A page jump moves both by 9,
// one less than the ten visible rows: row 3, top 0 becomes row 12, top 9. The top stops at 99 - 10
// = 89; when it already stands there, the row goes to 98.
struct ListCase {
    const char* name;
    uint16_t dir;
    int row, top;
    int wantRow, wantTop;
};
// 99 items, 10 visible, page jumps on.
const ListCase kListCases[] = {
    {"down inside the page", kDirDown, 3, 0, 4, 0},
    {"down from the last visible row scrolls", kDirDown, 9, 0, 10, 1},
    {"up from the first visible row scrolls", kDirUp, 10, 10, 9, 9},
    {"up at the top stays", kDirUp, 0, 0, 0, 0},
    {"down at the end stays", kDirDown, 98, 89, 98, 89},
    {"next page", kDirRight, 3, 0, 12, 9},
    {"next page on the last page goes to the last row", kDirRight, 95, 89, 98, 89},
    {"next page near the end stops at the last page", kDirRight, 85, 85, 94, 89},
    {"previous page", kDirLeft, 12, 9, 3, 0},
    {"previous page on the first page goes to the first row", kDirLeft, 7, 0, 0, 0},
    {"previous page near the start stops at the first page", kDirLeft, 5, 4, 0, 0},
    {"down and next page together", kDirDown | kDirRight, 9, 0, 19, 10},
};

TEST(MenuCursorList, ScrollsAndJumpsPagesWithoutWrapping) {
    for (const auto& c : kListCases) {
        SCOPED_TRACE(c.name);
        cMenuCursor m;
        m.m_pCur->nY = c.row;
        int top = c.top;
        m.MoveList(&c.dir, 1, &top, 40, 20, 64, 10, 99, 1);
        EXPECT_EQ(m.m_pCur->nY, c.wantRow);
        EXPECT_EQ(top, c.wantTop);
        // The screen place follows the row within the page: row 12 with top 9 is drawn at 40 + 20
        // * 3 = 100.
        EXPECT_EQ(m.m_pCur->nScreenY, 40 + 20 * (c.wantRow - c.wantTop));
        EXPECT_EQ(m.m_pCur->nScreenX, 64);
    }
}

TEST(MenuCursorList, WithoutPagingSidewaysDoesNothing) {
    cMenuCursor m;
    m.m_pCur->nY = 3;
    int top = 0;
    const uint16_t right = kDirRight;
    m.MoveList(&right, 1, &top, 0, 10, 0, 10, 99, 0);
    EXPECT_EQ(m.m_pCur->nY, 3);
    EXPECT_EQ(top, 0);
}

TEST(MenuCursorList, HorizontalListMovesTheColumn) {
    cMenuCursor m;
    int top = 0;
    const uint16_t down = kDirDown;
    // With the second argument 0 the list runs sideways: 100 and 30 become the x origin and step,
    // 400 the fixed y. Down still means the next item.
    m.MoveList(&down, 0, &top, 100, 30, 400, 5, 8, 0);
    ExpectPos(*m.m_pCur, 1, 0, 130, 400);
}

TEST(MenuCursorList, ShortAndEmptyListsKeepTheCursorInRange) {
    cMenuCursor m;
    int top = 0;
    const uint16_t down = kDirDown, right = kDirRight;
    // Three items fit in ten rows, so the last possible top would be 3 - 10 = -7; it has to be
    // held at 0.
    for (int i = 0; i < 5; ++i) m.MoveList(&down, 1, &top, 0, 10, 0, 10, 3, 1);
    EXPECT_EQ(m.m_pCur->nY, 2);
    EXPECT_EQ(top, 0);
    m.MoveList(&right, 1, &top, 0, 10, 0, 10, 3, 1);
    EXPECT_EQ(m.m_pCur->nY, 2);
    EXPECT_EQ(top, 0);
    // With no items the last row would be -1; the cursor goes to 0 instead.
    m.MoveList(&down, 1, &top, 0, 10, 0, 10, 0, 1);
    EXPECT_EQ(m.m_pCur->nY, 0);
    EXPECT_EQ(top, 0);
}

TEST(MenuCursorStack, PushAndPopReturnToTheParent) {
    cMenuCursor c;
    *c.m_pCur = {0, 4, 10, 20};
    // The argument 0 starts the child at zero instead of at the parent's place. The parent's entry
    // keeps its values below it for Pop.
    c.Push(0);
    EXPECT_EQ(c.m_vStack.size(), 2u);
    ExpectPos(*c.m_pCur, 0, 0, 0, 0);
    ASSERT_NE(c.m_pPrev, nullptr);
    EXPECT_EQ(c.m_pPrev->nY, 4);
    c.m_pCur->nY = 2;
    c.Pop(1);
    EXPECT_EQ(c.m_vStack.size(), 1u);
    EXPECT_EQ(c.m_pPrev, nullptr);
    ExpectPos(*c.m_pCur, 0, 4, 10, 20);
}

TEST(MenuCursorStack, PushWithCopyStartsWhereTheParentStands) {
    cMenuCursor c;
    *c.m_pCur = {1, 5, 30, 40};
    c.Push(1);
    ExpectPos(*c.m_pCur, 1, 5, 30, 40);
    ExpectPos(*c.m_pPrev, 1, 5, 30, 40);
}

TEST(MenuCursorStack, PopModesZeroKeepOrTakeTheChild) {
    const struct {
        int mode;
        int wantY;
    } cases[] = {{0, 0}, {1, 4}, {2, 9}};
    for (const auto& k : cases) {
        cMenuCursor c;
        c.m_pCur->nY = 4;
        c.Push(0);
        c.m_pCur->nY = 9;
        // Mode 0 zeroes the parent's row, 1 leaves its 4, and 2 carries over the child's 9.
        c.Pop(k.mode);
        EXPECT_EQ(c.m_pCur->nY, k.wantY) << k.mode;
    }
}

TEST(MenuCursorStack, PopOnASingleLevelChangesNothing) {
    cMenuCursor c;
    *c.m_pCur = {2, 3, 4, 5};
    // Mode 0 would zero the position if the pop were carried out, so the unchanged values show
    // that the last level is left alone.
    c.Pop(0);
    EXPECT_EQ(c.m_vStack.size(), 1u);
    ExpectPos(*c.m_pCur, 2, 3, 4, 5);
}

TEST(MenuCursorStack, PointersFollowTheStackThroughManyLevelsAndReset) {
    cMenuCursor c;
    // Forty levels make the vector reallocate several times, which invalidates pointers into it.
    // Push therefore has to set both pointers again after the stack has grown.
    for (int i = 1; i <= 40; ++i) {
        c.Push(1);
        c.m_pCur->nY = i;
        ASSERT_EQ(c.m_pCur, &c.m_vStack.back());
        ASSERT_EQ(c.m_pPrev, &c.m_vStack[c.m_vStack.size() - 2]);
        ASSERT_EQ(c.m_pPrev->nY, i - 1);
    }
    c.Reset();
    EXPECT_EQ(c.m_vStack.size(), 1u);
    EXPECT_EQ(c.m_pCur, &c.m_vStack[0]);
    EXPECT_EQ(c.m_pPrev, nullptr);
    ExpectPos(*c.m_pCur, 0, 0, 0, 0);
}
