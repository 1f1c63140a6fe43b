// tests/play/effect_runtime_test.cpp
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "content/database.h"
#include "objects/database_tables.h"
#include "objects/hit_rect.h"
#include "play/effect_instance.h"
#include "play/effect_names.h"
#include "play/play_graphics.h"
#include "play/screen_effect_instance.h"
#include "platform/random.h"
#include "tests/graphics/drawing_session.h"
#include "tests/objects/recording_play_scene.h"
#include "tests/objects/database_tables_reset.h"

namespace {

// The effect lists and the tables built from them, put back after each test.
class EffectRuntimeTest : public ::testing::Test {
protected:
    void TearDown() override {
        ResetDatabaseTables();
        // The list is global and outlives a test. Emptying it here comes after the drawing test
        // has released its sheets with DDReleaseSurfaceVector, so a test that loads sheets has to
        // do that itself before it ends.
        g_EffectSurfaces.clear();
    }

    // Record 1 of the character effects and of the screen effects, then every table.
    static void Records(int nCharaKind, std::vector<int32_t> charaParams, int nScrKind,
                        std::vector<int32_t> scrParams) {
        // Two entries make index 1 valid, the number that the tests pass to Start.
        g_Database.m_vCharaEffect.resize(2);
        g_Database.m_vScrEffect.resize(2);
        g_Database.m_vCharaEffect[1].m_nKind = nCharaKind;
        g_Database.m_vScrEffect[1].m_nKind = nScrKind;
        // Writes just the parameters given. A second call finds the same records, since resize
        // keeps them, so a shorter list such as {10, 2} does not touch the third parameter here.
        std::ranges::copy(charaParams, g_Database.m_vCharaEffect[1].m_anParam);
        std::ranges::copy(scrParams, g_Database.m_vScrEffect[1].m_anParam);
        // Has to come last: the tables, m_vScrEffectReverse among them, are derived from the
        // records just filled in.
        BuildDatabaseTables();
    }
};

// The frame (1-based) in which Step first reports the end, or 0 within nMax frames.
template <class StepFn>
int FramesToEnd(StepFn step, int nMax = 1000) {
    // The step keeps its state between calls, so a second FramesToEnd on the same effect counts on
    // from where the first one stopped, starting again at 1. The back-and-forth test measures its
    // second leg this way.
    for (int frame = 1; frame <= nMax; ++frame)
        if (step()) return frame;
    return 0;
}

}  // namespace

// A duration unit lasts six frames. Over 5 units the value reaches its end in frame 30 and passes
// it in frame 31; over 10 units that is frame 61. In time mode start and end are equal, yet the
// effect still runs its 60 frames.
TEST_F(EffectRuntimeTest, CharaEffectEndsInTheFrameItsValueFirstPassesTheEnd) {
    struct Case {
        const char* what;
        int nKind;
        std::vector<int32_t> params;
        int nEndFrame;
    };
    const Case cases[] = {
        {"0 to 32 over 5", 1, {5, 0, 32}, 31},
        {"32 to 0 over 5", 1, {5, 32, 0}, 31},
        {"time mode of 10", 11, {10, 64, 64}, 61},
        {"blink of 10", 6, {10, 2}, 61},
        // Duration 0 moves at infinite speed: done at the first step.
        {"duration 0", 1, {0, 0, 32}, 1},
    };
    for (const Case& c : cases) {
        Records(c.nKind, c.params, 0, {});
        cCharaEffectInstance e;
        // The second argument picks the direction (0 as recorded, 1 reversed, 2 back and forth),
        // the third makes the effect loop.
        e.Start(1, 0, 0);
        EXPECT_EQ(FramesToEnd([&] { return e.Step(); }), c.nEndFrame) << c.what;
    }
}

