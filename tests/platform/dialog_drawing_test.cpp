// tests/platform/dialog_drawing_test.cpp
// A template dialog run over a picture: what it draws, and the mouse, keys and scripted
// answers it takes.
#include "platform/dialog_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog_answers.h"
#include "platform/dialog_controls.h"
#include "platform/dialog_templates.h"
#include "platform/display.h"
#include "platform/file_dialog.h"
#include "platform/keyboard.h"
#include "platform/keyboard_hook.h"
#include "platform/message_queue.h"
#include "platform/pixel_layout.h"
#include "platform/window.h"
#include "platform/window_events.h"
#include "tests/support/dialog_fit.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/queue_watch.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace dialog_drawing_test {

namespace {

// Runs modal template dialogs without a screen and checks them through two global records: Sink
// copies the drawn picture into g_Picture, and TestProc fills g_Seen with the commands, the
// scrolls and the controls' last state. Clicks, keys and scripted answers must be queued before
// Run, because DialogBoxParamA returns only once the dialog has ended; with nothing left to take,
// the dialog ends as its default button. The list box, edit and cursor tests call the platform
// functions directly on windows or state they set up themselves.
constexpr int kTemplate = 0x7E10;
// Script lines name these ids as plain numbers, such as "click 104" and "select 102 3", so a
// control given another number needs those lines changed too.
constexpr int kStatic = 100, kEdit = 101, kList = 102, kBar = 103, kCheck = 104;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Differs from the colours the tests look for inside a dialog, so a dot of this colour is one the
// dialog left alone.
constexpr uint32_t kFrameColour = 0x336699;

// In dialog units, which the dialog face turns into dots.
const DIALOGITEM kItems[] = {
    {kStatic, "static", kChild | SS_LEFT, 8, 8, 80, 8, "Hello"},
    {kEdit, "edit", kChild | WS_BORDER | WS_TABSTOP, 8, 24, 80, 12, ""},
    {kList, "listbox", kChild | WS_BORDER | WS_TABSTOP, 8, 40, 60, 40, ""},
    {kBar, "scrollbar", kChild | 0x1, 100, 40, 12, 40, ""},
    {kCheck, "button", kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 8, 88, 60, 8, "Check"},
    {IDOK, "button", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 104, 96, 40, 14, "OK"},
    {IDCANCEL, "button", kChild | BS_PUSHBUTTON | WS_TABSTOP, 104, 8, 40, 14, "Cancel"},
};
const DIALOGTEMPLATE kDialog = {kTemplate,
                                WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                160,
                                120,
                                "Test",
                                kItems,
                                static_cast<int>(std::size(kItems))};

// The dialog is moved to (100, 50); its client area starts 3 dots right of that and
// 22 down (the 19-dot caption and the 3-dot frame).
constexpr int kLeft = 100, kTop = 50, kClientX = 103, kClientY = 72;
// The right and bottom edges lie one past the last dot, so the last dot inside is at (r - 1, b -
// 1) and the one at r is already outside.
struct cBox {
    int l, t, r, b;
    int MidX() const { return (l + r) / 2; }
    int MidY() const { return (t + b) / 2; }
};
// A control's rectangle in the picture, from its place in the template.
cBox BoxOf(int id) {
    for (const DIALOGITEM& item : kItems)
        if (item.wId == id) {
            // Place and size are turned into dots separately and then added, so the rounding of
            // the one does not mix with that of the other.
            const int l = kClientX + DialogUnitsToDotsX(item.x), t = kClientY + DialogUnitsToDotsY(item.y);
            return cBox{l, t, l + DialogUnitsToDotsX(item.cx), t + DialogUnitsToDotsY(item.cy)};
        }
    // An id missing from the template gives an empty box at (0, 0), in which Count finds nothing.
    return cBox{};
}
// The dialog's own rectangle: its client area and the frame around it.
cBox DialogBox() {
    return cBox{kLeft, kTop, kClientX + DialogUnitsToDotsX(kDialog.cx) + 3,
                kClientY + DialogUnitsToDotsY(kDialog.cy) + 3};
}
// Worked out while the program loads, before SetUp runs, so the conversion from dialog units has
// to work without anything the fixture prepares.
const cBox kEditBox = BoxOf(kEdit), kListBox = BoxOf(kList), kBarBox = BoxOf(kBar), kOkBox = BoxOf(IDOK),
           kCancelBox = BoxOf(IDCANCEL), kCheckBox = BoxOf(kCheck), kStaticBox = BoxOf(kStatic);

// What the dialog saw and how it ended.
struct cSeen {
    intptr_t nResult = 0;
    std::vector<std::pair<int, int>> commands;  // id, notification
    std::vector<int> scrolls;
    std::string strEdit;
    // The end of the edit's selection, which is the caret's place once nothing is selected.
    DWORD dwCaret = 0;
    int nSel = -1, nCheck = 0;
};
// Global because the dialog procedure is a plain function. Tests that run the dialog more than
// once clear it between runs, or commands and scrolls would pile up.
cSeen g_Seen;
std::vector<uint32_t> g_Picture;
int g_nPictureWidth = 0, g_nPictureHeight = 0;

intptr_t TestProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG: {
            // A fixed place lets the tests work out positions in the picture from the template
            // alone; SWP_NOSIZE makes the two zeros for the size count for nothing.
            SetWindowPos(hDlg, nullptr, kLeft, kTop, 0, 0, SWP_NOSIZE);
            for (int i = 0; i < 10; ++i) {
                const std::string row = "row " + std::to_string(i);
                SendMessageA(GetDlgItem(hDlg, kList), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
            }
            // Row 1 is what g_Seen.nSel reports when no input touches the list.
            SendMessageA(GetDlgItem(hDlg, kList), LB_SETCURSEL, 1, 0);
            SCROLLINFO si;
            si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            si.nMax = 9;
            // A page of 2 in a range of 0 to 9 leaves track below the thumb, which the mouse test
            // clicks for a page down.
            si.nPage = 2;
            SetScrollInfo(GetDlgItem(hDlg, kBar), SB_CTL, &si, TRUE);
            SetWindowTextA(GetDlgItem(hDlg, kEdit), "abcdef");
            // From 0 to -1 selects the whole text, so typed text replaces "abcdef" and an edit
            // that gets no input reports its selection's end as 6.
            SendMessageA(GetDlgItem(hDlg, kEdit), EM_SETSEL, 0, -1);
            // A nonzero answer leaves the first focus to the dialog, which gives it to the first
            // tab stop, the edit. The key tests count their Tab presses from there.
            return 1;
        }
        case WM_COMMAND: {
            const int id = static_cast<int>(wParam & 0xFFFF), code = static_cast<int>(wParam >> 16);
            g_Seen.commands.emplace_back(id, code);
            // Code 0 is a button press, and 1000 is the default button's number in
            // OkIsTheDefaultButtonOfTheDialog. The controls are read before EndDialog because they
            // no longer exist when Run returns.
            if ((id == IDOK || id == IDCANCEL || id == 1000) && code == 0) {
                char text[64];
                GetWindowTextA(GetDlgItem(hDlg, kEdit), text, sizeof text);
                g_Seen.strEdit = text;
                DWORD s = 0;
                SendMessageA(GetDlgItem(hDlg, kEdit), EM_GETSEL, reinterpret_cast<WPARAM>(&s),
                             reinterpret_cast<LPARAM>(&g_Seen.dwCaret));
                g_Seen.nSel = static_cast<int>(SendMessageA(GetDlgItem(hDlg, kList), LB_GETCURSEL, 0, 0));
                g_Seen.nCheck = static_cast<int>(SendMessageA(GetDlgItem(hDlg, kCheck), BM_GETCHECK, 0, 0));
                EndDialog(hDlg, id);
            }
            return 1;
        }
        case 0x0115:  // WM_VSCROLL
            g_Seen.scrolls.push_back(static_cast<int>(wParam & 0xFFFF));
            return 1;
        default:
            return 0;
    }
}

