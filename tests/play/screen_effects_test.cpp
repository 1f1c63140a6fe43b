// tests/play/screen_effects_test.cpp
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/database.h"
#include "content/effect_params.h"
#include "graphics/fill.h"
#include "graphics/library_core.h"
#include "objects/database_tables.h"
#include "play/screen_effects.h"
#include "tests/graphics/drawing_session.h"
#include "tests/objects/database_tables_reset.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace screen_effects_test {

namespace {

constexpr int kW = 640;
constexpr int kH = 480;

// A 640 x 480 session with the two work surfaces and screen effect 1 of the kind.
class cScreenEffectSession {
public:
    cScreenEffectSession(const cGraphicsMode& mode, int nKind, std::vector<int32_t> params)
        : m_Session(mode, kW, kH) {
        if (!m_Session.Started()) return;
        g_Database.m_vScrEffect.resize(2);
        g_Database.m_vScrEffect[1].m_nKind = nKind;
        std::ranges::copy(params, g_Database.m_vScrEffect[1].m_anParam);
        BuildDatabaseTables();
        m_bReady = DDCreateSurface(&m_Work, kW, kH, FALSE) && DDCreateSurface(&m_Turn, kW, kH, FALSE) &&
                   DDCreateSurface(&m_Zoom, kW, kH, TRUE);
        m_Effect.Start(1, 0, 0);
        ctx.lpEffect = &m_Effect;
        ctx.lpWork = &m_Work;
        ctx.lpWorkTurn = &m_Turn;
        ctx.lpZoom = &m_Zoom;
    }
    ~cScreenEffectSession() {
        DDReleaseSurface(&m_Work);
        DDReleaseSurface(&m_Turn);
        DDReleaseSurface(&m_Zoom);
        ResetDatabaseTables();
    }
    cScreenEffectSession(const cScreenEffectSession&) = delete;
    cScreenEffectSession& operator=(const cScreenEffectSession&) = delete;

    bool Ready() const { return m_Session.Started() && m_bReady; }

    cScreenEffectContext ctx;
    cScreenEffectInstance m_Effect;

private:
    cDrawingSession m_Session;
    DDSURFACEDATA m_Work{}, m_Turn{}, m_Zoom{};
    bool m_bReady = false;
};

// The x of every red pixel of back-buffer row y.
std::vector<int> RedAt(int y) {
    std::vector<int> xs;
    const std::vector<uint32_t> row = cDrawingSession::Row(0, y, kW);
    for (int x = 0; x < kW; ++x)
        if (row[x] == kColours[kRed]) xs.push_back(x);
    return xs;
}

const cGraphicsMode kBothBackEnds[] = {kAllModes[2], kAllModes[7]};

}  // namespace

TEST(ScreenEffects, ShakeMovesTheUncoveredPictureAboutAPixelAFrame) {
    for (const cGraphicsMode& mode : kBothBackEnds) {
        SCOPED_TRACE(mode.pszName);
        cScreenEffectSession s(mode, 2, {10, 4, 4});
        ASSERT_TRUE(s.Ready());
        // 4 x 4 x 4 / 60 dots a frame, drawn truncated: 0, 1, 2, 3, then held at 4.
        for (int frame = 0; frame < 5; ++frame) {
            DDSetVirBackBuffer(1);  // as the play frame does while an effect runs
            DDFillRect(&BackBuffer, 0, 0, kW, kH, kWhite);
            DDFillRect(&BackBuffer, 10, 0, 1, kH, kRed);
            RunScreenEffect(s.ctx, 0);
            EXPECT_EQ(RedAt(100), std::vector<int>{10 + frame}) << frame;
            if (frame == 0) {
                EXPECT_DOUBLE_EQ(s.m_Effect.m_dOffset, 64.0 / 60);
            }
        }
        EXPECT_EQ(s.m_Effect.m_nAux1, 1);  // turned at the amplitude
        // Frozen frames draw without moving.
        const double dOffset = s.m_Effect.m_dOffset;
        RunScreenEffect(s.ctx, 1);
        EXPECT_EQ(s.m_Effect.m_dOffset, dOffset);
    }
}

