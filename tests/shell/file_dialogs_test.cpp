// tests/shell/file_dialogs_test.cpp
#include "shell/file_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/dialog_answers.h"
#include "platform/dialog_controls.h"
#include "platform/file_dialog.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "platform/window_events.h"
#include "tests/support/temp_dir.h"

namespace {

// USB usage numbers, not virtual-key codes: as virtual keys Return would be 13 and Escape 27.
constexpr int kReturn = 40, kEscape = 41;
// Filters as the program passes them: label, patterns, then an empty label.
const char kReplayFilter[] = "Replay (*.rpl4_*)\0rpl4_*\0\0";
// The semicolon parts two patterns under one label. They carry no dot because a pattern without
// one is held against the extension alone.
const char kBothFilter[] = "Stage, replay (*.stg4_*;*.rpl4_*)\0stg4_*;rpl4_*\0\0";

// Gives each test a small folder tree of its own to list. The dialogs run inside the call under
// test, so a test queues its keys or answers first and then makes the call.
class FileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetWindowThread();
        ResetWindowTable();
        // A dialog waits inside its own call, so the window thread needs a pump to bring it the
        // queued synthetic events while it waits.
        SetWindowThreadPump(PumpWindowEvents);
        ClearSyntheticEvents();
        ClearDialogAnswers();
        std::filesystem::create_directories(m_Dir.Path() / "user_data" / "rpl4");
        Touch("user_data/rpl4/w_00.rpl4_753");
        Touch("a.STG4_753");
        Touch("stg4_x");
        // Touch writes through the standard library, past the platform's file system, so a listing
        // cached earlier could miss the new files.
        FlushDirectoryCache();
    }
    void TearDown() override {
        // The box answer is process-wide: the IDNO one test sets would otherwise answer boxes in
        // the tests after it.
        SetHeadlessBoxAnswer(0);
        ClearSyntheticEvents();
        ClearDialogAnswers();
        SetWindowThreadPump(nullptr);
        ResetWindowTable();
    }
    // The parent folder must exist already, since an ofstream creates no folders and a failed
    // write goes unreported here.
    void Touch(const char* relative) { std::ofstream(m_Dir.Path() / relative) << "x"; }
    // Queues the text and then the key that ends it. Several calls in a row line up and are used
    // one after the other by the dialog opened next.
    void Type(const std::string& text, int key = kReturn) {
        PushSyntheticText(text.c_str());
        PushSyntheticKey(key);
    }
    TempDir m_Dir{true};
};

}  // namespace

// Matching ignores case, and *.* takes even a name without a dot. A bare "txt" or "stg4_x" has no
// extension, so the other patterns turn it down.
TEST(FilePatterns, APatternWithoutADotMatchesTheExtension) {
    const struct {
        const char* filter;
        const char* name;
        bool want;
    } kCases[] = {
        {kBothFilter, "w_00.rpl4_753", true},  {kBothFilter, "a.STG4_753", true},
        {kBothFilter, "stg4_x", false},        {kReplayFilter, "w_00.rpl4_753", true},
        {kReplayFilter, "a.STG4_753", false},  {"All\0*.*\0\0", "stg4_x", true},
        {"Text\0*.txt\0\0", "Read.TXT", true}, {"Text\0*.txt\0\0", "txt", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FilterMatches(c.filter, c.name), c.want);
    }
}

TEST_F(FileDialogsTest, FolderListsSubFoldersThenMatchingFilesWithACp932Form) {
    Touch("\xF0\x9F\x98\x80.stg4_1");  // a name with no CP932 form
    // The new name came after the flush in SetUp, so without this one its absence from the list
    // could be due to an old cache.
    FlushDirectoryCache();
    const std::vector<std::string> want = {"user_data\\", "a.STG4_753"};
    // Of the three files at the top, stg4_x drops out for want of an extension and the emoji name
    // for want of a CP932 form. No parent row appears here, though the dialog's own folder list
    // has one.
    EXPECT_EQ(ListFolder("", kBothFilter), want);
    EXPECT_EQ(ListFolder("user_data\\rpl4\\", kReplayFilter), std::vector<std::string>{"w_00.rpl4_753"});
}