void Sink(HWND, const std::vector<uint32_t>& pixels, int width, int height) {
    // Copied, so the last picture can still be read after the dialog has closed; a later picture
    // replaces it.
    g_Picture = pixels;
    g_nPictureWidth = width;
    g_nPictureHeight = height;
}

class DialogDrawingTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        RegisterDialogTemplate(&kDialog);
        SetDialogPictureSink(Sink);
        g_Seen = cSeen{};
        // Without this a test could pass on the picture an earlier test left behind.
        g_Picture.clear();
    }
    static void SubmitFrame(uint32_t colour) {
        cPixelBuffer picture;
        picture.Allocate(640, 480, LayoutX8R8G8B8());
        for (int y = 0; y < 480; ++y) {
            // Each row is reached through Row(y), so the fill does not assume that rows follow
            // each other without a gap.
            auto* row = reinterpret_cast<uint32_t*>(picture.Row(y));
            std::fill_n(row, 640, colour);
        }
        DisplaySubmitFrame(picture, nullptr);
    }
    static void Run() {
        g_Seen.nResult = DialogBoxParamA(GetModuleInstance(), kTemplate, nullptr, TestProc, 0);
    }
    static uint32_t At(int x, int y) {
        // There is no bounds check, so a picture must have arrived and the point must lie inside
        // it. The mask drops the top byte, and colours compare as 0xRRGGBB.
        return g_Picture[static_cast<size_t>(y) * static_cast<size_t>(g_nPictureWidth) +
                         static_cast<size_t>(x)] &
               0xFFFFFF;
    }
    static int Count(const cBox& box, uint32_t colour) {
        int n = 0;
        for (int y = box.t; y < box.b; ++y)
            for (int x = box.l; x < box.r; ++x) n += At(x, y) == colour;
        return n;
    }
    // Button 1 at a point of the picture. A double click takes two calls, the first with clicks at
    // 1 and the second at 2.
    static void Click(int x, int y, int clicks = 1) { PushSyntheticClick(x, y, 1, clicks); }
};

}  // namespace

