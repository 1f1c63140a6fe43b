// tests/shell/keyboard_hook_test.cpp
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/dialog_controls.h"
#include "platform/keyboard.h"
#include "platform/keyboard_hook.h"
#include "platform/message_queue.h"
#include "shell/controls.h"
#include "shell/dialog.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace keyboard_hook_test {

namespace {

// Holds the body of the running test, since TestDialogProc is a plain function and cannot capture
// anything. InsideDialog stores the body here before it starts the dialog, and WM_INITDIALOG then
// calls it with the dialog's handle.
std::function<void(HWND)> s_OnInit;

intptr_t TestDialogProc(HWND hDlg, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_INITDIALOG) {
        s_OnInit(hDlg);
        // Ends the dialog as soon as the body returns, so DialogBoxParamA comes back with no key
        // or click.
        EndDialog(hDlg, 1);
    }
    return 0;
}

// Runs the body inside a running modal dialog, which then has the keys.
void InsideDialog(const std::function<void(HWND)>& body) {
    s_OnInit = body;
    // Blocks until the dialog has ended, so the body has run in full by the time this returns, and
    // what it captures by reference is still alive while it runs.
    DialogBoxParamA(GetModuleInstance(), 102, nullptr, TestDialogProc, 0);
}

struct cPosted {
    UINT msg;
    WPARAM key;
};

// Empties the whole queue but keeps only what was addressed to hDlg. The null window filter
// matters: messages left for other windows would otherwise stay in the queue for a later test.
std::vector<cPosted> TakePosted(HWND hDlg) {
    std::vector<cPosted> out;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        if (m.hwnd == hDlg) out.push_back({m.message, m.wParam});
    return out;
}

class KeyboardHookTest : public ::testing::Test {
protected:
    // The hook, the Ctrl flag, the composition text and the window table are shared by the whole
    // process, so they are reset before each test as well as after it.
    void SetUp() override {
        SetWindowThread();
        ResetWindowTable();
        UnhookKeyboard();
        g_bCtrlDown = 0;
        SetComposition("");
    }
    void TearDown() override {
        SetComposition("");
        UnhookKeyboard();
        KeyboardReleaseAll();
        ResetWindowTable();
    }
};

}  // namespace

TEST_F(KeyboardHookTest, KeysReachTheModalDialogAsTheirMessages) {
    // Each row is one key event and the messages the dialog must find in its queue; an empty want
    // means the hook posts nothing. The two composing rows repeat earlier keys with other
    // composition text: enter then posts nothing, and the left arrow comes as WM_KEYDOWN instead
    // of UM_HOOKKEY.
    const struct {
        const char* name;
        int vk;
        bool bUp;
        const char* composition;
        std::vector<UINT> want;
    } kCases[] = {
        {"arrow", VK_LEFT, false, "", {UM_HOOKKEY}},
        {"page down", 0x22, false, "", {WM_KEYDOWN}},
        {"letter up", 'A', true, "", {WM_KEYUP}},
        {"tab", VK_TAB, false, "", {}},
        {"enter", VK_RETURN, false, "", {WM_KEYDOWN}},
        {"enter composing", VK_RETURN, false, "\x82\xA0", {}},
        {"arrow composing", VK_LEFT, false, "\x82\xA0", {WM_KEYDOWN}},
    };
    InsideDialog([&](HWND hDlg) {
        cHook hook;
        ASSERT_EQ(hook.Install(hDlg, 0), 1);
        for (const auto& c : kCases) {
            SCOPED_TRACE(c.name);
            // Set for every row, so the text of a composing row cannot carry over into the next
            // one.
            SetComposition(c.composition);
            // The second argument says whether the key goes down, hence the negation of bUp.
            RunKeyboardHook(c.vk, KeyEventLParam(0, !c.bUp));
            const std::vector<cPosted> posted = TakePosted(hDlg);
            // Must be fatal, because the loop below indexes want by the number of messages posted.
            ASSERT_EQ(posted.size(), c.want.size());
            for (size_t i = 0; i < posted.size(); ++i) {
                EXPECT_EQ(posted[i].msg, c.want[i]);
                EXPECT_EQ(posted[i].key, static_cast<WPARAM>(c.vk));
            }
        }
    });
}

TEST_F(KeyboardHookTest, ModelessDialogGetsNoKeysWhileCtrlIsHeld) {
    InsideDialog([&](HWND hDlg) {
        cHook hook;
        // The 1 marks the dialog as modeless; the modal test above passes 0.
        ASSERT_EQ(hook.Install(hDlg, 1), 1);
        RunKeyboardHook(VK_CONTROL, KeyEventLParam(0, true));
        RunKeyboardHook('C', KeyEventLParam(0, true));
        // Covers both presses at once, Ctrl itself and the C after it. It also leaves the queue
        // empty, so the next TakePosted sees only what the release of Ctrl posts.
        EXPECT_TRUE(TakePosted(hDlg).empty());
        EXPECT_EQ(g_bCtrlDown, 1);
        RunKeyboardHook(VK_CONTROL, KeyEventLParam(0, false));
        const std::vector<cPosted> posted = TakePosted(hDlg);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].msg, WM_KEYUP);
        EXPECT_EQ(g_bCtrlDown, 0);
    });
}

