// tests/shell/controls_test.cpp
#include "shell/controls.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dialog_controls.h"
#include "platform/keyboard.h"
#include "platform/message_queue.h"
#include "shell/main_window_handle.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace controls_test {

namespace {

// Ties dialog items to controls of a test dialog and checks that values move both ways and keep
// their limits. Window table and keyboard state are shared, so the fixture resets them around each
// test. A test usually adds a control, binds an item to the same id, changes the control by
// messages and then calls the item. The edit tests use Shift-JIS text with two-byte characters,
// where caret positions count bytes but limits may count characters.
constexpr int kBackspaceScancode = 42;

LRESULT PlainProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetWindowThread();
        ResetWindowTable();
        KeyboardReleaseAll();
        WNDCLASSEXA wc;
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "TestDialog";
        ASSERT_TRUE(RegisterClassExA(&wc));
        m_Dialog.m_hWnd = CreateWindowExA(0, "TestDialog", "", WS_POPUP | WS_CAPTION, 100, 50, 300, 200,
                                          reinterpret_cast<HWND>(1), nullptr);
        ASSERT_NE(m_Dialog.m_hWnd, nullptr);
    }
    void TearDown() override {
        KeyboardReleaseAll();
        ResetWindowTable();
        // The window table has just been reset, so the dialog must not keep its old handle.
        m_Dialog.m_hWnd = nullptr;
    }
    // The controls share one fixed place, and the placement test relies on its 10 and 20.
    HWND AddControl(int id, const char* cls, const char* text = "") {
        return CreateDialogControl(m_Dialog.m_hWnd, id, cls, WS_VISIBLE, 10, 20, 40, 12, text);
    }
    std::string Text(HWND h) {
        char buf[256];
        GetWindowTextA(h, buf, sizeof buf);
        return buf;
    }
    cDialog m_Dialog;
};

// One edit step: the text accepted earlier, the text and caret after the key, and what Validate
// must leave. With bCountChars set, limits count characters, so three two-byte characters pass a
// line limit of 3. Without it they count bytes. A total of 0 sets no limit.
struct ValidateCase {
    const char* name;
    int nMaxTotal, nMaxLine, nMaxLines, bCountChars;
    const char* before;  // the text the dialog showed
    const char* typed;   // the text after the key
    int caret;           // the caret after the key
    bool bBackspace;
    const char* expected;
    int expectedCaret;
};

// "あいうえ" in Shift-JIS.
#define A "\x82\xA0"
#define I "\x82\xA2"
#define U "\x82\xA4"
#define E "\x82\xA6"

// With 5 bytes to a line, "abcdefg" breaks after "abcde", and the two break bytes move the caret
// from 7 to 9. Four two-byte characters break after 4 bytes, since a third would be split. In
// "abcdeX" the X moves to the start of the next line, with the caret behind it at 8. Removing the
// break under a full line is undone, as the text would only wrap again, but "ab" and "fg" fit on
// one line and join.
const ValidateCase kValidateCases[] = {
    {"fourth single-byte refused", 4, 3, 1, 1, "abc", "abcd", 4, false, "abc", 3},
    {"fourth double-byte refused", 4, 3, 1, 1, A I U, A I U E, 8, false, A I U, 6},
    {"double-byte third fits", 4, 3, 1, 1, "ab", "ab" A, 4, false, "ab" A, 4},
    {"bytes wrap at the line end", 0, 5, 2, 0, "", "abcdefg", 7, false, "abcde\r\nfg", 9},
    {"wrap keeps double-byte whole", 0, 5, 2, 0, "", A A A A, 8, false, A A "\r\n" A A, 10},
    {"wrapped tail joins the next line", 0, 5, 2, 0, "abcde\r\nf", "abcdeX\r\nf", 6, false, "abcde\r\nXf", 8},
    {"backspace under a full first line undone", 0, 5, 2, 0, "abcde\r\nfg", "abcdefg", 5, true, "abcde\r\nfg",
     5},
    {"backspace under a short line joins", 0, 5, 2, 0, "ab\r\nfg", "abfg", 2, true, "abfg", 2},
    {"backspace under a full second line undone", 0, 5, 3, 0, "x\r\nabcde\r\nfg", "x\r\nabcdefg", 8, true,
     "x\r\nabcde\r\nfg", 8},
    {"caret inside a double-byte character moves to its start", 0, 5, 1, 1, "", A I, 3, false, A I, 2},
};

}  // namespace