TEST_F(DialogDrawingTest, TheDialogIsDrawnOverTheLastFrame) {
    SubmitFrame(kFrameColour);
    Run();  // headless with no input: ends as its default button
    EXPECT_EQ(g_Seen.nResult, IDOK);
    ASSERT_EQ(g_nPictureWidth, 640);
    ASSERT_EQ(g_nPictureHeight, 480);
    // Outside the dialog the frame is untouched.
    const cBox dialog = DialogBox();
    // Apart from the far point, these lie one dot beyond the left, right and bottom edges, so a
    // dialog drawn one dot too wide or too high is caught.
    for (auto [x, y] :
         {std::pair{50, 20}, {kLeft - 1, kTop}, {dialog.r, dialog.MidY()}, {dialog.MidX(), dialog.b}})
        EXPECT_EQ(At(x, y), kFrameColour) << x << "," << y;
    // The frame, the title bar and a control's face.
    EXPECT_EQ(At(kLeft, kTop), 0xD4D0C8u);
    EXPECT_EQ(At(dialog.r - 1, dialog.b - 1), 0x404040u);
    // Six dots in from the corner is past the 3-dot frame and inside the 19-dot caption, away from
    // the title at the left.
    EXPECT_EQ(At(dialog.r - 6, kTop + 6), 0x0A246Au);
    EXPECT_GT(Count(cBox{kLeft + 3, kTop + 3, kLeft + 40, kTop + 21}, 0xFFFFFF), 0);  // the title "Test"
    // The default button has a black outline; the other one a light top edge.
    EXPECT_EQ(At(kOkBox.MidX(), kOkBox.t), 0u);
    EXPECT_EQ(At(kCancelBox.MidX(), kCancelBox.t), 0xFFFFFFu);
    // The static text draws dark dots on the face.
    EXPECT_GT(Count(kStaticBox, 0), 0);
    // The focused edit shows its whole text selected.
    EXPECT_GT(Count(kEditBox, 0x0A246A), 0);
    // The list box: row 0 on white, row 1 selected (the list has no focus: face colour),
    // and a scroll bar down its right side since 10 rows do not fit in 4.
    EXPECT_EQ(At(kListBox.l + 60, kListBox.t + 1 + 6), 0xFFFFFFu);
    // Rows are 13 dots high under a one-dot border, so row 1 starts at t + 14 and this is t + 20,
    // near its middle. 60 dots in is to the right of the short row text.
    EXPECT_EQ(At(kListBox.l + 60, kListBox.t + 1 + 13 + 6), 0xD4D0C8u);
    EXPECT_NE(At(kListBox.r - 5, kListBox.MidY()), 0xFFFFFFu);
}

TEST_F(DialogDrawingTest, BeforeTheFirstFrameTheDialogIsDrawnOverBlack) {
    Run();
    // Asserted before At is used, since At would index an empty picture if nothing had been drawn.
    ASSERT_EQ(g_Picture.size(), 640u * 480u);
    EXPECT_EQ(At(50, 20), 0u);
    EXPECT_EQ(At(kLeft, kTop), 0xD4D0C8u);
}

TEST_F(DialogDrawingTest, MouseClicksActOnTheControlUnderThePointer) {
    SubmitFrame(kFrameColour);
    // The text starts 2 dots inside the edit, so this is the gap between "c" and "d", and the
    // click must put the caret at 3.
    const int afterAbc = kEditBox.l + 2 + DialogTextWidth("abc", 3);
    // Row 2 starts at t + 1 + 26, and 5 dots more stay well inside its 13.
    const int row2 = kListBox.t + 1 + 2 * 13 + 5;
    Click(afterAbc, kEditBox.MidY());
    Click(kListBox.l + 20, row2);
    Click(kListBox.l + 20, row2, 2);
    Click(kCheckBox.l + 5, kCheckBox.MidY());
    Click(kBarBox.MidX(), kBarBox.b - 20);  // the track below the thumb
    Click(kBarBox.MidX(), kBarBox.t + 3);   // the top arrow
    // The clicks are taken in the order queued, so this one comes last: it ends the dialog, and a
    // click after it would not act on this run.
    Click(kCancelBox.MidX(), kCancelBox.MidY());
    Run();
    EXPECT_EQ(g_Seen.nResult, IDCANCEL);
    EXPECT_EQ(g_Seen.dwCaret, 3u);
    EXPECT_EQ(g_Seen.nSel, 2);
    EXPECT_EQ(g_Seen.nCheck, BST_CHECKED);
    EXPECT_EQ(g_Seen.scrolls, (std::vector<int>{3, 0}));  // page down, line up
    // The first click moves the choice from row 1 to row 2 and gives LBN_SELCHANGE. The second
    // lands on the row already chosen, so only LBN_DBLCLK follows.
    const std::vector<std::pair<int, int>> lists = {{kList, LBN_SELCHANGE}, {kList, LBN_DBLCLK}};
    std::vector<std::pair<int, int>> seen;
    for (const auto& c : g_Seen.commands)
        if (c.first == kList) seen.push_back(c);
    EXPECT_EQ(seen, lists);
}

