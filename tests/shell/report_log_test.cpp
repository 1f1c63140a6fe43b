// tests/shell/report_log_test.cpp
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/message_box.h"
#include "shell/message_boxes.h"
#include "shell/report_log.h"
#include "tests/support/temp_dir.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace report_log_test {

namespace {

// Binary mode keeps the CR LF pairs as they stand on disk, so the tests can compare line ends too.
// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Both box recorders write here, the headless one and the full-screen one. The two counters tell
// which of them ran.
std::string g_LastBoxText;
int g_nBoxes = 0;
void RecordBox(const char* text, const char*) {
    g_LastBoxText = text;
    ++g_nBoxes;
}

class ReportLogTest : public ::testing::Test {
protected:
    // The logs are opened by bare name but read back under this folder's path, so the folder must
    // be in place before SetUp; as a member it is built first.
    TempDir m_Dir{true};
    void SetUp() override {
        ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
        EcLogInit(0, "EC_Game.txt");
        SetHeadlessBoxSink(RecordBox);
        g_nBoxes = 0;
    }
    // The sink is a global setting and would otherwise go on recording boxes of later tests.
    void TearDown() override { SetHeadlessBoxSink(nullptr); }
};

}  // namespace

TEST_F(ReportLogTest, LinesAreAppendedWithCrLf) {
    EXPECT_EQ(ReportLog("App : ver %s", "753"), 1);
    EXPECT_EQ(ReportLog("second %d", 2), 1);
    EXPECT_EQ(ReadAll(m_Dir.Path() / "Report_Game.txt"), "App : ver 753\r\nsecond 2\r\n");
}

// The argument itself holds "%d" with no value to match it, so the finished text must not be used
// as a format a second time, neither on its way to the log nor to the box.
TEST_F(ReportLogTest, BoxLineShowsAndLogsAPercentSignUnchanged) {
    EXPECT_EQ(ReportLogBox("%s", "100% %d done"), 1);
    EXPECT_EQ(ReadAll(m_Dir.Path() / "Report_Game.txt"), "100% %d done\r\n");
    EXPECT_EQ(g_nBoxes, 1);
    EXPECT_EQ(g_LastBoxText, "100% %d done");
}

namespace {
int g_nFullScreenBoxes = 0;
int FullScreenBox(const char* text, const char*, UINT) {
    g_LastBoxText = text;
    ++g_nFullScreenBoxes;
    return IDOK;
}
}  // namespace

// Every box that tells of a failure leaves its text in the log once, as a line of its
// own, whether the platform shows it or the graphics library in full screen, and the
// text is the run's last failure.
TEST_F(ReportLogTest, EveryErrorBoxLeavesItsTextInTheLogOnce) {
    // Byte escapes keep the comparison independent of the encoding the source file is read in.
    const std::string kOutOfMemory =
        "\x83\x81\x83\x82\x83\x8A\x82\xAA\x95\x73\x91\xAB\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x49";
    const struct {
        const char* name;
        void (*show)();
        std::string text;
    } kCases[] = {
        {"ErrorBox", [] { ErrorBox("a.bmp: no picture"); }, "a.bmp: no picture"},
        {"ErrorBoxF", [] { ErrorBoxF("%s: %d%%", "b.dat", 5); }, "b.dat: 5%"},
        {"OutOfMemoryBox", [] { OutOfMemoryBox(); }, kOutOfMemory},
        {"FailureBox", [] { FailureBox("c.exe: not ended", "x", MB_OK); }, "c.exe: not ended"},
        {"ReportLogBox", [] { ReportLogBox("%s", "d.dat: 100% %d"); }, "d.dat: 100% %d"},
        {"ErrorBoxLogged",
         [] {
             // This box is for a text the caller has already logged. The line is written first
             // here, and the file must still hold it only once, so the box adds none of its own.
             ReportLog("e.dat: saved nowhere");
             ErrorBoxLogged("e.dat: saved nowhere");
         },
         "e.dat: saved nowhere"},
    };
    for (const bool bFullScreen : {false, true}) {
        for (const auto& c : kCases) {
            SCOPED_TRACE(testing::Message() << c.name << (bFullScreen ? " in full screen" : " headless"));
            // Starting the log again empties the file, which lets each case compare the whole file
            // with its single line.
            ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
            g_nBoxes = g_nFullScreenBoxes = 0;
            SetFullScreenBox(bFullScreen ? FullScreenBox : nullptr);
            // The count runs on across cases and tests, so only the difference is checked.
            const int nBefore = ErrorBoxCount();
            c.show();
            // Taken out before the next case, whose ASSERT may leave the test early, so that no
            // later test inherits the full-screen box.
            SetFullScreenBox(nullptr);
            EXPECT_EQ(ReadAll(m_Dir.Path() / "Report_Game.txt"), c.text + "\r\n");
            // The sum accepts either route but not both: one call, one box.
            EXPECT_EQ(g_nBoxes + g_nFullScreenBoxes, 1);
            EXPECT_EQ(g_LastBoxText, c.text);
            EXPECT_EQ(ErrorBoxCount(), nBefore + 1);
            EXPECT_EQ(LastFailure(), c.text);
        }
    }
}

