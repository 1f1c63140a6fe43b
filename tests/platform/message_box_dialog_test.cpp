// tests/platform/message_box_dialog_test.cpp
// The message box as a dialog in the game window: its buttons and answers, its size
// around its text, and the text drawn in the dialog face.
#include "platform/message_box_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog_answers.h"
#include "platform/dialog_controls.h"
#include "platform/display.h"
#include "platform/file_write_gate.h"
#include "platform/keyboard.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "platform/window_events.h"
#include "tests/support/dialog_fit.h"
#include "tests/support/dialog_fixture.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace message_box_dialog_test {

namespace {

// エラー / データが存在しません！
const char kCaption[] = "\x83\x47\x83\x89\x81\x5B";
const char kText[] =
    "\x83\x66\x81\x5B\x83\x5E\x82\xAA\x91\xB6\x8D\xDD\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x81\x49";

struct cSeenBox {
    std::vector<int> vButtons;  // ids, in the order made
    std::vector<RECT> vButtonRects;
    RECT rcDialog{}, rcText{};
    std::vector<std::string> vFaults;
    std::vector<uint32_t> vPixels;
    int nWidth = 0;
};
cSeenBox g_Box;

void Sink(HWND hDlg, const std::vector<uint32_t>& pixels, int width, int) {
    g_Box = cSeenBox{};
    GetWindowRect(hDlg, &g_Box.rcDialog);
    for (HWND hCtl : DialogControlsOf(hDlg)) {
        if (IsControlOfClass(hCtl, "button")) {
            g_Box.vButtons.push_back(GetDlgCtrlID(hCtl));
            GetWindowRect(hCtl, &g_Box.vButtonRects.emplace_back());
        }
        if (IsControlOfClass(hCtl, "static")) GetWindowRect(hCtl, &g_Box.rcText);
    }
    g_Box.vFaults = dialog_fit::Faults(hDlg);
    g_Box.vPixels = pixels;
    g_Box.nWidth = width;
}

class MessageBoxDialogTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        SetDialogPictureSink(Sink);
        g_Box = cSeenBox{};
    }
};

}  // namespace

TEST_F(MessageBoxDialogTest, EachTypeHasItsButtonsAndAnswers) {
    const struct {
        UINT type;
        const char* answer;  // "" none: headless, the default button
        std::vector<int> buttons;
        int want;
    } kCases[] = {
        {MB_OK, "", {IDOK}, IDOK},
        {MB_OK | MB_ICONERROR, "key Escape", {IDOK}, IDOK},
        {MB_YESNO, "", {IDYES, IDNO}, IDYES},
        {MB_YESNO, "click 7", {IDYES, IDNO}, IDNO},
        {MB_YESNO, "key Escape", {IDYES, IDNO}, IDNO},
        {MB_YESNO, "key Return", {IDYES, IDNO}, IDYES},
        {MB_OKCANCEL, "cancel", {IDOK, IDCANCEL}, IDCANCEL},
        {MB_OKCANCEL, "ok", {IDOK, IDCANCEL}, IDOK},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.answer);
        if (*c.answer) {
            ASSERT_TRUE(QueueDialogAnswer(c.answer));
        }
        EXPECT_EQ(RunMessageBoxDialog(kText, kCaption, c.type), c.want);
        EXPECT_EQ(g_Box.vButtons, c.buttons);
        EXPECT_FALSE(HasDialogAnswers());
    }
}

namespace {

// Key positions (USB usage numbers).
constexpr int kReturn = 40, kEscape = 41, kTab = 43, kSpace = 44, kRight = 79, kLeft = 80, kDown = 81,
              kUp = 82, kShift = 225;

void PushKeys(const std::vector<int>& keys) {
    for (int k : keys) {
        if (k == -kTab) {  // Shift+Tab
            SYNTHETICEVENT shift;
            shift.nScancode = kShift;
            PushSyntheticEvent(shift);
            PushSyntheticKey(kTab);
            shift.bDown = false;
            PushSyntheticEvent(shift);
        } else {
            PushSyntheticKey(k);
        }
    }
}

}  // namespace

TEST_F(MessageBoxDialogTest, TabShiftTabAndTheArrowsMoveTheFocusAndEnterOrSpacePressesIt) {
    const struct {
        const char* name;
        UINT type;
        std::vector<int> keys;
        int want;
    } kCases[] = {
        {"Enter on the first button", MB_YESNO, {kReturn}, IDYES},
        {"Space on the first button", MB_YESNO, {kSpace}, IDYES},
        {"Tab", MB_YESNO, {kTab, kReturn}, IDNO},
        {"Tab then Space", MB_YESNO, {kTab, kSpace}, IDNO},
        {"Tab round to the first", MB_YESNO, {kTab, kTab, kReturn}, IDYES},
        {"Shift+Tab round to the last", MB_YESNO, {-kTab, kReturn}, IDNO},
        {"Right", MB_YESNO, {kRight, kReturn}, IDNO},
        {"Down", MB_YESNO, {kDown, kReturn}, IDNO},
        {"Left round to the last", MB_YESNO, {kLeft, kReturn}, IDNO},
        {"Right then Up back", MB_YESNO, {kRight, kUp, kReturn}, IDYES},
        {"OK and Cancel", MB_OKCANCEL, {kTab, kReturn}, IDCANCEL},
        {"one button stays focused", MB_OK, {kTab, kRight, kReturn}, IDOK},
        {"Esc answers the last wherever the focus is", MB_YESNO, {kRight, kLeft, kEscape}, IDNO},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        PushKeys(c.keys);
        EXPECT_EQ(RunMessageBoxDialog(kText, kCaption, c.type), c.want);
        ClearSyntheticEvents();  // the release of the key that ended the box
        KeyboardReleaseAll();
    }
}

