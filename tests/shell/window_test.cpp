// tests/shell/window_test.cpp
#include "shell/window.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/display.h"
#include "platform/message_queue.h"
#include "shell/dialog.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace window_test {

namespace {

// Answers 0 to whatever message it gets, so a window of class "Test" never reaches a cWindow. The
// tests tie the two together by storing the handle in m_hWnd themselves.
LRESULT PlainProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

// Registers the "Test" class for each test after clearing the window table. The tests don't
// destroy their windows one by one; the reset in TearDown keeps them from the next test.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetWindowThread();
        ResetWindowTable();
        WNDCLASSEXA wc;
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "Test";
        ASSERT_TRUE(RegisterClassExA(&wc));
    }
    void TearDown() override { ResetWindowTable(); }
    // The size is that of the whole window. With WS_POPUP alone there is no frame or caption to
    // add, so the same numbers can go to SetGeometry as the client size.
    HWND Create(int x, int y, int w, int h) {
        return CreateWindowExA(0, "Test", "", WS_POPUP, x, y, w, h, reinterpret_cast<HWND>(1), nullptr);
    }
};

// Counts its commands and sends itself one more from inside the handler.
class cNestingWindow : public cWindow {
public:
    // The inner command is sent before this handler returns, so the outer one is still running.
    // Without the refusal the two would call each other without end. The inner wParam differs,
    // which shows that the refusal doesn't depend on a repeated command.
    void OnCommand(WPARAM wParam, LPARAM) override {
        ++m_nCommands;
        m_nInner = static_cast<int>(Dispatch(m_hWnd, WM_COMMAND, wParam + 1, 0));
    }
    int m_nCommands = 0;
    // Starts at -1 so that a refused inner command, which gives 0, can be told from a handler that
    // never ran.
    int m_nInner = -1;
};

}  // namespace

TEST_F(WindowTest, CaptionAndThickFrameAddTheirMetricsToTheClientSize) {
    cWindow w;
    w.SetGeometry(640, 480, 100, 100, 640, 480, WS_POPUP | WS_CAPTION | WS_THICKFRAME, 0, 0, 0, 0, 0);
    EXPECT_EQ(w.m_rcWindow[2], 640 + 2 * GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(w.m_rcWindow[3], 480 + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME));
    cWindow d;
    d.SetGeometry(200, 100, 0, 0, 640, 480, WS_POPUP | WS_DLGFRAME, 1, 1, 1, 0, 3);
    // Dialog frame (a bit of the caption, so it counts as one), a menu, one top-bar row,
    // a status bar and both custom bars.
    const int h = GetSystemMetrics(SM_CXVSCROLL), v = GetSystemMetrics(SM_CYHSCROLL) + 20 + 28;
    EXPECT_EQ(d.m_rcWindow[2], 200 + h + 2 * GetSystemMetrics(SM_CXDLGFRAME));
    EXPECT_EQ(d.m_rcWindow[3], 100 + v + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU) +
                                   2 * GetSystemMetrics(SM_CYDLGFRAME));
    // Of the fixed 20 + 28 in v, the 28 lies above the view and moves its top down; the view
    // itself keeps the full 200 by 100 asked for.
    EXPECT_EQ(d.m_nViewTop, 28);
    EXPECT_EQ(d.m_nViewWidth, 200);
    EXPECT_EQ(d.m_nViewHeight, 100);
    MINMAXINFO mm{};
    d.GetMinMaxInfo(&mm);
    // The largest track width is the 640 limit passed to SetGeometry, widened by the same bar and
    // frame as the window itself.
    EXPECT_EQ(mm.ptMaxTrackSize.x, 640 + h + 2 * GetSystemMetrics(SM_CXDLGFRAME));
}