TEST_F(DialogDrawingTest, AButtonActsOnlyWhenReleasedOverItself) {
    const struct {
        int releaseX, releaseY;
        intptr_t want;
    } kCases[] = {
        {kCancelBox.MidX(), kCancelBox.MidY(), IDCANCEL},
        {50, 20, IDOK},                        // let go outside: nothing, then the default button
        {kOkBox.MidX(), kOkBox.MidY(), IDOK},  // let go over another button: nothing either
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.releaseX);
        // One event is filled step by step and pushed four times, so each push carries what the
        // earlier steps set. The press relies on bDown starting as true, and the release changes
        // only bDown, keeping button 1 and the place of the last move.
        SYNTHETICEVENT e;
        e.kind = SYNTHETICEVENT::MOUSE_MOVE;
        e.x = kCancelBox.MidX();
        e.y = kCancelBox.MidY();
        PushSyntheticEvent(e);
        e.kind = SYNTHETICEVENT::MOUSE_BUTTON;
        e.nButton = 1;
        PushSyntheticEvent(e);
        e.kind = SYNTHETICEVENT::MOUSE_MOVE;
        e.x = c.releaseX;
        e.y = c.releaseY;
        PushSyntheticEvent(e);
        e.kind = SYNTHETICEVENT::MOUSE_BUTTON;
        e.bDown = false;
        PushSyntheticEvent(e);
        g_Seen = cSeen{};
        Run();
        EXPECT_EQ(g_Seen.nResult, c.want);
    }
}

TEST_F(DialogDrawingTest, ScriptedAnswersAreServedInOrderAndLeftOnesWaitForTheNextDialog) {
    // "ok" ends the first dialog with "key Escape" still queued; the second Run takes that key and
    // ends with IDCANCEL.
    for (const char* line : {"text xyz", "click 104", "select 102 3", "ok", "key Escape"})
        ASSERT_TRUE(QueueDialogAnswer(line)) << line;
    Run();
    EXPECT_EQ(g_Seen.nResult, IDOK);
    EXPECT_EQ(g_Seen.strEdit, "xyz");  // the selected old text replaced
    EXPECT_EQ(g_Seen.nCheck, BST_CHECKED);
    EXPECT_EQ(g_Seen.nSel, 3);
    EXPECT_TRUE(HasDialogAnswers());
    g_Seen = cSeen{};
    Run();
    EXPECT_EQ(g_Seen.nResult, IDCANCEL);
    EXPECT_FALSE(HasDialogAnswers());
}

TEST(DialogAnswers, LinesAreCheckedAsTheyAreQueued) {
    const struct {
        const char* line;
        bool bOk;
    } kCases[] = {
        {"text abc", true},
        {"text", true},
        {"key Return", true},
        {"key PageDown", true},
        {"click 1", true},
        {"dblclick 102", true},
        {"select 102 3", true},
        {"file a\\b.rpl4_753", true},
        {"ok", true},
        {"cancel", true},
        {"", false},
        {"press 1", false},
        {"key NoSuchKey", false},
        {"key", false},
        {"click", false},
        {"click x", false},
        {"select 102", false},
        {"file", false},
    };
    for (const auto& c : kCases) {
        // With the queue emptied first, HasDialogAnswers tells about this line alone, so a refused
        // line must leave nothing behind.
        ClearDialogAnswers();
        EXPECT_EQ(QueueDialogAnswer(c.line), c.bOk) << c.line;
        EXPECT_EQ(HasDialogAnswers(), c.bOk) << c.line;
    }
    ClearDialogAnswers();
}

namespace {

LRESULT HostProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

}  // namespace