TEST_F(FileDialogsTest, OpenReturnsTheChosenPathInProgramForm) {
    char buffer[260] = "old";
    // A folder name with Return opens that folder and keeps the dialog up, so the first two
    // entries lead down to user_data\rpl4 and the third ends the dialog.
    Type("user_data");
    Type("rpl4");
    Type("w_00.rpl4_753");
    ASSERT_EQ(OpenFileDialog(nullptr, buffer, 260, "", "Open", kReplayFilter, nullptr, 0, nullptr), 1);
    EXPECT_STREQ(buffer, "user_data\\rpl4\\w_00.rpl4_753");

    // A missing file is refused (the box answers), the dialog stays; cancel empties.
    Type("nothere");
    PushSyntheticKey(kEscape);
    EXPECT_EQ(
        OpenFileDialog(nullptr, buffer, 260, "user_data\\rpl4\\", "Open", kReplayFilter, nullptr, 0, nullptr),
        0);
    // The buffer still held the path from the first call, so the empty string is the work of the
    // cancel.
    EXPECT_STREQ(buffer, "");
}

TEST_F(FileDialogsTest, SaveAddsTheExtensionAsksBeforeReplacingAndRefusesLongPaths) {
    char buffer[260] = {};
    Type("new");
    ASSERT_EQ(SaveFileDialog(nullptr, buffer, "user_data\\rpl4\\", "Save", kReplayFilter, "rpl4_753", 0), 1);
    EXPECT_STREQ(buffer, "user_data\\rpl4\\new.rpl4_753");
    // A dot in a folder of the typed name is not the name's extension.
    Type("sub.d/other");
    // The folder sub.d was never created, yet the path is accepted, and the slash stays as it was
    // typed.
    ASSERT_EQ(SaveFileDialog(nullptr, buffer, "user_data\\rpl4\\", "Save", kReplayFilter, "rpl4_753", 0), 1);
    EXPECT_STREQ(buffer, "user_data\\rpl4\\sub.d/other.rpl4_753");

    // Replacing an existing file: "No" keeps the dialog open; cancel keeps the name.
    std::strcpy(buffer, "keep");
    // Stands in for the user at the replace question, which comes up because SetUp created
    // w_00.rpl4_753.
    SetHeadlessBoxAnswer(IDNO);
    Type("w_00.rpl4_753");
    PushSyntheticKey(kEscape);
    EXPECT_EQ(SaveFileDialog(nullptr, buffer, "user_data\\rpl4\\", "Save", kReplayFilter, "rpl4_753", 1), 0);
    EXPECT_STREQ(buffer, "keep");

    // A path longer than the buffer is refused, never cut.
    Type(std::string(300, 'a') + ".rpl4_753");
    // The name has 309 characters and the folder adds 15, so 324 would have to fit into 260.
    // SaveFileDialog gets no size argument, so the limit is its own.
    PushSyntheticKey(kEscape);
    EXPECT_EQ(SaveFileDialog(nullptr, buffer, "user_data\\rpl4\\", "Save", kReplayFilter, "rpl4_753", 0), 0);
    // This cancel empties the buffer, where the one above, made with a last argument of 1 instead
    // of 0, left "keep" in place.
    EXPECT_STREQ(buffer, "");
}

// With neither events nor answers queued, the dialog must end by itself, or the call would wait
// for ever in a run without a user.
TEST_F(FileDialogsTest, HeadlessDialogWithoutInputEndsCancelled) {
    char buffer[260] = "x";
    EXPECT_EQ(OpenFileDialog(nullptr, buffer, 260, "", "Open", kReplayFilter, nullptr, 0, nullptr), 0);
    EXPECT_STREQ(buffer, "");
}