TEST_F(EffectRuntimeTest, BackAndForthRunsReversedOnceAndLoopsForEver) {
    Records(1, {5, 0, 32}, 1, {10, 0, 0, 64, 0});
    cCharaEffectInstance e;
    e.Start(1, 2, 0);
    // Frame 31 is where the plain run would report its end. Here the same frame swaps to the
    // reversed record and reports nothing.
    EXPECT_EQ(FramesToEnd([&] { return e.Step(); }, 31), 0);
    // Turned round: the reversed slot starts at the old end.
    EXPECT_EQ(e.m_bVariant, 1);
    EXPECT_EQ(e.m_dValue, 32);
    EXPECT_EQ(e.m_nEnd, 0);
    // The way back takes another 31 frames, 62 for the round trip, and then the end is reported
    // because looping is off.
    EXPECT_EQ(FramesToEnd([&] { return e.Step(); }), 31);

    e.Start(1, 2, 1);
    // 500 frames are more than sixteen runs of 31, so an effect that stopped after a few rounds
    // would be noticed.
    EXPECT_EQ(FramesToEnd([&] { return e.Step(); }, 500), 0);
    e.Start(1, 0, 1);
    EXPECT_EQ(FramesToEnd([&] { return e.Step(); }, 500), 0);

    // The screen effect turns round the same way.
    cScreenEffectInstance s;
    s.Start(1, 2, 0);
    // The caller hands in start and end: for a move these are 0 and the duration of 10, not the
    // coordinates of the record.
    EXPECT_EQ(FramesToEnd([&] { return s.Step(0, 10, s.m_dSpeed); }, 67), 0);
    EXPECT_EQ(s.m_bVariant, 1);
    EXPECT_EQ(s.m_nAux1, 64);  // the move starts from the old end point
    EXPECT_EQ(FramesToEnd([&] { return s.Step(0, 10, s.m_dSpeed); }), 67);
}

// Truncation shifts the end frame. A rising value has to reach 11 before it passes 10; at 10 per
// 60 frames that takes six frames more than 61, hence 67. A falling value needs to be just a
// fraction below 5 to truncate to 4, so the lens ends in frame 60.
TEST_F(EffectRuntimeTest, ScreenEffectComparesTheTruncatedValue) {
    struct Case {
        const char* what;
        int nKind;
        std::vector<int32_t> params;
        bool bDuration;  // the handler passes (0, duration) instead of the record's pair
        int nEndFrame;
    };
    const Case cases[] = {
        {"move of 10", 1, {10, 0, 0, 64, 0}, true, 67},
        {"zoom 640 to 1280 over 10", 11, {10, 640, 1280}, false, 61},
        {"lens 1500 to 5 over 10", 12, {10, 1500, 5}, false, 60},
        {"time mode of 10", 11, {10, 640, 640}, false, 61},
    };
    for (const Case& c : cases) {
        Records(1, {5, 0, 32}, c.nKind, c.params);
        cScreenEffectInstance s;
        s.Start(1, 0, 0);
        // Picks what the handler would pass: (0, 10) for the move, the record's own pair such as
        // (640, 1280) for the zoom.
        const int nStart = c.bDuration ? 0 : c.params[1];
        const int nEnd = c.bDuration ? c.params[0] : c.params[2];
        EXPECT_EQ(FramesToEnd([&] { return s.Step(nStart, nEnd, s.m_dSpeed); }), c.nEndFrame) << c.what;
    }
}

TEST_F(EffectRuntimeTest, ScreenEffectStartLoadsTheSlotAndClearStopsIt) {
    Records(1, {5, 0, 32}, 1, {10, 3, 4, 64, 8});
    cScreenEffectInstance s;
    // Direction 1 loads the reversed record from the start, so the auxiliary values are the old
    // end point (64, 8) instead of (3, 4).
    s.Start(1, 1, 0);
    EXPECT_EQ(s.m_nNumber, 1);
    EXPECT_EQ(s.m_bVariant, 1);
    // The effect points into the table and holds no copy, so it must not be used after that vector
    // has been reallocated.
    EXPECT_EQ(s.m_lpRecord, &g_Database.m_vScrEffectReverse[1]);
    EXPECT_EQ(s.m_nAux1, 64);
    EXPECT_EQ(s.m_nAux2, 8);
    s.Clear();
    EXPECT_EQ(s.m_nNumber, 0);
    EXPECT_EQ(s.m_lpRecord, nullptr);
}