// A plain line leaves the last failure as it was; a failure line takes its place.
TEST_F(ReportLogTest, TheLastFailureIsTheLastFailureLineNotTheLastLine) {
    EXPECT_EQ(ReportFailure("err V[999] ( 256 , 4 )"), 1);
    EXPECT_EQ(ReportLog("Font10 : %d", 3), 1);
    // The trace log is off here, yet the line still reaches the report log and counts as written.
    EXPECT_EQ(ReportLogEc("VSync : %d", 1), 1);
    EXPECT_EQ(LastFailure(), "err V[999] ( 256 , 4 )");
    EXPECT_EQ(ReadAll(m_Dir.Path() / "Report_Game.txt"),
              "err V[999] ( 256 , 4 )\r\nFont10 : 3\r\nVSync : 1\r\n");
    EXPECT_EQ(g_nBoxes, 0);
}

TEST_F(ReportLogTest, ADeletedLogIsNotRecreatedAndShowsNoBox) {
    std::filesystem::remove(m_Dir.Path() / "Report_Game.txt");
    // The log is not created again by a write, so the line is lost and the result is 0.
    // ReportLogBox then holds its box back as well.
    EXPECT_EQ(ReportLog("lost"), 0);
    EXPECT_EQ(ReportLogBox("lost"), 0);
    EXPECT_EQ(g_nBoxes, 0);
    EXPECT_FALSE(std::filesystem::exists(m_Dir.Path() / "Report_Game.txt"));
}

TEST_F(ReportLogTest, SwitchedOffTraceLogWritesNothingAndShowsNoDebugBox) {
    EXPECT_EQ(EcLog("trace %d", 1), 0);
    EXPECT_EQ(ReportLogEc("both"), 1);
    EXPECT_EQ(DebugErrorBoxF("debug %d", 1), 0);
    EXPECT_FALSE(std::filesystem::exists(m_Dir.Path() / "EC_Game.txt"));
    EXPECT_EQ(g_nBoxes, 0);
}

TEST_F(ReportLogTest, EnabledTraceLogIsTruncatedByTheFirstLineOfARun) {
    { std::ofstream(m_Dir.Path() / "EC_Game.txt") << "from an earlier run\n"; }
    // The file still holds the earlier text at this point. The line "one" must replace it and "two
    // 2" must be added after it, so only the first write of a run truncates.
    EcLogInit(1, "EC_Game.txt");
    EXPECT_EQ(EcLogPuts("one"), 1);
    EXPECT_EQ(EcLog("two %d", 2), 1);
    EcLogInit(0, "EC_Game.txt");
    EXPECT_EQ(ReadAll(m_Dir.Path() / "EC_Game.txt"), "one\r\ntwo 2\r\n");
}

}  // namespace report_log_test