TEST_F(MessageBoxDialogTest, TheFocusedButtonHasTheOutlineOfTheOneEnterPresses) {
    // The picture is taken as the box ends: with the focus where the keys left it.
    const struct {
        const char* name;
        std::vector<int> keys;
        size_t outlined;
    } kCases[] = {
        {"as it opens", {kEscape}, 0},
        {"after Tab", {kTab, kEscape}, 1},
        {"after Right", {kRight, kEscape}, 1},
        {"after Right and Left", {kRight, kLeft, kEscape}, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        PushKeys(c.keys);
        RunMessageBoxDialog(kText, kCaption, MB_YESNO);
        ClearSyntheticEvents();
        KeyboardReleaseAll();
        ASSERT_EQ(g_Box.vButtonRects.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            const RECT& rc = g_Box.vButtonRects[i];
            const uint32_t top =
                g_Box.vPixels[static_cast<size_t>(rc.top) * static_cast<size_t>(g_Box.nWidth) +
                              static_cast<size_t>((rc.left + rc.right) / 2)] &
                0xFFFFFF;
            // The outline is black; a plain button's top edge is its light edge.
            EXPECT_EQ(top == 0, i == c.outlined) << "button " << i;
        }
    }
}

// A close signal ends the box as Esc would; nobody read it, so its text goes to standard error
// (it may tell of a save the close cut off).
TEST_F(MessageBoxDialogTest, TheCloseBoxAnswersAsEscape) {
    for (auto [type, want] : {std::pair<UINT, int>{MB_OK, IDOK}, {MB_YESNO, IDNO}, {MB_OKCANCEL, IDCANCEL}}) {
        SCOPED_TRACE(type);
        RequestCloseFromSignal();
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunMessageBoxDialog(kText, kCaption, type), want);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC: \xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF\xE3\x81\x8C"
                  "\xE5\xAD\x98\xE5\x9C\xA8\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93\xEF\xBC\x81\n");
    }
    OpenFileWriteGateForTests();
}

TEST_F(MessageBoxDialogTest, TheBoxIsCentredAroundItsTextAndStaysInsideThePicture) {
    std::string longLine;
    for (int i = 0; i < 40; ++i) longLine += "word ";
    std::string manyLines;
    for (int i = 0; i < 60; ++i) manyLines += "line\n";
    const struct {
        const char* name;
        std::string text;
        int minLines;  // the text's rows at least this many lines high
        bool bCut;     // the text is cut at the bottom of the picture
    } kCases[] = {
        {"one line", kText, 1, false},
        {"line breaks", "first\nsecond\n\nfourth", 4, false},
        {"a line wider than the picture is wrapped", longLine, 2, false},
        {"too many lines: the box keeps to the picture", manyLines, 30, true},
        {"no text", "", 0, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        RunMessageBoxDialog(c.text.c_str(), kCaption, MB_YESNO);
        if (c.bCut) {
            ASSERT_EQ(g_Box.vFaults.size(), 1u);
            EXPECT_EQ(g_Box.vFaults[0].rfind("control -1: its text", 0), 0u) << g_Box.vFaults[0];
        } else {
            EXPECT_EQ(g_Box.vFaults, std::vector<std::string>{});
        }
        const RECT& d = g_Box.rcDialog;
        EXPECT_LE(std::abs((d.left + d.right) - 640), 1);
        EXPECT_LE(std::abs((d.top + d.bottom) - 480), 1);
        EXPECT_GE(g_Box.rcText.bottom - g_Box.rcText.top, DialogTextHeight(c.minLines));
        EXPECT_LE(g_Box.rcText.right - g_Box.rcText.left, 480);
    }
}

TEST_F(MessageBoxDialogTest, TheJapaneseTextIsDrawnInTheDialogFace) {
    RunMessageBoxDialog(kText, kCaption, MB_OK);
    const RECT& rc = g_Box.rcText;
    ASSERT_GT(rc.right - rc.left, 0);
    // Eleven characters of the face: as wide as the face measures them, in black dots
    // spread over the whole width of the text.
    EXPECT_EQ(rc.right - rc.left, DialogTextWidth(kText, static_cast<int>(sizeof kText - 1)));
    int dark = 0, firstX = rc.right, lastX = rc.left;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if ((g_Box.vPixels[static_cast<size_t>(y) * static_cast<size_t>(g_Box.nWidth) +
                               static_cast<size_t>(x)] &
                 0xFFFFFF) == 0) {
                ++dark;
                firstX = std::min<int>(firstX, x);
                lastX = std::max<int>(lastX, x);
            }
    EXPECT_GT(dark, 100);
    EXPECT_LT(firstX - rc.left, 4);
    EXPECT_LT(rc.right - lastX, 6);
}

TEST_F(MessageBoxDialogTest, HeadlessTheBoxIsNotRunAndAnswersAtOnce) {
    static std::string s_Seen;
    SetHeadlessBoxSink([](const char* text, const char*) { s_Seen = text; });
    ASSERT_TRUE(IsHeadless());
    EXPECT_EQ(MessageBoxA(nullptr, kText, kCaption, MB_YESNO), IDYES);
    EXPECT_EQ(s_Seen, kText);
    EXPECT_EQ(g_Box.nWidth, 0);  // no dialog ran
    SetHeadlessBoxSink(nullptr);
}

}  // namespace message_box_dialog_test