TEST_F(WindowTest, PlaceNearOwnerClampsToTheWorkArea) {
    int width = 0, height = 0;
    DisplayClientSize(width, height);
    struct {
        int x, y;
        int wantX, wantY;
    } const kCases[] = {
        {-1000, -1000, 30, 40},           // unset: not moved
        {-5, 10, 0, 10},                  // left of the desktop
        {width - 50, 5, width - 100, 5},  // right edge pulled in to end exactly there
        {10, height, 10, height - 60},    // below the bottom
    };
    // The window is 100 by 60, so at x = width - 50 it would end 50 past the right edge and is
    // moved back to width - 100. Each case starts from a new window at (30, 40), which lets the
    // unset case show that nothing moved.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.x);
        cWindow w;
        w.SetGeometry(100, 60, 0, 0, 640, 480, WS_POPUP, 0, 0, 0, 0, 0);
        w.m_hWnd = Create(30, 40, 100, 60);
        w.m_nPlaceX = c.x;
        w.m_nPlaceY = c.y;
        w.PlaceNearOwner();
        RECT rc;
        ASSERT_TRUE(GetWindowRect(w.m_hWnd, &rc));
        EXPECT_EQ(rc.left, c.wantX);
        EXPECT_EQ(rc.top, c.wantY);
    }
}

TEST_F(WindowTest, PlaceNearOwnerCentresOnTheOwnersClientArea) {
    cWindow owner;
    owner.SetGeometry(300, 200, 0, 0, 640, 480, WS_POPUP, 0, 0, 0, 0, 0);
    owner.m_hWnd = Create(20, 30, 300, 200);
    cWindow w;
    w.SetGeometry(100, 60, 0, 0, 640, 480, WS_POPUP, 0, 0, 0, 0, 0);
    w.m_hWnd = Create(0, 0, 100, 60);
    w.m_lpOwnerWindow = &owner;
    w.PlaceNearOwner();
    // Without m_bCentre the window takes the owner's client corner, which for a frameless owner is
    // its window corner.
    EXPECT_EQ(w.m_nX, 20);
    EXPECT_EQ(w.m_nY, 30);
    w.m_bCentre = 1;
    w.PlaceNearOwner();
    // Half the owner's size less half the window's own is added to the owner's corner: x = 20 +
    // 150 - 50 = 120 and y = 30 + 100 - 30 = 100.
    EXPECT_EQ(w.m_nX, 20 + 150 - 50);
    EXPECT_EQ(w.m_nY, 30 + 100 - 30);
}

TEST_F(WindowTest, ACommandInsideACommandIsRefused) {
    cNestingWindow w;
    EXPECT_EQ(w.Dispatch(reinterpret_cast<HWND>(7), WM_COMMAND, 1, 0), 1);
    EXPECT_EQ(w.m_nCommands, 1);
    EXPECT_EQ(w.m_nInner, 0);
    // The guard is cleared afterwards.
    EXPECT_EQ(w.Dispatch(reinterpret_cast<HWND>(7), WM_COMMAND, 1, 0), 1);
    EXPECT_EQ(w.m_nCommands, 2);
}

// Several Windows messages share a number: 0x100 is also WM_KEYDOWN and 0x200 also WM_MOUSEMOVE.
// The order of the table therefore decides which name comes out, and reordering it changes
// results. A number with no entry is given in decimal, 0x401 as "1025".
TEST(WmName, NamesByFirstMatchAndNumbersOtherwise) {
    EXPECT_STREQ(WmName(0x100), "WM_KEYFIRST");
    EXPECT_STREQ(WmName(0x200), "WM_MOUSEFIRST");
    EXPECT_STREQ(WmName(0x10F), "WM_IME_COMPOSITION");
    EXPECT_STREQ(WmName(0x10), "WM_CLOSE");
    EXPECT_STREQ(WmName(0x8000), "WM_APP");
    EXPECT_STREQ(WmName(0x401), "1025");
    EXPECT_EQ(WmNameTableCount, 192);
    EXPECT_STREQ(WmNameTable[0].lpName, "WM_NULL");
    EXPECT_STREQ(WmNameTable[WmNameTableCount - 1].lpName, "WM_USER");
}

namespace {

// A dialog that ends itself from a command posted while it runs.
class cTestDialog : public cDialog {
public:
    // A dialog procedure is a plain function with no object, so s_pLive supplies it. It must be
    // set before RunModal, and one dialog of this class can run at a time.
    static intptr_t Proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        return s_pLive->WndProc(hWnd, msg, wParam, lParam);
    }
    // The command is posted, not sent, so it waits in the queue until the dialog's loop takes it
    // out; ending thus goes through the pump.
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override {
        cDialog::OnInitDialog(wParam, lParam);
        m_bReady = 1;
        PostMessageA(m_hWnd, WM_COMMAND, IDOK, 0);
    }
    void OnCommand(WPARAM wParam, LPARAM lParam) override {
        cDialog::OnCommand(wParam, lParam);
        // The low 16 bits of wParam hold the control's id; the high bits can carry a notification
        // code and are masked off. The 42 comes back as RunModal's result.
        if ((wParam & 0xFFFF) == IDOK) End(42);
    }
    static inline cTestDialog* s_pLive = nullptr;
};

}  // namespace

