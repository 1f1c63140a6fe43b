// tests/graphics/batch_test.cpp
#include <gtest/gtest.h>

#include "graphics/batch.h"
#include "graphics/blit.h"
#include "tests/graphics/drawing_session.h"

namespace {

const cGraphicsMode kD3DModes[] = {{1, 16, 1, "D3D16-window"}, {1, 32, 0, "D3D32-full"}};

// Three 10 x 1 sheets: P (red, then white), Q (green), R (blue, then black).
struct cSheets {
    cTestSurface P, Q, R;
    explicit cSheets(cDrawingSession& session) {
        const std::vector<uint32_t> p = {1, 1, 1, 1, 1, 5, 5, 5, 5, 5};
        const std::vector<uint32_t> q(10, kGreen);
        const std::vector<uint32_t> r = {3, 3, 3, 3, 3, 4, 4, 4, 4, 4};
        bOk = session.LoadSheet(&P, 10, 1, p) && session.LoadSheet(&Q, 10, 1, q) &&
              session.LoadSheet(&R, 10, 1, r);
    }
    bool bOk = false;
};

TEST(SpriteBatch, SortedBatchDrawsUnregisteredSourcesFirstThenEachTextureInOrder) {
    struct Case {
        BOOL bSort;
        std::vector<int> expected;  // row 0, x 0..4
    };
    // Drawn as P1 R1 Q1 P2 R2, each covering x 0 onwards with a shorter width.
    const Case cases[] = {
        {TRUE, {kGreen, kWhite, kRed, kBlack, kBlue}},     // R1 R2, P1 P2, Q1
        {FALSE, {kBlack, kBlack, kBlack, kBlack, kBlue}},  // drawing order
    };
    for (const auto& mode : kD3DModes) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(mode.pszName) + (c.bSort ? " sorted" : " unsorted"));
            cDrawingSession session(mode);
            cSheets s(session);
            ASSERT_TRUE(s.bOk);
            DDBeginBatch(c.bSort);
            DDAddBatchTexture(&s.P);
            DDAddBatchTexture(&s.Q);
            DDAddBatchTexture(&s.P);                            // registered once only
            DDBltFast(&BackBuffer, 0, 0, 3, 1, &s.P, 0, 0, 0);  // P1
            DDBltFast(&BackBuffer, 0, 0, 5, 1, &s.R, 0, 0, 0);  // R1
            DDBltFast(&BackBuffer, 0, 0, 1, 1, &s.Q, 0, 0, 0);  // Q1
            DDBltFast(&BackBuffer, 0, 0, 2, 1, &s.P, 5, 0, 0);  // P2
            DDBltFast(&BackBuffer, 0, 0, 4, 1, &s.R, 5, 0, 0);  // R2
            // Nothing is drawn before the flush.
            EXPECT_EQ(session.Row(0, 0, 5), session.Colours({kWhite, kWhite, kWhite, kWhite, kWhite}));
            DDFlushBatch();
            std::vector<uint32_t> expected;
            for (int n : c.expected) expected.push_back(kColours[n]);
            EXPECT_EQ(session.Row(0, 0, 5), expected);
            EXPECT_EQ(g_SpriteBatch.bBatching, 0);
        }
    }
}

TEST(SpriteBatch, DiffuseChangesStartANewRunAndClosedBatchesDrawAtOnce) {
    cDrawingSession session({1, 32, 1, "D3D32-window"});
    cSheets s(session);
    ASSERT_TRUE(s.bOk);
    DDBeginBatch(FALSE);
    DDBltFast(&BackBuffer, 0, 0, 1, 1, &s.P, 0, 0, 0);
    DDSetDiffuse(0xFF000000u);  // black
    DDBltFast(&BackBuffer, 1, 0, 1, 1, &s.P, 0, 0, 0);
    DDResetDiffuse();
    ASSERT_EQ(g_SpriteBatch.Commands.size(), 2u);
    EXPECT_EQ(g_SpriteBatch.Commands[1].dwDiffuse, 0xFF000000u);
    DDFlushBatch();
    EXPECT_EQ(session.Row(0, 0, 2), session.Colours({kRed, kBlack}));
    // An empty flush draws nothing and closes the batch; blits after it draw at once.
    DDBeginBatch(TRUE);
    DDFlushBatch();
    EXPECT_EQ(g_SpriteBatch.bBatching, 0);
    DDBltFast(&BackBuffer, 2, 0, 1, 1, &s.Q, 0, 0, 0);
    EXPECT_EQ(session.Row(2, 0, 1), session.Colours({kGreen}));
}

TEST(SpriteBatch, LongBatchesKeepTheirOrderPastTheIndexAndKeyLimits) {
    cDrawingSession session({1, 32, 1, "D3D32-window"});
    cSheets s(session);
    ASSERT_TRUE(s.bOk);
    DDBeginBatch(TRUE);
    DDAddBatchTexture(&s.P);
    DDAddBatchTexture(&s.Q);
    DDBltFast(&BackBuffer, 0, 0, 1, 1, &s.Q, 0, 0, 0);  // early Q: key 200000
    // Past 16384 quads a 16-bit index would wrap; past 100000 records P's keys reach
    // past Q's. Every P record is still drawn, in place, before Q.
    const int count = 100005;
    for (int i = 0; i < count - 2; ++i) DDBltFast(&BackBuffer, 1, 0, 1, 1, &s.P, 0, 0, 0);
    DDBltFast(&BackBuffer, 2, 0, 1, 1, &s.P, 0, 0, 0);
    DDBltFast(&BackBuffer, 0, 0, 1, 1, &s.P, 0, 0, 0);  // under the early Q
    DDFlushBatch();
    EXPECT_EQ(session.Row(0, 0, 3), session.Colours({kGreen, kRed, kRed}));
}

TEST(SpriteBatch, BatchesDoNothingInDirectDraw) {
    cDrawingSession session({0, 32, 1, "DD32-window"});
    cSheets s(session);
    ASSERT_TRUE(s.bOk);
    DDBeginBatch(TRUE);
    DDBltFast(&BackBuffer, 0, 0, 1, 1, &s.Q, 0, 0, 0);
    EXPECT_EQ(g_SpriteBatch.Commands.size(), 0u);
    EXPECT_EQ(session.Row(0, 0, 1), session.Colours({kGreen}));
    DDFlushBatch();
}

TEST(FillBatch, FillsAreDrawnInOrderAtTheFlush) {
    for (const auto& mode : kD3DModes) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        cTestSurface target;
        ASSERT_TRUE(DDCreateSurface(&target, 4, 1, FALSE));
        DDBeginFillBatch();
        DDFillRect(&BackBuffer, 0, 0, 2, 1, kRed);
        DDFillRect(&target, 0, 0, 4, 1, kBlue);
        DDFillRect(&BackBuffer, 1, 0, 2, 1, kGreen);
        EXPECT_EQ(session.Row(0, 0, 3), session.Colours({kWhite, kWhite, kWhite}));
        DDFlushFillBatch();
        EXPECT_EQ(g_FillBatch.bBatching, 0);
        EXPECT_EQ(session.Row(0, 0, 4), session.Colours({kRed, kGreen, kGreen, kWhite}));
        DDBltFast(&BackBuffer, 0, 1, 4, 1, &target, 0, 0, 0);
        EXPECT_EQ(session.Row(0, 1, 4), session.Colours({kBlue, kBlue, kBlue, kBlue}));
    }
}

}  // namespace
