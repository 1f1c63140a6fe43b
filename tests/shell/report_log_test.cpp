// tests/shell/report_log_test.cpp
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/message_box.h"
#include "shell/message_boxes.h"
#include "shell/report_log.h"
#include "tests/support/temp_dir.h"

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::string g_LastBoxText;
int g_nBoxes = 0;
void RecordBox(const char* text, const char*) {
    g_LastBoxText = text;
    ++g_nBoxes;
}

class ReportLogTest : public ::testing::Test {
protected:
    TempDir m_Dir{true};
    void SetUp() override {
        ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
        EcLogInit(0, "EC_Game.txt");
        SetHeadlessBoxSink(RecordBox);
        g_nBoxes = 0;
    }
    void TearDown() override { SetHeadlessBoxSink(nullptr); }
};

}  // namespace

TEST_F(ReportLogTest, LinesAreAppendedWithCrLf) {
    EXPECT_EQ(ReportLog("App : ver %s", "753"), 1);
    EXPECT_EQ(ReportLog("second %d", 2), 1);
    EXPECT_EQ(ReadAll(m_Dir.Path() / "Report_Game.txt"), "App : ver 753\r\nsecond 2\r\n");
}

TEST_F(ReportLogTest, BoxLineShowsAndLogsAPercentSignUnchanged) {
    EXPECT_EQ(ReportLogBox("%s", "100% %d done"), 1);
    EXPECT_EQ(ReadAll(m_Dir.Path() / "Report_Game.txt"), "100% %d done\r\n");
    EXPECT_EQ(g_nBoxes, 1);
    EXPECT_EQ(g_LastBoxText, "100% %d done");
}

TEST_F(ReportLogTest, HeadlessErrorBoxLeavesItsTextInTheLog) {
    EXPECT_EQ(ErrorBox("no display"), IDOK);
    EXPECT_EQ(ReadAll(m_Dir.Path() / "Report_Game.txt"), "\x83\x47\x83\x89\x81\x5B : no display\r\n");
    EXPECT_EQ(g_nBoxes, 1);
}

TEST_F(ReportLogTest, ADeletedLogIsNotRecreatedAndShowsNoBox) {
    std::filesystem::remove(m_Dir.Path() / "Report_Game.txt");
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
    EcLogInit(1, "EC_Game.txt");
    EXPECT_EQ(EcLogPuts("one"), 1);
    EXPECT_EQ(EcLog("two %d", 2), 1);
    EcLogInit(0, "EC_Game.txt");
    EXPECT_EQ(ReadAll(m_Dir.Path() / "EC_Game.txt"), "one\r\ntwo 2\r\n");
}