TEST(ListBoxKeys, ArrowsPagesHomeAndEndMoveTheSelectionAndKeepItInView) {
    SetWindowThread();
    // These tests do without the dialog fixture, so they clear the window table themselves, here
    // and again at the end.
    ResetWindowTable();
    WNDCLASSEXA wc;
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = "Host";
    ASSERT_TRUE(RegisterClassExA(&wc));
    HWND hHost = CreateWindowExA(0, "Host", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr);
    // 60 dots: 4 rows of 13 in view, so a page moves 3.
    HWND hList = CreateDialogControl(hHost, 7, "listbox", WS_VISIBLE | WS_TABSTOP, 0, 0, 80, 60, "");
    for (int i = 0; i < 20; ++i) SendMessageA(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("r"));
    ASSERT_EQ(ListBoxVisibleRows(hList), 4);
    SetFocus(hList);
    // The selection to start from, the key, then the selection and top row wanted. From row 5 the
    // top is set to 2; VK_NEXT goes 3 rows on to 8, and showing rows 5 to 8 needs top 5. From 18
    // the move stops at the last row, 19, with top 16.
    const struct {
        int from, vk, want, top;
    } kCases[] = {
        {-1, VK_DOWN, 0, 0}, {0, VK_DOWN, 1, 0},  {0, VK_UP, 0, 0},      {5, VK_NEXT, 8, 5},
        {5, VK_PRIOR, 2, 2}, {1, VK_PRIOR, 0, 0}, {18, VK_NEXT, 19, 16}, {9, VK_HOME, 0, 0},
        {2, VK_END, 19, 16}, {-1, VK_UP, 0, 0},   {-1, VK_NEXT, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.from * 1000 + c.vk);
        // A start of -1 clears the selection; each key tried from there chooses row 0.
        SendMessageA(hList, LB_SETCURSEL, static_cast<WPARAM>(c.from), 0);
        // Puts the starting row last of the four in view where it can, so a move down has to
        // scroll and a move up by a page need not go past the top.
        SendMessageA(hList, LB_SETTOPINDEX, static_cast<WPARAM>(std::max(0, c.from - 3)), 0);
        EXPECT_TRUE(ListBoxKey(hHost, c.vk));
        EXPECT_EQ(SendMessageA(hList, LB_GETCURSEL, 0, 0), c.want);
        EXPECT_EQ(SendMessageA(hList, LB_GETTOPINDEX, 0, 0), c.top);
    }
    EXPECT_FALSE(ListBoxKey(hHost, VK_LEFT));
    // The selection change reached the host as LBN_SELCHANGE; the notices of the other
    // moves are not read.
    MSG msg;
    // The filter takes the oldest WM_COMMAND from the queue, which holds the control's id in the
    // low word and the notification in the high word.
    ASSERT_TRUE(PeekMessageA(&msg, hHost, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(7 | (LBN_SELCHANGE << 16)));
    // The notices of the other moves are still queued and would otherwise reach a later test.
    DiscardQueuedMessages();
    ResetWindowTable();
}

TEST(CursorWarp, TheCursorStaysInsideThePictureAndThePointerFollowsIt) {
    // Static so that the lambda needs no capture and can be passed as a plain function; it is
    // cleared because it outlives the test.
    static std::vector<std::pair<int, int>> s_Warps;
    s_Warps.clear();
    DisplayReset();
    SetCursorWarpHook([](int x, int y) { s_Warps.emplace_back(x, y); });
    // The picture is 640 by 480, and each axis is held on its own: (-5, 900) becomes (0, 479) and
    // (700, -1) becomes (639, 0).
    const struct {
        int x, y, wantX, wantY;
    } kCases[] = {{100, 200, 100, 200}, {-5, 900, 0, 479}, {700, -1, 639, 0}};
    for (const auto& c : kCases) {
        SetCursorPos(c.x, c.y);
        POINT pt{};
        GetCursorPos(&pt);
        EXPECT_EQ(pt.x, c.wantX);
        EXPECT_EQ(pt.y, c.wantY);
        // Asserted first, because back() on an empty vector is undefined.
        ASSERT_FALSE(s_Warps.empty());
        EXPECT_EQ(s_Warps.back(), (std::pair{c.wantX, c.wantY}));
    }
    // The hook and the cursor's place are global, so both are put back for the tests that follow.
    SetCursorWarpHook(nullptr);
    SetCursorPosForTests(0, 0);
}

TEST_F(DialogDrawingTest, TheInputMethodsTextIsUnderlinedAtTheCaret) {
    // A strip one dot high, 15 dots below the edit's top. It is counted first with no composition,
    // so dark dots found in it later come from the underline and not from the edit's own text.
    const cBox underline{kEditBox.l + 2, kEditBox.t + 15, kEditBox.r - 2, kEditBox.t + 16};
    Run();
    EXPECT_EQ(Count(underline, 0), 0);
    SetComposition("\x82\xA0\x82\xA2");  // two characters being converted
    Run();
    // The picture is already kept in g_Picture, so the composition can be cleared before the dots
    // are counted, and it does not reach the next test.
    SetComposition("");
    EXPECT_GE(Count(underline, 0), 12);
}

TEST_F(DialogDrawingTest, OkIsTheDefaultButtonOfTheDialog) {
    // The same dialog with its default button numbered 1000, as the program's own are.
    static DIALOGITEM items[std::size(kItems)];
    std::copy(std::begin(kItems), std::end(kItems), items);
    // Index 5 is the OK button in kItems; with that table in another order a different control
    // would be renumbered.
    items[5].wId = 1000;
    static const DIALOGTEMPLATE other = {
        kTemplate + 1, kDialog.dwStyle, 160, 120, "Other", items, static_cast<int>(std::size(items))};
    RegisterDialogTemplate(&other);
    // The answer "ok" presses the default button whatever its number, so the result is 1000 and
    // not IDOK.
    ASSERT_TRUE(QueueDialogAnswer("ok"));
    EXPECT_EQ(DialogBoxParamA(GetModuleInstance(), kTemplate + 1, nullptr, TestProc, 0), 1000);
}

// Two radio buttons, the first chosen, in a dialog of their own at the same place.
constexpr int kRadioOne = 110, kRadioTwo = 111;
const DIALOGITEM kRadioItems[] = {
    {kRadioOne, "button", kChild | BS_AUTORADIOBUTTON | WS_TABSTOP, 8, 8, 60, 10, "One"},
    {kRadioTwo, "button", kChild | BS_AUTORADIOBUTTON | WS_TABSTOP, 8, 24, 60, 10, "Two"},
    {IDOK, "button", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 104, 96, 40, 14, "OK"},
};

intptr_t RadioProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        SetWindowPos(hDlg, nullptr, kLeft, kTop, 0, 0, SWP_NOSIZE);
        SendMessageA(GetDlgItem(hDlg, kRadioOne), BM_SETCHECK, BST_CHECKED, 0);
        return 1;
    }
    // Only the id is looked at, since this dialog just has to be drawn and then end as its default
    // button.
    if (msg == WM_COMMAND && (wParam & 0xFFFF) == IDOK) EndDialog(hDlg, IDOK);
    return msg == WM_COMMAND ? 1 : 0;
}