TEST(ScreenEffects, SplitShiftsStripsOfTheRoundedUpHeightApart) {
    for (const cGraphicsMode& mode : kBothBackEnds) {
        SCOPED_TRACE(mode.pszName);
        cScreenEffectSession s(mode, 4, {10, 0, 640, 7});
        ASSERT_TRUE(s.Ready());
        for (int frame = 0; frame < 2; ++frame) {
            DDSetVirBackBuffer(1);  // as the play frame does while an effect runs
            DDFillRect(&BackBuffer, 0, 0, kW, kH, kWhite);
            DDFillRect(&BackBuffer, 100, 0, 1, kH, kRed);
            RunScreenEffect(s.ctx, 0);
        }
        // The second frame shifts by trunc(640 / 60) = 10: strips of 69 rows.
        const std::vector<int> first = RedAt(0), last = RedAt(68), next = RedAt(69);
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(last, first);
        ASSERT_EQ(next.size(), 1u);
        EXPECT_EQ(std::abs(first[0] - next[0]), 20);
        EXPECT_EQ(first[0] + next[0], 200);
    }
}

TEST(ScreenEffects, ZoomStartsUnchangedAndEndsOnAQuarterAroundTheHero) {
    for (const cGraphicsMode& mode : kBothBackEnds) {
        SCOPED_TRACE(mode.pszName);
        cScreenEffectSession s(mode, 11, {10, 640, 1280});
        ASSERT_TRUE(s.Ready());
        s.ctx.nCentreX = 320;
        s.ctx.nCentreY = 240;
        int frames = 0;
        while (s.m_Effect.m_nNumber != 0 && frames < 100) {
            DDSetVirBackBuffer(1);  // as the play frame does while an effect runs
            DDFillRect(&BackBuffer, 0, 0, kW, kH, kWhite);
            DDFillRect(&BackBuffer, 160, 120, 2, 2, kRed);
            RunScreenEffect(s.ctx, 0);
            if (++frames == 1) {
                EXPECT_EQ(RedAt(120), (std::vector<int>{160, 161}));
            }
        }
        EXPECT_EQ(frames, 61);
        // The last frame is drawn at a value a hair above 1280 (sixty steps of the double
        // nearest 640 / 60): a window of 319 x 239 from (161, 121), so only the square's
        // last pixel shows, twice as large, at the top left.
        EXPECT_EQ(RedAt(0), (std::vector<int>{0, 1}));
        EXPECT_EQ(RedAt(1), (std::vector<int>{0, 1}));
        EXPECT_TRUE(RedAt(2).empty());
    }
}

TEST(ScreenEffects, UnknownKindsAndEmptyDurationsStopAtOnce) {
    struct Case {
        int nKind;
        std::vector<int32_t> params;
    };
    const Case cases[] = {{14, {10}}, {-1, {10}}, {4, {0, 0, 640, 7}}, {1, {0, 0, 0, 64, 0}}};
    for (const Case& c : cases) {
        cScreenEffectSession s(kAllModes[7], c.nKind, c.params);
        ASSERT_TRUE(s.Ready());
        s.m_Effect.m_nNumber = 1;
        RunScreenEffect(s.ctx, 0);
        EXPECT_EQ(s.m_Effect.m_nNumber, 0) << c.nKind;
    }
    EXPECT_DOUBLE_EQ(SQRT2 * SQRT2, 2.0);
}

TEST(ScreenEffects, EveryKindRunsItsCourseOnBothBackEnds) {
    for (const cGraphicsMode& mode : kBothBackEnds) {
        SCOPED_TRACE(mode.pszName);
        for (int nKind = 1; nKind < kScreenEffectKinds; ++nKind) {
            // The kind's default parameters over a tenth of a second.
            std::vector<int32_t> params{1};
            for (int p = 1; p < 5; ++p) params.push_back(ScrEffectParam(nKind, p).nDefault);
            cScreenEffectSession s(mode, nKind, params);
            ASSERT_TRUE(s.Ready());
            int nRedraws = 0;
            s.ctx.redrawBackgrounds = [&] { ++nRedraws; };
            int frames = 0;
            while (s.m_Effect.m_nNumber != 0 && frames < 20) {
                DDSetVirBackBuffer(1);
                DDFillRect(&BackBuffer, 0, 0, kW, kH, kWhite);
                RunScreenEffect(s.ctx, 0);
                ++frames;
            }
            // A tenth is 6 frames; move, shake and blink count tenths and end once the
            // truncated count passes the duration, after 12.
            const bool bCountsTenths = nKind == 1 || nKind == 2 || nKind == 3 || nKind == 8;
            EXPECT_GE(frames, bCountsTenths ? 12 : 6) << nKind;
            EXPECT_LE(frames, bCountsTenths ? 13 : 7) << nKind;
            if (nKind == 8) {
                EXPECT_GT(nRedraws, 0);
            }
        }
    }
}

}  // namespace screen_effects_test
