// tests/platform/dialog_keys_shown_test.cpp
// A key that changes a running box or file dialog (its focus, its text, its caret) is
// shown in the window at once: the key comes alone, after the dialog has been shown,
// and the window must show what it did before anything else happens (headless, the
// dialog then ends on its own, as nobody is left to answer).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dialog_controls.h"
#include "platform/dialog_drawing.h"
#include "platform/file_dialog.h"
#include "platform/file_system.h"
#include "platform/game_window.h"
#include "platform/message_box.h"
#include "platform/message_box_dialog.h"
#include "platform/window_events.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Key positions (USB usage numbers).
constexpr int kBackspace = 42, kTab = 43, kRight = 79, kLeft = 80, kDown = 81, kUp = 82, kHome = 74,
              kShift = 225;
constexpr int kFileList = 1121;

struct cPicture {
    std::vector<uint32_t> vPixels;
    int nWidth = 0, nHeight = 0;
    bool operator==(const cPicture&) const = default;
};

// What the window showed, and the input to give once it has shown the dialog.
std::vector<cPicture> g_Shown;
std::vector<SYNTHETICEVENT> g_Input;  // one event: the pump serves one at a time
// The dialog as it was when the next thing after the key happened to it (the command
// that ended the box, or the file dialog's first command), and what the window showed
// then.
cPicture g_Ended, g_Showing;
RECT g_rcFileList{};
bool g_bCommandSeen = false;

void OnShow(const uint32_t* pixels, int width, int height) {
    g_Shown.push_back(
        cPicture{std::vector<uint32_t>(pixels, pixels + static_cast<size_t>(width) * height), width, height});
    if (RunningDialogCount() == 0) return;
    for (const SYNTHETICEVENT& e : g_Input) PushSyntheticEvent(e);
    g_Input.clear();
}

void OnEnd(HWND, const std::vector<uint32_t>& pixels, int width, int height) {
    if (g_bCommandSeen) return;
    g_Ended = cPicture{pixels, width, height};
    if (!g_Shown.empty()) g_Showing = g_Shown.back();
}

// The file dialog's hook sees every message to it before the dialog acts on it.
// Notices from the controls (an edit's change, sent while the key is handled) are not
// the next thing.
uintptr_t FileDialogHook(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg != WM_COMMAND || (wParam >> 16) != 0 || g_bCommandSeen) return 0;
    GetWindowRect(GetDlgItem(hDlg, kFileList), &g_rcFileList);
    g_bCommandSeen = true;
    ComposeDialogPicture(g_Ended.vPixels, g_Ended.nWidth, g_Ended.nHeight);
    if (!g_Shown.empty()) g_Showing = g_Shown.back();
    return 0;
}

SYNTHETICEVENT KeyDown(int scancode) {
    SYNTHETICEVENT e;
    e.nScancode = scancode;
    return e;
}

SYNTHETICEVENT Text(const char* cp932) {
    SYNTHETICEVENT e;
    e.kind = SYNTHETICEVENT::TEXT;
    e.strText = cp932;
    return e;
}

class DialogKeysShownTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        g_Shown.clear();
        g_Input.clear();
        g_Ended = cPicture{};
        if (!GameWindowOpen("", 640, 480)) GTEST_SKIP() << "no video driver";
        SetGameWindowShowHook(OnShow);
        SetDialogPictureSink(OnEnd);
    }
    void TearDown() override {
        HoldShift(false);
        SetGameWindowShowHook(nullptr);
        GameWindowClose();
        DialogFixture::TearDown();
    }
    // Shift held (from before the dialog) or let go.
    static void HoldShift(bool bDown) {
        ClearSyntheticEvents();
        SYNTHETICEVENT shift = KeyDown(kShift);
        shift.bDown = bDown;
        PushSyntheticEvent(shift);
        PumpWindowEvents();
    }
    // A new case: nothing shown or ended yet, the input to give once the dialog is
    // shown, Shift held or not.
    static void StartCase(const SYNTHETICEVENT& input, bool bShift) {
        g_Shown.clear();
        g_Ended = g_Showing = cPicture{};
        g_bCommandSeen = false;
        g_Input = {input};
        HoldShift(bShift);
    }
    // The key (and nothing after it) came once the dialog was shown; the window showed
    // the dialog as the key left it, which is not how it was shown first.
    void ExpectShown(const char* name) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(g_Shown.empty());
        ASSERT_FALSE(g_Ended.vPixels.empty());
        EXPECT_TRUE(g_Input.empty());
        EXPECT_NE(g_Shown.front(), g_Ended) << "the key changed nothing";
        EXPECT_EQ(g_Showing, g_Ended) << "the window did not show what the key did";
    }
};

}  // namespace

TEST_F(DialogKeysShownTest, EveryKeyThatMovesTheFocusOfAYesNoBoxIsShownAtOnce) {
    const struct {
        const char* name;
        SYNTHETICEVENT input;
        bool bShift = false;
    } kCases[] = {
        {"Tab", KeyDown(kTab)},   {"Shift+Tab", KeyDown(kTab), true}, {"Right", KeyDown(kRight)},
        {"Left", KeyDown(kLeft)}, {"Down", KeyDown(kDown)},           {"Up", KeyDown(kUp)},
    };
    for (const auto& c : kCases) {
        StartCase(c.input, c.bShift);
        RunMessageBoxDialog("Make data\\ from default\\?", "Start", MB_YESNO);
        ExpectShown(c.name);
    }
}

TEST_F(DialogKeysShownTest, TypingEditingAndTabInAFileDialogAreShownAtOnce) {
    TempDir dir(true);
    std::filesystem::create_directories(dir.Path() / "sub");
    std::ofstream(dir.Path() / "a.rpl4_753") << "x";
    FlushDirectoryCache();
    const struct {
        const char* name;
        const char* start;  // the name field's text as the dialog opens (selected)
        SYNTHETICEVENT input;
        bool bShift = false;
    } kCases[] = {
        {"a typed name", "", Text("abc")},
        {"typing over the selected name", "old.rpl4_753", Text("n")},
        {"Backspace", "old.rpl4_753", KeyDown(kBackspace)},
        {"Home moves the caret", "old.rpl4_753", KeyDown(kHome)},
        {"Tab from the name to OK", "", KeyDown(kTab)},
        // The file list takes the focus with no row selected: its focus shows.
        {"Shift+Tab to the file list", "", KeyDown(kTab), true},
    };
    for (const auto& c : kCases) {
        StartCase(c.input, c.bShift);
        char file[260];
        std::strcpy(file, c.start);
        OPENFILENAMEA ofn;
        ofn.lpstrFilter = "Replay\0*.rpl4_753\0\0";
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrTitle = "Open";
        ofn.Flags = OFN_ENABLEHOOK;
        ofn.lpfnHook = FileDialogHook;
        GetOpenFileNameA(&ofn);
        ExpectShown(c.name);
        if (c.bShift) {  // the list's own picture changed
            const RECT& rc = g_rcFileList;
            ASSERT_GT(rc.right, rc.left);
            bool bChanged = false;
            for (LONG y = rc.top; y < rc.bottom; ++y)
                for (LONG x = rc.left; x < rc.right; ++x) {
                    const size_t at = static_cast<size_t>(y) * 640 + static_cast<size_t>(x);
                    bChanged = bChanged || g_Shown.front().vPixels.at(at) != g_Ended.vPixels.at(at);
                }
            EXPECT_TRUE(bChanged) << "the focused file list does not show its focus";
        }
    }
}
