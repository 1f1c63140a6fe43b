// tests/frontend/launcher_dialogs_test.cpp
#include "frontend/launcher_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/clock.h"
#include "platform/dialog_drawing.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/message_queue.h"
#include "platform/user_wait.h"
#include "platform/window.h"
#include "platform/window_events.h"
#include "play/front_end_hooks.h"
#include "records/system_data.h"
#include "records/user_options.h"
#include "shell/main_window.h"
#include "shell/scene_manager.h"
#include "shell/system_ini.h"
#include "tests/support/byte_writer.h"
#include "tests/support/dialog_fit.h"
#include "tests/support/queue_watch.h"
#include "tests/support/save_failure_watch.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thinking_user.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace launcher_dialogs_test {

namespace {

// Key positions (USB usage numbers).
constexpr int kReturn = 40, kEscape = 41, kBackspace = 42, kTab = 43, kSpace = 44;

// A file that can't be opened gives an empty vector, so a missing save shows up as a failed
// comparison with the expected bytes.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// Builds the expected bytes of Boot.dat. Only the renderer (0 DirectDraw, 1 Direct3D) and the
// do-not-ask flag vary; the other three values are fixed.
ByteWriter BootDat(int32_t renderer, int32_t noAsk) {
    ByteWriter b;
    b.U32(753).U32(2).I32(renderer).I32(noAsk).U32(0);
    return b;
}

class LauncherDialogsTest : public ::testing::Test {
protected:
    // The dialogs work on process-wide state: the window table, synthetic events, held keys, the
    // ini settings and the boot record. All of it is put into a known condition here, and the
    // test's own thread becomes the window thread that pumps events.
    void SetUp() override {
        SetWindowThread();
        ResetWindowTable();
        SetWindowThreadPump(PumpWindowEvents);
        ClearSyntheticEvents();
        KeyboardReleaseAll();
        CreateDirectoryA("user_data");
        m_SavedIni = g_SystemIni;
        g_BootRecord = cBootRecord();
    }
    void TearDown() override {
        ClearSyntheticEvents();
        SetWindowThreadPump(nullptr);
        DiscardQueuedMessages();  // the key-up of the key that ended a dialog
        KeyboardReleaseAll();
        ResetWindowTable();
        g_SystemIni = m_SavedIni;
        g_BootRecord = cBootRecord();
        // The name entry tests set these two, and a leftover title choice or hook would decide
        // which name a later test edits.
        g_SceneManager.m_nTitleChoice = 0;
        g_pfnPlayerNameForEntry = nullptr;
    }
    // Queues key presses ahead of time. The dialog takes them once it runs, so this must be called
    // before the launcher or name entry starts.
    void Keys(std::initializer_list<int> scancodes) {
        for (int k : scancodes) PushSyntheticKey(k);
    }
    TempDir m_Dir{true};
    SYSTEMINI m_SavedIni{};
};

// The main window's title as the launcher ends (the game's window shows it).
std::string s_TitleSeen;
// Serves as a dialog picture sink but ignores the picture: being called while the dialog shows is
// what lets it read the main window's title at that moment.
void NoteMainWindowTitle(HWND, const std::vector<uint32_t>&, int, int) {
    char text[64] = {};
    GetWindowTextA(g_MainWindow.m_hWnd, text, sizeof text);
    s_TitleSeen = text;
}

LRESULT QuietWindowProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

std::string s_PlayName;
// Hands out the string's address, so the name entry edits s_PlayName itself and the test can read
// the result there.
std::string* PlayName() {
    return &s_PlayName;
}

}  // namespace

// The file on disk holds renderer 0 and do-not-ask 1, the opposite of the boot record's defaults.
// Had it been read, the record would no longer show 0 and 1 in the checks below.
TEST_F(LauncherDialogsTest, Direct3DSettingBelowTwoNeverReadsBootDat) {
    {
        // The enclosing braces destroy the stream, which flushes and closes the file before the
        // launcher could look at it.
        std::ofstream out(m_Dir.Path() / "user_data" / "Boot.dat", std::ios::binary);
        const ByteWriter b = BootDat(0, 1);
        out.write(reinterpret_cast<const char*>(b.Data().data()), static_cast<std::streamsize>(b.Size()));
    }
    for (int setting : {0, 1}) {
        g_SystemIni.nDirect3D = setting;
        EXPECT_TRUE(RunLauncherAtStart());
        EXPECT_EQ(g_SystemIni.nDirect3D, setting);
        EXPECT_EQ(g_BootRecord.m_bNoAsk, 0);
        EXPECT_EQ(g_BootRecord.m_nRenderer, 1);
    }
}