TEST_F(DialogDrawingTest, RadioButtonsAreRoundWithADotWhenChosen) {
    static const DIALOGTEMPLATE radios = {kTemplate + 2,
                                          kDialog.dwStyle,
                                          160,
                                          120,
                                          "Radios",
                                          kRadioItems,
                                          static_cast<int>(std::size(kRadioItems))};
    RegisterDialogTemplate(&radios);
    ASSERT_EQ(DialogBoxParamA(GetModuleInstance(), kTemplate + 2, nullptr, RadioProc, 0), IDOK);
    ASSERT_EQ(g_nPictureWidth, 640);
    for (const DIALOGITEM& item : kRadioItems) {
        if (item.wId == IDOK) continue;
        SCOPED_TRACE(item.wId);
        // The 13-dot box at the control's left, centred on its height.
        const int left = kClientX + DialogUnitsToDotsX(item.x), top = kClientY + DialogUnitsToDotsY(item.y);
        // For a control 20 dots high at top 100 this gives 110, and the box then spans 104 to 116.
        const int midY = (top + top + DialogUnitsToDotsY(item.cy)) / 2;
        const int boxTop = midY - 6, centreX = left + 6;
        // Its corners show the face: the edges run round, dark at the left, light at the right.
        for (auto [x, y] :
             {std::pair{left, boxTop}, {left + 12, boxTop}, {left, boxTop + 12}, {left + 12, boxTop + 12}})
            EXPECT_EQ(At(x, y), 0xD4D0C8u) << x << "," << y;
        EXPECT_EQ(At(left, midY), 0x808080u);
        EXPECT_EQ(At(left + 12, midY), 0xFFFFFFu);
        // The chosen one holds a dot, the other is white inside.
        EXPECT_EQ(At(centreX, midY), item.wId == kRadioOne ? 0u : 0xFFFFFFu);
        // Three dots right of the middle is white for both buttons, which limits how wide the dot
        // may be.
        EXPECT_EQ(At(centreX + 3, midY), 0xFFFFFFu);
    }
}