namespace {

// The rows of the folder and file lists as the first command of a dialog finds them.
std::vector<std::string> g_FolderRows, g_FileRows;
// Holds the record to the first command. Later commands come after the dialog has moved to another
// folder and would overwrite the rows.
bool g_bListsSeen = false;

// LB_GETTEXT is told no buffer size, so the 300 bytes must hold the longest row. A count of -1,
// the list box's error value, skips the loop and gives an empty list.
std::vector<std::string> Rows(HWND hList) {
    std::vector<std::string> rows;
    const int count = static_cast<int>(SendMessageA(hList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[300] = {};
        SendMessageA(hList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        rows.emplace_back(text);
    }
    return rows;
}

// Runs as the dialog's hook and returns 0, which leaves the message to the dialog's own handling.
// Control 1120 is the folder list and 1121 the file list.
uintptr_t SeeLists(HWND hDlg, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_COMMAND && !g_bListsSeen) {
        g_bListsSeen = true;
        g_FolderRows = Rows(GetDlgItem(hDlg, 1120));
        g_FileRows = Rows(GetDlgItem(hDlg, 1121));
    }
    return 0;
}

}  // namespace

TEST_F(FileDialogsTest, ListsShowFoldersThenFilesAndDoubleClicksOpenAFolderOrTakeAFile) {
    for (const char* line : {"select 1120 1", "dblclick 1120", "select 1120 1", "dblclick 1120",
                             "select 1121 0", "dblclick 1121"})
        ASSERT_TRUE(QueueDialogAnswer(line));
    char buffer[260] = {};
    OPENFILENAMEA ofn;
    ofn.lpstrFilter = kBothFilter;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = sizeof buffer;
    // The hook is called only with OFN_ENABLEHOOK set; without the flag both recorded lists would
    // stay empty.
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_ENABLEHOOK;
    ofn.lpfnHook = SeeLists;
    g_bListsSeen = false;
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_STREQ(buffer, "user_data\\rpl4\\w_00.rpl4_753");
    EXPECT_EQ(g_FolderRows, (std::vector<std::string>{"..\\", "user_data\\"}));
    EXPECT_EQ(g_FileRows, std::vector<std::string>{"a.STG4_753"});
    // Each of the six answers was used, so the dialog did not close before the last double click.
    EXPECT_FALSE(HasDialogAnswers());
}

TEST_F(FileDialogsTest, AChosenRowFillsTheNameAndAFileAnswerIsTakenAsTyped) {
    char buffer[260] = {};
    ASSERT_TRUE(QueueDialogAnswer("select 1121 0"));
    // Selecting a row only fills in the name; it takes the ok to end the dialog.
    ASSERT_TRUE(QueueDialogAnswer("ok"));
    ASSERT_EQ(
        OpenFileDialog(nullptr, buffer, 260, "user_data\\rpl4\\", "Open", kReplayFilter, nullptr, 0, nullptr),
        1);
    EXPECT_STREQ(buffer, "user_data\\rpl4\\w_00.rpl4_753");

    ASSERT_TRUE(QueueDialogAnswer("file chosen"));
    ASSERT_EQ(SaveFileDialog(nullptr, buffer, "user_data\\rpl4\\", "Save", kReplayFilter, "rpl4_753", 0), 1);
    // The answer held no extension, so the name went through the same completion as one typed by
    // hand.
    EXPECT_STREQ(buffer, "user_data\\rpl4\\chosen.rpl4_753");
}

namespace {

// Global because the hook is a plain function pointer, to which only a lambda without captures
// converts.
std::vector<int> g_PaletteCalls;

}  // namespace

TEST_F(FileDialogsTest, ThePaletteHookSurroundsEitherDialogConfirmedOrCancelled) {
    g_pfnFileDialogPalette = [](int bOpen) { g_PaletteCalls.push_back(bOpen); };
    g_PaletteCalls.clear();
    char buffer[260] = {};
    ASSERT_TRUE(QueueDialogAnswer("cancel"));
    EXPECT_EQ(OpenFileDialog(nullptr, buffer, 260, "", "Open", kReplayFilter, nullptr, 0, nullptr), 0);
    ASSERT_TRUE(QueueDialogAnswer("file x"));
    EXPECT_EQ(SaveFileDialog(nullptr, buffer, "", "Save", kReplayFilter, "rpl4_753", 0), 1);
    // Taken away again so that dialogs in later tests do not go on adding to the list.
    g_pfnFileDialogPalette = nullptr;
    EXPECT_EQ(g_PaletteCalls, (std::vector<int>{1, 0, 1, 0}));
}