TEST_F(ControlsTest, ValidateKeepsTheEditInsideItsLimits) {
    HWND hEdit = AddControl(1003, "edit");
    for (const ValidateCase& c : kValidateCases) {
        SCOPED_TRACE(c.name);
        std::string bound = c.before;
        EDITBINDING b;
        b.wId = 1003;
        // The binding keeps a pointer, so the string has to outlive its use by the edit.
        b.lpText = &bound;
        b.nMaxTotal = c.nMaxTotal;
        b.nMaxLine = c.nMaxLine;
        b.nMaxLines = c.nMaxLines;
        b.bCountChars = c.bCountChars;
        cEditControl edit;
        // Bind shows the earlier text, the state to which a refused key returns.
        edit.Bind(&m_Dialog, &b);
        ASSERT_EQ(Text(hEdit), c.before);
        SetWindowTextA(hEdit, c.typed);
        SendMessageA(hEdit, EM_SETSEL, c.caret, c.caret);
        // Validate takes no argument naming the key, so backspace is held down in the keyboard
        // state while it runs. It is released afterwards so the next case does not see it.
        if (c.bBackspace) KeyboardKeyEvent(kBackspaceScancode, true, false);
        edit.Validate();
        KeyboardReleaseAll();
        EXPECT_EQ(Text(hEdit), c.expected);
        DWORD s = 0, e = 0;
        SendMessageA(hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
        // Start and end are both compared, so the result must be a bare caret with nothing
        // selected.
        EXPECT_EQ(static_cast<int>(s), c.expectedCaret);
        EXPECT_EQ(static_cast<int>(e), c.expectedCaret);
    }
}

TEST_F(ControlsTest, BindCutsALongBoundTextWithoutMovingTheSelection) {
    HWND hEdit = AddControl(1003, "edit");
    // The limit of 3 counts characters: the mixed text keeps "ab" and one two-byte character, 4
    // bytes in all.
    for (const auto& [bound, expected] :
         {std::pair<std::string, std::string>{"abcdef", "abc"}, {A I U E, A I U}, {"ab" A I, "ab" A}}) {
        std::string name = bound;
        SetWindowTextA(hEdit, "xyz");
        // The caret is put at 1 so that a Bind which moved it would show below.
        SendMessageA(hEdit, EM_SETSEL, 1, 1);
        EDITBINDING b;
        SetEditBinding(&b, 1003, &name, 3, 1);
        EXPECT_EQ(b.nMaxTotal, 4);
        EXPECT_EQ(b.nMaxLine, 3);
        EXPECT_EQ(b.nMaxLines, 1);
        cEditControl edit;
        edit.Bind(&m_Dialog, &b);
        EXPECT_EQ(Text(hEdit), expected);
        DWORD s = 0, e = 0;
        SendMessageA(hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
        EXPECT_EQ(s, 1u);
        // Confirming stores the control's text in the bound string.
        edit.ControlToData();
        EXPECT_EQ(name, expected);
    }
}

TEST_F(ControlsTest, ReadingADialogItemNeverCutsACharacterInHalf) {
    AddControl(5, "edit", A I U);
    std::string out;
    // Five bytes hold two whole characters and half of the third, so the half is dropped and 4
    // bytes remain.
    GetDlgItemString(m_Dialog.m_hWnd, 5, out, 6);  // room for 5 bytes
    EXPECT_EQ(out, A I);
    // Size 7 is just enough for six bytes and the closing zero.
    GetDlgItemString(m_Dialog.m_hWnd, 5, out, 7);
    EXPECT_EQ(out, A I U);
    // The string still holds the earlier text here, so an unknown id has to clear it.
    GetDlgItemString(m_Dialog.m_hWnd, 99, out, 7);
    EXPECT_EQ(out, "");
}

TEST_F(ControlsTest, RadioGroupShowsAndStoresTheValueOfItsCheckedButton) {
    HWND hD3D = AddControl(1002, "button"), hDD = AddControl(1003, "button");
    int32_t renderer = 0;
    cRadioItem d3d, dd;
    d3d.Bind(&m_Dialog, 1002);
    dd.Bind(&m_Dialog, 1003);
    // Both items point at one variable, and each stands for its own number. The second keeps its
    // default of 0, so a stored 0 checks that button.
    d3d.m_lpValue = dd.m_lpValue = &renderer;
    d3d.m_nValue = 1;
    d3d.DataToControl();
    dd.DataToControl();
    EXPECT_EQ(SendMessageA(hD3D, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(hDD, BM_GETCHECK, 0, 0), BST_CHECKED);

    // BM_SETCHECK changes only the button it is sent to, so the other is cleared by hand.
    SendMessageA(hD3D, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(hDD, BM_SETCHECK, BST_UNCHECKED, 0);
    d3d.ControlToData();
    // The unchecked item is stored last and must not write, or it would replace the 1 with its 0.
    dd.ControlToData();
    EXPECT_EQ(renderer, 1);

    SendMessageA(hD3D, BM_SETCHECK, BST_UNCHECKED, 0);
    // With neither button checked no item writes, so the 7 stays.
    renderer = 7;
    d3d.ControlToData();
    dd.ControlToData();
    EXPECT_EQ(renderer, 7);
}

TEST_F(ControlsTest, CheckBoxCopiesItsStateBothWays) {
    HWND h = AddControl(1004, "button");
    int32_t noAsk = 1;
    std::vector<cCheckElement> checks(1);
    checks[0].bind = CHECKBINDING{1004, &noAsk};
    // This also enters the item in the dialog's own list, through which the two calls below reach
    // it.
    BindElements(m_Dialog, checks);
    ASSERT_EQ(m_Dialog.m_vControls.size(), 1u);
    m_Dialog.DataToControls();
    EXPECT_EQ(SendMessageA(h, BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageA(h, BM_SETCHECK, BST_UNCHECKED, 0);
    m_Dialog.ControlsToData();
    EXPECT_EQ(noAsk, 0);
}

TEST_F(ControlsTest, BinderPlaceIsRelativeToTheDialogClientArea) {
    AddControl(7, "static");
    // The borders are set by hand, so the expected relative place subtracts known amounts from the
    // distance to the window's corner.
    m_Dialog.m_nBorderLeft = 3;
    m_Dialog.m_nBorderTop = 20;
    cTextItem t;
    t.Bind(&m_Dialog, 7);
    RECT dlg;
    GetWindowRect(m_Dialog.m_hWnd, &dlg);
    POINT origin{0, 0};
    ClientToScreen(m_Dialog.m_hWnd, &origin);
    EXPECT_EQ(t.m_nScreenX, origin.x + 10);
    EXPECT_EQ(t.m_nScreenY, origin.y + 20);
    EXPECT_EQ(t.m_nRelX, t.m_nScreenX - dlg.left - 3);
    EXPECT_EQ(t.m_nRelY, t.m_nScreenY - dlg.top - 20);
}

TEST_F(ControlsTest, MissingControlIdGivesNullAndClosesTheMainWindow) {
    const HWND saved = g_hWnd;
    // A failed lookup posts its close message to the main window, so the dialog stands in for it
    // and the message can be recognised.
    g_hWnd = m_Dialog.m_hWnd;
    std::vector<cTextElement> texts(1);
    texts[0].bind.wId = 1005;
    texts[0].item.m_wCtlId = 1005;
    EXPECT_EQ(FindControlById(texts, 1005), &texts[0].item);
    EXPECT_EQ(FindControlById(texts, 1004), nullptr);
    MSG msg;
    bool bClose = false;
    // Reading to the end also keeps the close message from reaching a later test.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        bClose |= msg.message == WM_CLOSE && msg.hwnd == m_Dialog.m_hWnd;
    EXPECT_TRUE(bClose);
    // The handle is global and would otherwise still name this test's dialog.
    g_hWnd = saved;
}

TEST_F(ControlsTest, BinderWithoutAControlHasNoEffect) {
    std::string name = "abcdef";
    EDITBINDING b;
    // No control with this id was added, so Bind finds no window and the handle stays null.
    SetEditBinding(&b, 1003, &name, 3, 1);
    cEditControl edit;
    edit.Bind(&m_Dialog, &b);
    EXPECT_EQ(edit.m_hCtl, nullptr);
    edit.Validate();
    edit.ControlToData();
    // Validate does nothing visible, but storing still writes: a missing control reads as empty
    // text, which replaces "abcdef".
    EXPECT_EQ(name, "");
}

#undef A
#undef I
#undef U
#undef E

}  // namespace controls_test