TEST(EffectNames, KindsInOrderEndedByAnEmptyName) {
    EXPECT_STREQ(CharaEffectNames[0], "\x94\x6A\x97\xF4");
    // The literal is split before the A because a hex escape takes in every hex digit that
    // follows; joined, \x5DA would be read as one number.
    EXPECT_STREQ(CharaEffectNames[6],
                 "\x89\xF1\x93\x5D"
                 "A");
    EXPECT_STREQ(CharaEffectNames[15], "\x82\xDA\x82\xA9\x82\xB5");
    EXPECT_STREQ(CharaEffectNames[16], "");
    EXPECT_STREQ(ScrEffectNames[0], "\x88\xDA\x93\xAE");
    EXPECT_STREQ(ScrEffectNames[12], "\x83\x82\x83\x55\x83\x43\x83\x4E");
    EXPECT_STREQ(ScrEffectNames[13], "");
}

namespace {

// Effect record 1: cells of w x h, frames of one tenth each, scalable or not.
void EffectRecord(int w, int h, std::vector<int32_t> patterns, int bScalable) {
    g_Database.m_vEffect.resize(2);
    cEffectRecord& r = g_Database.m_vEffect[1];
    r.m_nCellWidth = w;
    r.m_nCellHeight = h;
    r.m_bScalable = bScalable;
    // The record survives from one call to the next, so without this the frames of the previous
    // case would stay in front of the new ones.
    r.m_vFrame.clear();
    for (int32_t p : patterns) {
        cEffectFrame f;
        f.m_nPattern = p;
        f.m_nWait = 1;
        r.m_vFrame.push_back(f);
    }
    // The frame tables are derived from the waits and patterns above and have to be rebuilt after
    // each change to them.
    BuildEffectFrameTables(g_EffectFrameTables);
}

// Right and bottom belong to the rectangle: an overlap from 10 to 19 counts as ten wide.
cHitRect Rect(double l, double t, double r, double b) {
    cHitRect rc;
    rc.left = l;
    rc.top = t;
    rc.right = r;
    rc.bottom = b;
    return rc;
}

}  // namespace

TEST_F(EffectRuntimeTest, HitEffectCentresOnTheOverlapAndJittersXThenY) {
    struct Case {
        const char* what;
        cHitRect a, b;
        int bScalable, nScale;
        double dCentreX, dCentreY;  // before the jitter
        int nSize, nJitter;
    };
    const Case cases[] = {
        // Overlap (10, 20)-(19, 29): 10 + 10/2 - 16/2.
        {"overlap", Rect(0, 0, 19, 29), Rect(10, 20, 40, 40), 0, 3, 7, 17, 16, 4},
        {"scaled", Rect(0, 0, 19, 29), Rect(10, 20, 40, 40), 1, 3, 10 + 5 - 24, 20 + 5 - 24, 48, 12},
        // No overlap: the rectangle (0, 0)-(0, 0) whose centre is (0, 0).
        {"apart", Rect(0, 0, 5, 5), Rect(100, 100, 120, 120), 0, 1, 0 - 8, 0 - 8, 16, 4},
    };
    for (const Case& c : cases) {
        EffectRecord(16, 16, {0, 1}, c.bScalable);
        // Set draws its two random numbers itself. Seeding, drawing the same two here and seeding
        // again tells the test what Set will get, x first and y second; one more draw inside Set
        // would shift both.
        SRand(77);
        const int32_t nRandX = Rand(), nRandY = Rand();
        SRand(77);
        cEffectInstance e;
        e.Set(1, &c.a, &c.b, c.nScale);
        // The jitter is a quarter of the drawn size. For size 16 it is 4, so a non-negative number
        // modulo 9, less 4, moves the effect by -4 to 4. At scale 3 the size is 48 and the jitter
        // 12.
        const int32_t nSpan = 2 * c.nJitter + 1;
        EXPECT_EQ(e.m_dX, c.dCentreX - c.nJitter + nRandX % nSpan) << c.what;
        EXPECT_EQ(e.m_dY, c.dCentreY - c.nJitter + nRandY % nSpan) << c.what;
        EXPECT_EQ(e.m_nWidth, c.nSize) << c.what;
        EXPECT_EQ(e.m_bScaled, c.nSize != 16) << c.what;
    }
}

