// tests/shell/colour_animation_test.cpp
#include "shell/colour_animation.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell/scene_manager.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace colour_animation_test {

namespace {

int g_nBackEnd = 2;
int g_nBpp = 8;
int g_nCycles = 0;

class ColourAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetColourAnimation();
        g_nBackEnd = 2;
        g_nBpp = 8;
        g_nCycles = 0;
        cFrameGraphics g;
        g.pfnBackEnd = [] { return g_nBackEnd; };
        g.pfnBpp = [] { return g_nBpp; };
        g.pfnCyclePalette = [] { ++g_nCycles; };
        SetFrameGraphics(g);
        m_nStep = PaletteStepSetting();
        m_bCycle = PaletteCycleSetting();
    }
    void TearDown() override {
        PaletteStepSetting() = m_nStep;
        PaletteCycleSetting() = m_bCycle;
        SetFrameGraphics(cFrameGraphics{});
        ResetColourAnimation();
    }
    int32_t m_nStep = 0, m_bCycle = 0;
};

}  // namespace

TEST(PingPongStep, TurnsAtBothEndsAndReportsOnlyTheTurnAtTheMinimum) {
    int value = 0, down = 0;
    const int expected[] = {100, 200, 200, 100, 100};
    const int turned[] = {0, 0, 0, 0, 1};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PingPongStep(&value, &down, 100, 0, 255), turned[i]);
        EXPECT_EQ(value, expected[i]);
    }
    EXPECT_EQ(down, 0);
    int still = 7, still_down = 0;
    for (int i = 0; i < 3; ++i) PingPongStep(&still, &still_down, 0, 0, 255);
    EXPECT_EQ(still, 7);
}

TEST_F(ColourAnimationTest, Direct3DColoursShowTheValuesBeforeTheStep) {
    PaletteStepSetting() = 16;
    AnimatePalette();
    // The first frame shows the starting values (0) with full alpha.
    EXPECT_EQ(g_AnimColours[0].dwColour, 0u);
    EXPECT_EQ(g_AnimColours[1].dwColour, 0xFF000000u);
    EXPECT_EQ(g_AnimColours[1].dwColorOp, 7u);
    EXPECT_EQ(g_AnimColours[2].dwColorOp, 10u);
    AnimatePalette();
    AnimatePalette();
    // Third frame: every value is 32.
    const struct {
        int n;
        uint32_t colour;
    } kExpected[] = {
        {1, 0xFF202020u}, {2, 0xFF202020u}, {3, 0xFF200000u}, {4, 0xFF002000u}, {5, 0xFF000020u},
        {6, 0xFF202000u}, {7, 0xFF200008u}, {8, 0xFF080020u}, {9, 0xFF200000u},
    };
    for (const auto& e : kExpected) {
        SCOPED_TRACE(e.n);
        EXPECT_EQ(g_AnimColours[e.n].dwColour, e.colour);
        EXPECT_EQ(g_AnimColours[e.n].dwColorOp, e.n == 2 ? 10u : 7u);
    }
}

TEST_F(ColourAnimationTest, FourColoursAdvanceTheirPhaseAtEachTurnAtZero) {
    // Step 100: 0, 100, 200, 200, 100, then the turn at 0 (value stays 100).
    PaletteStepSetting() = 100;
    std::vector<uint32_t> seen;
    for (int i = 0; i < 11; ++i) {
        AnimatePalette();
        seen.push_back(g_AnimColours[9].dwColour);
    }
    // Values before each step: 0 100 200 200 100 100 | 200 200 100 100 | 200; the phase
    // moves from red to green after the fifth step and to blue after the ninth.
    const std::vector<uint32_t> expected = {0xFF000000u, 0xFF640000u, 0xFFC80000u, 0xFFC80000u,
                                            0xFF640000u, 0xFF006400u, 0xFF00C800u, 0xFF00C800u,
                                            0xFF006400u, 0xFF000064u, 0xFF0000C8u};
    EXPECT_EQ(seen, expected);
}

TEST_F(ColourAnimationTest, EightBitCyclingRunsOnEverySixthCallOnlyWhenSwitchedOn) {
    g_nBackEnd = 1;
    PaletteCycleSetting() = 0;
    for (int i = 0; i < 12; ++i) AnimatePalette();
    EXPECT_EQ(g_nCycles, 0);
    PaletteCycleSetting() = 1;
    for (int i = 0; i < 5; ++i) AnimatePalette();
    EXPECT_EQ(g_nCycles, 0);
    AnimatePalette();
    EXPECT_EQ(g_nCycles, 1);
    for (int i = 0; i < 6; ++i) AnimatePalette();
    EXPECT_EQ(g_nCycles, 2);
    // Other depths and Direct3D never cycle.
    g_nBpp = 16;
    for (int i = 0; i < 12; ++i) AnimatePalette();
    g_nBackEnd = 2;
    g_nBpp = 8;
    for (int i = 0; i < 12; ++i) AnimatePalette();
    EXPECT_EQ(g_nCycles, 2);
}

}  // namespace colour_animation_test