TEST_F(DialogDrawingTest, KeysMoveTheFocusAmongTheButtonsAndEnterPressesTheFocusedPushButton) {
    // USB usage numbers. Tab order: the edit (focused first), the list, the check box,
    // OK, Cancel; the buttons, in the order made: the check box, OK, Cancel.
    constexpr int kReturn = 40, kTab = 43, kSpace = 44, kRight = 79, kLeft = 80, kDown = 81, kUp = 82;
    // The arrows go round the buttons and wrap. In the last case two Tabs reach the check box, Up
    // wraps to Cancel, Right wraps back to the check box, Space ticks it, and Enter there presses
    // OK.
    const struct {
        const char* name;
        // These are the key numbers above; kLeft is the arrow key here and hides the dialog's left
        // edge of the same name.
        std::vector<int> keys;
        intptr_t result;
        uint32_t caret;  // of the edit, whose text "abcdef" starts all selected
        // Row 1 and an unticked box are how TestProc sets things up, so other values mean that a
        // key reached that control.
        int sel, check;
    } kCases[] = {
        {"the edit keeps the arrows", {kLeft, kReturn}, IDOK, 0, 1, BST_UNCHECKED},
        {"the list keeps the arrows", {kTab, kDown, kReturn}, IDOK, 6, 2, BST_UNCHECKED},
        {"Enter on the check box presses the default button",
         {kTab, kTab, kReturn},
         IDOK,
         6,
         1,
         BST_UNCHECKED},
        {"Enter on a focused push button presses it",
         {kTab, kTab, kTab, kTab, kReturn},
         IDCANCEL,
         6,
         1,
         BST_UNCHECKED},
        {"the arrows go from the check box to Cancel",
         {kTab, kTab, kDown, kRight, kReturn},
         IDCANCEL,
         6,
         1,
         BST_UNCHECKED},
        {"round and back to the check box, then Space ticks it",
         {kTab, kTab, kUp, kRight, kSpace, kReturn},
         IDOK,
         6,
         1,
         BST_CHECKED},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        for (int k : c.keys) PushSyntheticKey(k);
        g_Seen = cSeen{};
        Run();
        ClearSyntheticEvents();  // the release of the key that ended the dialog
        // The release was thrown away with the other events, so without this the key would still
        // count as held in the next case.
        KeyboardReleaseAll();
        EXPECT_EQ(g_Seen.nResult, c.result);
        EXPECT_EQ(g_Seen.dwCaret, c.caret);
        EXPECT_EQ(g_Seen.nSel, c.sel);
        EXPECT_EQ(g_Seen.nCheck, c.check);
    }
}

