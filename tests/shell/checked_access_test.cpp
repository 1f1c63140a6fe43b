// tests/shell/checked_access_test.cpp
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <list>
#include <vector>

#include "platform/message_queue.h"
#include "shell/checked_access.h"
#include "shell/main_window_handle.h"
#include "shell/report_log.h"
#include "tests/support/temp_dir.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace checked_access_test {

namespace {

// Gives the checked element access good and bad indexes and looks at its three effects: the line
// in the report log, the close message posted to the main window and the element returned. The
// fixture sets a made-up window handle, empties the message queue and starts a new log, so each
// test counts from nothing. A bad vector index yields element 0, a bad list index a zeroed spare.
// The 16-byte element size appears as the last number in the logged lines.
struct Sixteen {
    int32_t a = 0, b = 0, c = 0, d = 0;
};
static_assert(sizeof(Sixteen) == 16);

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Counting also empties the queue, and other messages are dropped uncounted, so a second call sees
// only newer requests.
int CountCloseRequests() {
    int n = 0;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) n += msg.message == WM_CLOSE && msg.hwnd == g_hWnd;
    return n;
}

class CheckedAccessTest : public ::testing::Test {
protected:
    TempDir m_Dir{true};
    HWND m_hPrev = nullptr;
    void SetUp() override {
        SetWindowThread();
        m_hPrev = g_hWnd;
        g_hWnd = reinterpret_cast<HWND>(0x77);
        // Messages left by earlier tests would otherwise be counted as this test's own.
        CountCloseRequests();
        ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
    }
    void TearDown() override { g_hWnd = m_hPrev; }
};

}  // namespace

TEST_F(CheckedAccessTest, BadVectorIndexLogsPostsOneCloseAndYieldsElementZero) {
    struct Case {
        int index;
        const char* line;
    };
    // The brackets hold the bad index, and the parentheses the element count and the element size.
    const Case kCases[] = {{-1, "err V[-1] ( 3 , 16 )\r\n"}, {3, "err V[3] ( 3 , 16 )\r\n"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.index);
        // Starting the log again empties it, so each case can expect exactly one line.
        ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
        std::vector<Sixteen> v(3);
        v[0].a = 10;
        v[2].a = 12;
        EXPECT_EQ(CheckedAt(v, c.index).a, 10);
        EXPECT_EQ(ReadAll(m_Dir.Path() / "Report_Game.txt"), c.line);
        EXPECT_EQ(CountCloseRequests(), 1);
    }
}

TEST_F(CheckedAccessTest, GoodIndexIsSilent) {
    std::vector<Sixteen> v(3);
    v[2].a = 12;
    EXPECT_EQ(CheckedAt(v, 2).a, 12);
    // The index may be signed or unsigned.
    EXPECT_EQ(CheckedAt(v, size_t{2}).a, 12);
    EXPECT_EQ(ReadAll(m_Dir.Path() / "Report_Game.txt"), "");
    EXPECT_EQ(CountCloseRequests(), 0);
}

TEST_F(CheckedAccessTest, BadListIndexYieldsAFreshZeroElementNotTheFirst) {
    std::list<Sixteen> l(2);
    l.front().a = 5;
    Sixteen& bad = CheckedListAt(l, 5);
    EXPECT_EQ(bad.a, 0);
    bad.a = 99;  // a caller's write must not leak into the next bad access
    EXPECT_EQ(CheckedListAt(l, 7).a, 0);
    // Index 1 exists in a list of two, so this call adds neither a log line nor a close request.
    EXPECT_EQ(CheckedListAt(l, 1).a, 0);
    EXPECT_EQ(ReadAll(m_Dir.Path() / "Report_Game.txt"), "err L[5] ( 2 , 16 )\r\nerr L[7] ( 2 , 16 )\r\n");
    EXPECT_EQ(CountCloseRequests(), 2);
}

TEST_F(CheckedAccessTest, EmptyVectorLogsAndYieldsAFallbackInsteadOfCrashing) {
    std::vector<std::string> v;
    // There is no element 0 to fall back on, so the result is an empty string from outside the
    // vector.
    EXPECT_EQ(CheckedAt(v, 0), "");
    EXPECT_EQ(CountCloseRequests(), 1);
    // The element size is left out of the comparison because sizeof(std::string) depends on the
    // standard library.
    EXPECT_NE(ReadAll(m_Dir.Path() / "Report_Game.txt").find("err V[0] ( 0 , "), std::string::npos);
}

TEST(FormatString, KeepsAtMost5119Characters) {
    std::string out;
    FormatString(out, "%d-%s", 7, "x");
    EXPECT_EQ(out, "7-x");
    // Longer text is cut, not refused: 6000 characters leave 5119.
    FormatString(out, "%s", std::string(6000, 'a').c_str());
    EXPECT_EQ(out.size(), 5119u);
}

}  // namespace checked_access_test
