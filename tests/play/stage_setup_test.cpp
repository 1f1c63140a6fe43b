// tests/play/stage_setup_test.cpp
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "tests/play/play_scene_fixture.h"

namespace {

std::vector<std::string>& Boxes() {
    static std::vector<std::string> s_v;
    return s_v;
}

void KeepBox(const char* text, const char*) {
    Boxes().emplace_back(text);
}

// The stage data's settings a test changes, restored afterwards.
struct cStageSettings {
    cStageSettings() {
        g_Stage.SetDefaults();
        g_Stage.m_vPlacedBlock.clear();
    }
    ~cStageSettings() {
        g_Stage.SetDefaults();
        g_Stage.m_vPlacedBlock.clear();
        g_Stage.SetSpeedLevel(1);
    }
};

std::vector<int> SetSteps(const std::vector<int32_t>& v) {
    std::vector<int> steps;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i]) steps.push_back(static_cast<int>(i) + 1);
    return steps;
}

}  // namespace

TEST(StageSetUp, TheHorizontalAxisHasAPowerOfTwoRowPitch) {
    struct Case {
        int32_t nWidth;
        int32_t nShift, nPitch;
    };
    for (const Case& c : {Case{12, 5, 32}, Case{13, 6, 64}, Case{1, 5, 32}, Case{108, 7, 128}}) {
        SCOPED_TRACE(c.nWidth);
        cStageSettings settings;
        cTestPlayScene scene;
        g_Stage.m_nWidth = c.nWidth;
        g_Stage.m_nHeight = 15;
        ASSERT_TRUE(scene.PrepareStageMap());
        EXPECT_EQ(scene.m_ScrollX.m_nShift, c.nShift);
        EXPECT_EQ(scene.m_ScrollX.m_nPitch, c.nPitch);
        EXPECT_EQ(scene.m_ScrollY.m_nPitch, 35);
        EXPECT_EQ(g_BlockMap.size(), static_cast<size_t>(c.nPitch) * 35);
    }
}

TEST(StageSetUp, AxesTakeTheStageRangesAndLimits) {
    cStageSettings settings;
    cTestPlayScene scene(2);
    g_Stage.m_nWidth = 30;
    g_Stage.m_nHeight = 20;
    g_Stage.m_nExtentX = 100;
    g_Stage.m_nExtentY = 50;
    g_Stage.m_bLimitLeft = 1;
    g_Stage.m_nLimitLeft = 2;
    g_Stage.m_bLimitBottom = 1;
    g_Stage.m_nLimitBottom = 9;
    g_Stage.m_bAutoScrollX = 1;
    g_Stage.m_nAutoScrollSpeedX = 15;
    g_Stage.SetSpeedLevel(2);
    ASSERT_TRUE(scene.PrepareStageMap());
    const cScrollAxis& x = scene.m_ScrollX;
    EXPECT_EQ(x.m_nAxis, 0);
    EXPECT_EQ(x.m_nView, 640);
    EXPECT_EQ(x.m_nCells, 50);
    EXPECT_EQ(x.m_nRangeStart, 320);
    EXPECT_EQ(x.m_nRangeEnd, 40 * 32);
    EXPECT_EQ(x.m_nStageSize, 740);
    EXPECT_EQ(x.m_nMin, 320 + 64);
    EXPECT_EQ(x.m_nMax, 40 * 32);
    EXPECT_EQ(x.m_dSpeed, 15 * 0.1 / 2);
    const cScrollAxis& y = scene.m_ScrollY;
    EXPECT_EQ(y.m_nAxis, 1);
    EXPECT_EQ(y.m_nView, 480);
    EXPECT_EQ(y.m_nStageSize, 690);
    EXPECT_EQ(y.m_nMin, 320);
    EXPECT_EQ(y.m_nMax, 320 + 10 * 32);
    EXPECT_EQ(y.m_bAuto, 0);
}

TEST(StageSetUp, BlockPlacementsLandInsideTheMargin) {
    cStageSettings settings;
    cTestPlayScene scene;
    g_Stage.m_nWidth = 12;
    g_Stage.m_nHeight = 4;
    cBlockDef b;
    b.m_nColumn = 3;
    b.m_nRow = 2;
    b.m_nGraphic = 5;
    b.m_byCollision = 2;
    g_Stage.m_vPlacedBlock.push_back(b);
    ASSERT_TRUE(scene.PrepareStageMap());
    const cBlockCell& cell = g_BlockMap[(12 << 5) + 13];
    EXPECT_EQ(cell.m_Block.m_nGraphic, 5);
    EXPECT_EQ(cell.m_Block.m_byCollision, 2);
    EXPECT_EQ(cell.m_byLatch, 0);
    size_t nSolid = 0;
    for (const cBlockCell& c : g_BlockMap) nSolid += c.m_Block.m_byCollision != 0;
    EXPECT_EQ(nSolid, 1u) << "every other cell is free";
}

TEST(StageSetUp, ImpossibleMapSizesAreRefusedWithTheSetUpBox) {
    for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-3, 5}, std::pair{INT_MAX / 32, 5},
                        std::pair{70000, 70000}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        cStageSettings settings;
        cTestPlayScene scene;
        g_Stage.m_nWidth = w;
        g_Stage.m_nHeight = h;
        Boxes().clear();
        SetHeadlessBoxSink(KeepBox);
        EXPECT_FALSE(scene.PrepareStageMap());
        SetHeadlessBoxSink(nullptr);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].substr(0, 8), "\x83\x81\x83\x82\x83\x8A\x95\x73");
    }
}

TEST(StageSetUp, ShotHitStepsAreSpreadOverTheFrame) {
    struct Case {
        int nLevel;  // N
        int32_t nHits;
        std::vector<int> steps;
    };
    const Case kCases[] = {
        {3, 2, {1, 2}},
        {3, 4, {1, 2, 3}},
        {3, 0, {1, 2, 3}},
        {3, -5, {1, 2, 3}},
        {60, 7, {1, 9, 18, 26, 35, 43, 52, 60}},
        {4, 1, {1}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "N " << c.nLevel << " M " << c.nHits);
        cStageSettings settings;
        cTestPlayScene scene;
        g_Stage.SetSpeedLevel(c.nLevel);
        g_Stage.m_nHitLevel = c.nHits;
        scene.BuildHitSteps();
        EXPECT_EQ(scene.m_vHitSteps.size(), static_cast<size_t>(g_Stage.m_nStepsPerFrame));
        EXPECT_EQ(SetSteps(scene.m_vHitSteps), c.steps);
    }
}