TEST_F(LauncherDialogsTest, StartWithDoNotAskSavesTheChoiceAndTheNextStartSkipsTheLauncher) {
    g_SystemIni.nDirect3D = 2;
    // Focus starts on the start button: Tab to DirectDraw, choose it, Tab to the check
    // box, tick it, Enter starts.
    Keys({kTab, kTab, kTab, kSpace, kTab, kSpace, kReturn});
    ASSERT_TRUE(RunLauncherAtStart());
    EXPECT_EQ(g_SystemIni.nDirect3D, 0);
    EXPECT_EQ(ReadBytes(m_Dir.Path() / "user_data" / "Boot.dat"), BootDat(0, 1).Data());

    // The next start: the launcher would choose Direct3D, but it is not shown.
    g_BootRecord = cBootRecord();
    // The boot record was just reset and the setting is back at 2, so the 0 expected below can
    // come only from the saved file.
    g_SystemIni.nDirect3D = 2;
    // These keys would pick the other renderer if the launcher opened. They double as a probe:
    // still being queued at the end proves that no dialog consumed them.
    Keys({kTab, kTab, kSpace, kReturn});
    ASSERT_TRUE(RunLauncherAtStart());
    EXPECT_EQ(g_SystemIni.nDirect3D, 0);
    EXPECT_TRUE(HasSyntheticEvents());
}

TEST_F(LauncherDialogsTest, CancelFailsTheStartAndSavesNothing) {
    g_SystemIni.nDirect3D = 2;
    Keys({kEscape});
    EXPECT_FALSE(RunLauncherAtStart());
    EXPECT_FALSE(std::filesystem::exists(m_Dir.Path() / "user_data" / "Boot.dat"));
    // The close box (or SIGTERM) closes the launcher first: cancelled as well.
    RequestCloseFromSignal();
    // The close request is already pending when the launcher starts, and it has to count as a
    // cancel without any key.
    EXPECT_FALSE(RunLauncherAtStart());
    EXPECT_FALSE(std::filesystem::exists(m_Dir.Path() / "user_data" / "Boot.dat"));
}

// With no events queued the launcher doesn't wait forever but ends as if its start button were
// pressed. Setting 3 becomes 1, and the choice is saved with the do-not-ask flag at 0.
TEST_F(LauncherDialogsTest, HeadlessLauncherWithoutInputStartsAsItsDefaultButton) {
    g_SystemIni.nDirect3D = 3;
    ASSERT_TRUE(RunLauncherAtStart());
    EXPECT_EQ(g_SystemIni.nDirect3D, 1);
    EXPECT_EQ(ReadBytes(m_Dir.Path() / "user_data" / "Boot.dat"), BootDat(1, 0).Data());
}

TEST_F(LauncherDialogsTest, AChoiceThatCannotBeWrittenIsToldAndTheStartGoesOn) {
    // A directory with the file's name makes opening it for writing fail, while the rest of
    // user_data stays usable.
    std::filesystem::create_directories(m_Dir.Path() / "user_data" / "Boot.dat");
    cSaveFailureWatch watch;
    g_SystemIni.nDirect3D = 2;
    Keys({kTab, kTab, kTab, kSpace, kReturn});  // DirectDraw, then start
    ASSERT_TRUE(RunLauncherAtStart());
    EXPECT_EQ(g_SystemIni.nDirect3D, 0);
    // The same text is expected twice, in exactly one message box and on exactly one log line. The
    // start still succeeds with the chosen renderer.
    const std::string told = cSaveFailureWatch::Told("user_data\\Boot.dat");
    EXPECT_EQ(cSaveFailureWatch::Boxes(), std::vector<std::string>{told});
    EXPECT_EQ(cSaveFailureWatch::LogLines(told), 1);
    EXPECT_TRUE(std::filesystem::is_directory(m_Dir.Path() / "user_data" / "Boot.dat"));
}

TEST_F(LauncherDialogsTest, TheTimeTheUserTakesOverTheLauncherIsLeftOutOfTheStartTime) {
    constexpr DWORD kThink = 300;
    g_SystemIni.nDirect3D = 2;
    // Read before the clock starts, and read again after Elapsed, so the raw span always encloses
    // the span the clock measured.
    const DWORD dwRawStart = timeGetTime();
    cStartClock clock;
    clock.Start();
    thinking_user::Install(kThink, kReturn);
    ASSERT_TRUE(RunLauncherAtStart());
    const DWORD dwElapsed = clock.Elapsed();
    // The difference is the time the clock left out. If 340 ms passed in all and the clock counted
    // 40, the difference is 300 and the check just passes.
    EXPECT_GE(timeGetTime() - dwRawStart - dwElapsed, kThink);
}