TEST_F(WindowTest, AModalDialogPumpsUntilItEndsAndGivesBackItsResult) {
    cControlList list;
    cWindow listed;
    listed.SetGeometry(10, 10, 0, 0, 640, 480, WS_POPUP, 0, 0, 0, 0, 0);
    listed.m_hWnd = Create(0, 0, 10, 10);
    list.m_lWindows.push_back(&listed);
    cTestDialog dlg;
    cTestDialog::s_pLive = &dlg;
    dlg.Init(102, nullptr, 1, &list);
    dlg.m_lpDlgProc = cTestDialog::Proc;
    EXPECT_EQ(dlg.RunModal(4), 42);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(RunningDialogCount(), 0);
    // Disabled while it ran, enabled again after.
    EXPECT_EQ(listed.m_dwStyle & WS_DISABLED, 0u);
}

namespace {

// Scrolls its custom vertical bar by keys and ends with the bar's position.
class cScrollDialog : public cDialog {
public:
    static intptr_t Proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        return s_pLive->WndProc(hWnd, msg, wParam, lParam);
    }
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override {
        cDialog::OnInitDialog(wParam, lParam);
        for (WPARAM key : {0x28, 0x22, 0x23}) PostMessageA(m_hWnd, WM_KEYDOWN, key, 0);
    }
    // The base class runs first, so the bar has already moved when its position is read. Both
    // scroll messages count, one for each posted key, and the third ends the dialog; if a key gave
    // no scroll message, the dialog would go on running.
    LRESULT WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
        const LRESULT r = cDialog::WndProc(hWnd, msg, wParam, lParam);
        if ((msg == WM_VSCROLL || msg == WM_HSCROLL) && ++m_nScrolls == 3) End(m_VScroll.m_nPos);
        return r;
    }
    void OnPaint() override { ++m_nPaints; }
    int m_nScrolls = 0;
    int m_nPaints = 0;
    static inline cScrollDialog* s_pLive = nullptr;
};

}  // namespace

TEST_F(WindowTest, DialogKeysScrollItsOwnBarAndRedrawOnlyOnAChange) {
    cScrollDialog dlg;
    cScrollDialog::s_pLive = &dlg;
    dlg.Init(103, nullptr, 1, nullptr);
    // The last argument, 2, gives the dialog its vertical bar without the horizontal one.
    dlg.SetGeometry(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0, 2);
    dlg.m_lpDlgProc = cScrollDialog::Proc;
    dlg.m_VScroll.m_nMax = 10;
    dlg.m_VScroll.m_nPage = 3;
    // Down: 1; PageDown: 4; End scrolls sideways, and there is no horizontal bar.
    EXPECT_EQ(dlg.RunModal(0), 4);
    // One paint for each of the two moves; the sideways scroll changes nothing and adds none.
    EXPECT_EQ(dlg.m_nPaints, 2);
}

TEST(ScrollBar, StaysWithinItsRangeLessThePage) {
    cScrollBar bar;
    bar.m_nMin = 0;
    bar.m_nMax = 10;
    bar.m_nPage = 4;
    // The steps run in order on one bar, each from where the last one left it. The highest
    // position is 10 - 4 + 1 = 7, so paging down goes 0, 4, then 8 cut to 7, and a further page
    // reports no change. Code 5 jumps to the thumb value 2, and paging up from there gives -2, cut
    // to 0.
    const struct {
        int code, thumb, want, changed;
    } kSteps[] = {{0, 0, 0, 0}, {3, 0, 4, 1}, {3, 0, 7, 1}, {3, 0, 7, 0},
                  {5, 2, 2, 1}, {2, 0, 0, 1}, {1, 0, 1, 1}};
    for (const auto& s : kSteps) {
        EXPECT_EQ(bar.Scroll(s.code, s.thumb), s.changed) << s.code;
        EXPECT_EQ(bar.m_nPos, s.want) << s.code;
    }
}

}  // namespace window_test