TEST_F(EffectRuntimeTest, RecordWithoutFramesEndsAtOnce) {
    EffectRecord(16, 16, {}, 0);
    cEffectInstance e(1, 0, 0, 16, 16, 0);
    // The target is null, so the end has to be reported before anything is drawn.
    EXPECT_EQ(e.Draw(nullptr, 0), 1);
}

TEST_F(EffectRuntimeTest, DrawShowsTheFrameUnderTheCameraAndEndsWithTheFrames) {
    for (const cDrawPath& path : AllDrawPaths()) {
        SCOPED_TRACE(path.Name());
        cDrawingSession session(path.mode);
        ASSERT_TRUE(session.Started());
        EffectRecord(4, 4, {0, 1}, 0);
        g_EffectSurfaces.assign(2, DDSURFACEDATA{});
        // Frame 0 red, frame 1 blue.
        std::vector<uint32_t> sheet;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) sheet.push_back(x < 4 ? kRed : kBlue);
        // Both entries get the same sheet, so the expected colours do not depend on which of them
        // Draw reads.
        ASSERT_TRUE(session.LoadSheet(&g_EffectSurfaces[0], 8, 4, sheet, TRUE, path.nMemoryType));
        ASSERT_TRUE(session.LoadSheet(&g_EffectSurfaces[1], 8, 4, sheet, TRUE, path.nMemoryType));
        cRecordingPlayScene scene;
        // Draw is not handed the scene, yet its result depends on this scroll position, so the
        // scene has to exist before the first draw.
        scene.m_ScrollX.m_dPos = 2;
        scene.m_ScrollY.m_dPos = 1.5;

        cEffectInstance e(1, 10.75, 5, 4, 4, 0);
        EXPECT_EQ(e.Draw(&BackBuffer, 0), 0);
        // (10.75 - 2, 5 - 1.5) truncates to (8, 3).
        EXPECT_EQ(cDrawingSession::Row(7, 3, 6),
                  cDrawingSession::Colours({kWhite, kRed, kRed, kRed, kRed, kWhite}));
        // Frozen frames hold the frame; running ones reach frame 1 after six ticks.
        for (int i = 0; i < 10; ++i) EXPECT_EQ(e.Draw(&BackBuffer, 1), 0);
        // With the very first draw these make six running ones; the ten frozen draws do not count.
        // By the sixth, frame 1 is on the screen.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(e.Draw(&BackBuffer, 0), 0);
        EXPECT_EQ(cDrawingSession::Row(8, 3, 1), cDrawingSession::Colours({kBlue}));
        for (int i = 0; i < 5; ++i) EXPECT_EQ(e.Draw(&BackBuffer, 0), 0);
        // Two frames of six ticks make 12: eleven running draws returned 0, and this twelfth one
        // reports the end.
        EXPECT_EQ(e.Draw(&BackBuffer, 0), 1);

        // Scaled twice from the plain copy.
        DDFillRect(&BackBuffer, 0, 0, 32, 24, kWhite);
        // The place less the camera is (0, 0), and a size of 8 for a cell of 4 doubles each dot:
        // eight red ones, then white.
        cEffectInstance big(1, 2, 1.5, 8, 8, 0);
        EXPECT_EQ(big.m_bScaled, 1);
        EXPECT_EQ(big.Draw(&BackBuffer, 0), 0);
        EXPECT_EQ(cDrawingSession::Row(0, 0, 9),
                  cDrawingSession::Colours({kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kWhite}));
        // Released within the loop, while the session that loaded the sheets still exists; the
        // next path loads its own.
        DDReleaseSurfaceVector(g_EffectSurfaces);
    }
}