TEST_F(KeyboardHookTest, OneThreadHookServesEveryDialogUntilUnhooked) {
    InsideDialog([&](HWND hDlg) {
        cHook first, second;
        ASSERT_EQ(first.Install(hDlg, 0), 1);
        HHOOK installed = g_hHook;
        ASSERT_EQ(second.Install(hDlg, 0), 1);
        // The second Install reuses the handle of the first, while the window's property moves on
        // to the newer object.
        EXPECT_EQ(g_hHook, installed);
        EXPECT_EQ(GetPropA(hDlg, "cHook"), &second);
    });
    // A window that is not the active one's hook owner gets nothing.
    EXPECT_FALSE(RunKeyboardHook(VK_LEFT, KeyEventLParam(0, true)));
    UnhookKeyboard();
    EXPECT_EQ(g_hHook, nullptr);
}

namespace {
// Counts the messages that get through to the procedure the bar had before it was bound.
int s_nBarMessages = 0;
LRESULT CountingProc(HWND, UINT, WPARAM, LPARAM) {
    ++s_nBarMessages;
    return 0;
}
LRESULT PlainProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}
// A window a dialog object can own controls on, without running it.
HWND CreatePlainDialogWindow() {
    WNDCLASSEXA wc;
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "TestDialog";
    RegisterClassExA(&wc);
    return CreateWindowExA(0, "TestDialog", "", WS_POPUP, 0, 0, 200, 100, reinterpret_cast<HWND>(1), nullptr);
}
}  // namespace

TEST_F(KeyboardHookTest, ScrollBarSwallowsTheRightReleaseAndSetsItsRange) {
    cDialog dialog;
    dialog.m_hWnd = CreatePlainDialogWindow();
    HWND hBar = CreateDialogControl(dialog.m_hWnd, 1010, "scrollbar", 0, 0, 0, 16, 80, "");
    // Has to come before Bind, which saves the procedure it finds and passes messages on to it.
    // Set afterwards, CountingProc would replace the bar's own procedure and count the right
    // release too.
    SetWindowProc(hBar, CountingProc);
    SCROLLBINDING b;
    b.wId = 1010;
    b.nBar = SB_CTL;
    b.nMin = 0;
    b.nMax = 99;
    b.nPage = 10;
    cScrollBar bar;
    bar.Bind(&dialog, &b);
    SCROLLINFO info;
    ASSERT_TRUE(GetScrollInfo(hBar, SB_CTL, &info));
    EXPECT_EQ(info.nMax, 99);
    EXPECT_EQ(info.nPage, 10u);

    // Counting starts here, so messages that reached the procedure during the setup do not matter.
    s_nBarMessages = 0;
    SendMessageA(hBar, WM_RBUTTONUP, 0, 0);
    EXPECT_EQ(s_nBarMessages, 0);
    // The left release does get through, which shows that the 0 above comes from swallowing and
    // not from a broken chain.
    SendMessageA(hBar, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(s_nBarMessages, 1);
    DestroyWindow(dialog.m_hWnd);  // the bar goes with it, its procedure put back first
    // Exactly one message of the destruction reaches CountingProc, taking the count from 1 to 2.
    EXPECT_EQ(s_nBarMessages, 2);
    EXPECT_EQ(bar.m_lpOldWndProc, nullptr);
}

TEST_F(KeyboardHookTest, ControlListDisablesItsControlsByStyle) {
    cDialog dialog;
    dialog.m_hWnd = CreatePlainDialogWindow();
    CreateDialogControl(dialog.m_hWnd, 1000, "button", WS_VISIBLE, 0, 0, 50, 20, "OK");
    cTextItem button;
    button.Bind(&dialog, 1000);
    cControlList list;
    // The list holds a plain pointer, so the button is declared first and outlives it.
    list.m_lControls.push_back(&button);
    list.Enable(0);
    EXPECT_NE(GetWindowLongA(button.m_hCtl, GWL_STYLE) & WS_DISABLED, 0);
    list.Enable(1);
    EXPECT_EQ(GetWindowLongA(button.m_hCtl, GWL_STYLE) & WS_DISABLED, 0);
    // Enabling may touch only WS_DISABLED; the WS_VISIBLE given at creation has to survive both
    // calls.
    EXPECT_NE(GetWindowLongA(button.m_hCtl, GWL_STYLE) & WS_VISIBLE, 0);
}

TEST_F(KeyboardHookTest, MousePressIsReportedOnceWhileHeld) {
    cMouse mouse;
    KeyboardMouseButtonEvent(1, true);
    mouse.Poll(7);
    EXPECT_EQ(mouse.m_bLeft, 1);
    EXPECT_EQ(mouse.m_bLeftPressed, 1);
    for (int i = 0; i < 3; ++i) {
        // The button is still down, but the first poll has already reported the press, so these
        // polls must give 0.
        mouse.Poll(2);
        EXPECT_EQ(mouse.m_bLeftPressed, 0);
    }
    KeyboardMouseButtonEvent(1, false);
    mouse.Poll(7);
    // Letting go is reported through a flag of its own and does not count as another press.
    EXPECT_EQ(mouse.m_bLeftReleased, 1);
    EXPECT_EQ(mouse.m_bLeftPressed, 0);
}

}  // namespace keyboard_hook_test