TEST_F(LauncherDialogsTest, TheGameWindowCarriesTheGamesTitleWhileTheLauncherShows) {
    // The main window as the start has it when the launcher runs: made, not yet named.
    WNDCLASSEXA wc{};
    wc.lpfnWndProc = QuietWindowProc;
    wc.lpszClassName = "LauncherOwner";
    ASSERT_TRUE(RegisterClassExA(&wc));
    // Created with an empty title, so a title seen later must have been set while the launcher
    // ran.
    const HWND hMain = CreateWindowExA(0, "LauncherOwner", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr);
    ASSERT_NE(hMain, nullptr);
    // TearDown doesn't restore the main window handle or the title, so the test does. From here on
    // it uses EXPECT rather than ASSERT, because an early return would skip the restoring lines
    // and leave the sink installed.
    const HWND hSavedMain = g_MainWindow.m_hWnd;
    const std::string savedTitle = g_SystemData.m_strTitle;
    g_MainWindow.m_hWnd = hMain;
    g_SystemData.m_strTitle = "PIXEL QUEST";
    // A marker that tells a sink that was never called from one that saw an empty title.
    s_TitleSeen = "none";
    SetDialogPictureSink(NoteMainWindowTitle);
    g_SystemIni.nDirect3D = 2;
    EXPECT_TRUE(RunLauncherAtStart());  // headless: it ends as its default button
    SetDialogPictureSink(nullptr);
    g_MainWindow.m_hWnd = hSavedMain;
    g_SystemData.m_strTitle = savedTitle;
    EXPECT_EQ(s_TitleSeen, "PIXEL QUEST");
}

TEST_F(LauncherDialogsTest, NameEntryEditsTheOptionNameOrThePlayersName) {
    // Title choice 5 edits the option name, and 0 edits the string from the hook. The limit is
    // three characters, not bytes: "a" and two double-byte characters fit in five bytes, and the
    // next one is refused. Backspace must take both bytes of a double-byte character, or half of
    // it would stay in the name.
    const struct {
        const char* name;
        int titleChoice;
        std::vector<const char*> typed;  // text pieces; "\b" a Backspace
        const char* before;
        const char* want;
    } kCases[] = {
        {"option item, old text selected and replaced", 5, {"abc"}, "xyz", "abc"},
        {"a fourth character is refused", 5, {"a", "b", "c", "d"}, "xyz", "abc"},
        {"double-byte fits three", 5, {"a", "\x82\xA0", "\x82\xA2", "\x82\xA4"}, "", "a\x82\xA0\x82\xA2"},
        {"backspace removes a whole character",
         5,
         {"\x82\xA0\x82\xA2", "\b", "b"},
         "",
         "\x82\xA0"
         "b"},
        {"from a clear: the play's name", 0, {"pl"}, "old", "pl"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        g_SceneManager.m_nTitleChoice = c.titleChoice;
        // Both names get a marker before the edited one is overwritten with its starting text, so
        // that the last check can show the other name was left alone.
        g_Option.m_strName = "aaa";
        s_PlayName = "none";
        (c.titleChoice == 5 ? g_Option.m_strName : s_PlayName) = c.before;
        g_pfnPlayerNameForEntry = PlayName;
        for (const char* piece : c.typed) {
            if (std::string(piece) == "\b") {
                PushSyntheticKey(kBackspace);
            } else {
                PushSyntheticText(piece);
            }
        }
        Keys({kReturn});
        RunNameEntry();
        // An empty queue shows that the dialog stayed open up to the final Enter and did not end
        // on an earlier piece.
        EXPECT_FALSE(HasSyntheticEvents());
        EXPECT_EQ(c.titleChoice == 5 ? g_Option.m_strName : s_PlayName, c.want);
        EXPECT_EQ(c.titleChoice == 5 ? s_PlayName : g_Option.m_strName, c.titleChoice == 5 ? "none" : "aaa");
    }
}

// No hook and no Enter: the typed text has no name to go to, and the dialog must still finish and
// leave no running dialog behind.
TEST_F(LauncherDialogsTest, NameEntryWithoutANameToEditStillEnds) {
    g_pfnPlayerNameForEntry = nullptr;
    PushSyntheticText("abc");
    RunNameEntry();
    EXPECT_EQ(RunningDialogCount(), 0);
}

TEST_F(LauncherDialogsTest, EveryTextOfBothDialogsFitsItsControlInEitherLanguage) {
    SetDialogPictureSink(dialog_fit::Sink);
    for (int english : {0, 1}) {
        SCOPED_TRACE(english);
        g_SystemIni.nEnglish = english;
        g_SystemIni.nDirect3D = 2;
        // The counters are cleared for each language, so the expected two dialogs are this round's
        // launcher and name entry.
        dialog_fit::Clear();
        ASSERT_TRUE(RunLauncherAtStart());  // headless: it ends as its default button
        g_pfnPlayerNameForEntry = nullptr;
        RunNameEntry();
        EXPECT_EQ(dialog_fit::g_nDialogs, 2);
        // Comparing with an empty list, rather than checking its size, makes a failure print the
        // entries that were collected.
        EXPECT_EQ(dialog_fit::g_vSeen, std::vector<std::string>{});
    }
    SetDialogPictureSink(nullptr);
}

}  // namespace launcher_dialogs_test