TEST(EditKeys, TheCaretMovesAndDeleteRemovesByWholeCharacters) {
    SetWindowThread();
    ResetWindowTable();
    WNDCLASSEXA wc;
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = "Host";
    ASSERT_TRUE(RegisterClassExA(&wc));
    HWND hHost = CreateWindowExA(0, "Host", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr);
    HWND hEdit = CreateDialogControl(hHost, 8, "edit", WS_VISIBLE | WS_TABSTOP, 0, 0, 80, 20, "");
    SetFocus(hEdit);
    // The literal is split because "b" is a hex digit and would be read as part of \xA0. The
    // characters start at bytes 0, 1 and 3, and the text ends at 4.
    const char* kText =
        "a\x82\xA0"
        "b";  // a, a double-byte character, b: 4 bytes
    // From byte 2, inside the double-byte character, the caret counts as being at 1, so Left goes
    // to 0 and Right to 3. With 1 to 3 selected, Left and Right only drop the selection, to its
    // start or its end.
    const struct {
        DWORD selStart, selEnd;
        int vk;
        DWORD want;
        const char* text;  // after the key
    } kCases[] = {
        {4, 4, VK_LEFT, 3, kText},
        {3, 3, VK_LEFT, 1, kText},
        {0, 0, VK_LEFT, 0, kText},
        {1, 1, VK_RIGHT, 3, kText},
        {2, 2, VK_RIGHT, 3, kText},  // inside the double-byte character: from its start
        {2, 2, VK_LEFT, 0, kText},
        {4, 4, VK_RIGHT, 4, kText},
        {1, 3, VK_LEFT, 1, kText},
        {1, 3, VK_RIGHT, 3, kText},
        {2, 2, VK_HOME, 0, kText},
        {0, 0, VK_END, 4, kText},
        {1, 1, VK_DELETE, 1, "ab"},
        {0, 1, VK_DELETE, 0,
         "\x82\xA0"
         "b"},
        {4, 4, VK_DELETE, 4, kText},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.selStart * 1000 + c.vk);
        // Set again for each case, since Delete changes the text.
        SetWindowTextA(hEdit, kText);
        SendMessageA(hEdit, EM_SETSEL, c.selStart, c.selEnd);
        EXPECT_TRUE(EditKey(hHost, c.vk));
        DWORD s = 0, e = 0;
        SendMessageA(hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
        EXPECT_EQ(s, c.want);
        // The same value as the start, so no selection may be left after a key.
        EXPECT_EQ(e, c.want);
        char text[16] = {};
        GetWindowTextA(hEdit, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
    // Up means nothing to a one-line edit, so the key is reported as not taken.
    EXPECT_FALSE(EditKey(hHost, VK_UP));
    ResetWindowTable();
}

// Texts sized for the resources' font: each either fits its control in the dialog face
// or is reported cut, and a bitmap static with no picture leaves the group box under it
// as it is.
TEST_F(DialogDrawingTest, ATextTooLargeForItsControlIsReportedAndAnEmptyBitmapDrawsNothing) {
    constexpr int kBitmap = 200;
    // Most texts are tried in two sizes: "DirectDraw" fits 45 units but not 30, two lines fit a
    // height of 20 but not 12, and "Cancel" fits 40 but not 20. The bitmap static lies over the
    // top left corner of the group box.
    const DIALOGITEM items[] = {
        {1, "button", kChild | BS_AUTORADIOBUTTON, 8, 8, 45, 10, "DirectDraw"},
        {2, "button", kChild | BS_AUTORADIOBUTTON, 8, 20, 30, 10, "DirectDraw"},
        {3, "static", kChild | SS_LEFT, 8, 32, 120, 12, "one line"},
        {4, "static", kChild | SS_LEFT, 8, 46, 120, 12, "first\nsecond"},
        {5, "static", kChild | SS_LEFT, 8, 60, 120, 20, "first\nsecond"},
        {6, "button", kChild | BS_PUSHBUTTON, 8, 82, 20, 14, "Cancel"},
        {7, "button", kChild | BS_DEFPUSHBUTTON, 40, 82, 40, 14, "Cancel"},
        {8, "button", kChild | BS_AUTOCHECKBOX, 8, 100, 60, 10, "Do not ask this dialog again"},
        {9, "button", kChild | BS_GROUPBOX, 100, 4, 40, 40, "Drawing mode"},
        {kBitmap, "static", kChild | SS_BITMAP, 96, 0, 20, 21, ""},
        {10, "static", kChild | SS_LEFT, 150, 100, 20, 10, "far"},  // outside the dialog
    };
    const DIALOGTEMPLATE dialog = {
        kTemplate + 2, kDialog.dwStyle, 160, 120, "Fit", items, static_cast<int>(std::size(items))};
    RegisterDialogTemplate(&dialog);
    static std::vector<std::string> s_Faults;
    static RECT s_Bitmap, s_Group;
    SetDialogPictureSink([](HWND hDlg, const std::vector<uint32_t>& pixels, int width, int height) {
        // Gathered inside the sink, while the dialog's windows still exist; after DialogBoxParamA
        // returns there is nothing left to measure.
        s_Faults = dialog_fit::Faults(hDlg);
        GetWindowRect(GetDlgItem(hDlg, kBitmap), &s_Bitmap);
        GetWindowRect(GetDlgItem(hDlg, 9), &s_Group);
        Sink(hDlg, pixels, width, height);
    });
    // Without a procedure nothing moves this dialog to kLeft and kTop, so the checks below use the
    // rectangles taken in the sink.
    DialogBoxParamA(GetModuleInstance(), dialog.wId, nullptr, nullptr, 0);
    std::vector<int> cut, outside;
    for (const std::string& f : s_Faults) {
        // The control's id starts at the ninth character of a fault line, and stoi stops at the
        // first character that is not a digit. A change of that wording breaks this.
        const int id = std::stoi(f.substr(8));
        (f.find("is cut") != std::string::npos ? cut : outside).push_back(id);
    }
    EXPECT_EQ(cut, (std::vector<int>{2, 4, 6, 8, 9})) << ::testing::PrintToString(s_Faults);
    EXPECT_EQ(outside, (std::vector<int>{10}));
    // Inside the bitmap's place: the face, the group box's frame lines and its title.
    int others = 0, frame = 0;
    for (int y = s_Bitmap.top; y < s_Bitmap.bottom; ++y)
        for (int x = s_Bitmap.left; x < s_Bitmap.right; ++x) {
            // The frame's top line runs 6 dots below the group box's own top, level with the
            // middle of its title, so the left line starts there too.
            const bool bOnFrame =
                (x == s_Group.left && y >= s_Group.top + 6) || (y == s_Group.top + 6 && x >= s_Group.left);
            // Dots around the title are left out of the check, as text, face and line may meet
            // there.
            const bool bTitle = x >= s_Group.left + 6 && y < s_Group.top + 12;
            if (bOnFrame) frame += At(x, y) == 0x808080u;
            if (!bOnFrame && !bTitle) others += At(x, y) != 0xD4D0C8u;
        }
    EXPECT_EQ(others, 0);
    EXPECT_GT(frame, 10);
}

TEST_F(DialogDrawingTest, TheFileDialogsTextsFitTheirControls) {
    SetDialogPictureSink(dialog_fit::Sink);
    for (bool bSave : {false, true}) {
        dialog_fit::Clear();
        char file[260] = "";
        OPENFILENAMEA ofn;
        // Each description and pattern ends in a null, and the literal's own closing null makes
        // the second one that ends the list.
        ofn.lpstrFilter = "Replay (*.rpl4_753)\0*.rpl4_753\0";
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        (bSave ? GetSaveFileNameA : GetOpenFileNameA)(&ofn);  // headless: cancelled at once
        // Without this count the empty fault list below would also pass if no dialog had been
        // drawn.
        EXPECT_EQ(dialog_fit::g_nDialogs, 1);
        EXPECT_EQ(dialog_fit::g_vSeen, std::vector<std::string>{});
    }
}

}  // namespace dialog_drawing_test
