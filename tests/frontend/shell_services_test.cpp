// tests/frontend/shell_services_test.cpp
// The frame step's drawing and present as the start-up wires them to the graphics
// library, on each back end, headless.
#include "frontend/game_init.h"

#include <gtest/gtest.h>

#include <vector>

#include "content/flow_switches.h"
#include "graphics/fill.h"
#include "records/system_data.h"
#include "shell/colour_animation.h"
#include "shell/main_window.h"
#include "shell/scene_manager.h"
#include "tests/graphics/graphics_session.h"

namespace {

// The tests call InstallShellServices and then work through the two global tables it fills, the
// frame graphics and the main window hooks, inside headless graphics sessions. A test draws a dot
// into the back buffer, presents it, and reads it back from the last shown frame with ShownPixel.
// That helper gives 0xDEADBEEF when there is no frame or the dot lies beyond its right or lower
// edge, which matches none of the colours compared here. The last test checks settings that are
// read from g_SystemData instead.
uint32_t ShownPixel(int x, int y) {
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    if (!DisplayLastFrame(frame, w, h) || x >= w || y >= h) return 0xDEADBEEF;
    return frame[static_cast<size_t>(y) * w + x];
}

class ShellServicesTest : public ::testing::Test {
protected:
    void SetUp() override { InstallShellServices(); }
    void TearDown() override {
        // Both tables outlive the test, so they are emptied here and no later test calls into
        // these services.
        SetFrameGraphics(cFrameGraphics{});
        MainWindowHooks() = cMainWindowHooks{};
    }
};

}  // namespace

TEST_F(ShellServicesTest, EveryBackEndPresentsTheBackBufferAndTheStandInClearsIt) {
    const struct {
        cGraphicsMode mode;
        int bNoVBlankWait;
        int nBackEnd;
    } kCases[] = {
        {{0, 32, 1, "DD32-window"}, 0, 1},
        {{0, 32, 0, "DD32-full flip"}, 0, 1},
        {{0, 32, 0, "DD32-full copy"}, 1, 1},
        {{1, 32, 1, "D3D32-window"}, 0, 2},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.mode.pszName);
        // The session lives for one pass of the loop, so each mode ends before the next one
        // starts.
        cGraphicsSession session(c.mode, nullptr, nullptr, 0, 640, 480);
        ASSERT_TRUE(session.Started());
        const cFrameGraphics& g = FrameGraphics();
        EXPECT_EQ(g.pfnBackEnd(), c.nBackEnd);
        if (c.nBackEnd == 1) {
            // The DirectDraw fill takes a palette index. PALETTEENTRY is ordered red, green, blue,
            // so entry 3 is pure blue and shows as 0x0000FF.
            g_Palette[3] = PALETTEENTRY{0, 0, 255, 0};
            DDFillRect(&BackBuffer, 6, 5, 1, 1, 3);
        } else {
            // The Direct3D fill takes the colour itself, opaque blue, so both back ends expect the
            // same shown dot.
            DDFillRectD3D(&BackBuffer, 6, 5, 1, 1, 0xFF0000FFu);
        }
        EXPECT_EQ(g.pfnPresent(60, c.bNoVBlankWait), 1);
        EXPECT_EQ(ShownPixel(6, 5), 0x0000FFu);
        g.pfnClearBackBuffer();
        // The clear touches the back buffer only, so a present is needed before the shown dot can
        // turn black.
        g.pfnPresent(60, c.bNoVBlankWait);
        EXPECT_EQ(ShownPixel(6, 5), 0u);
    }
}

TEST_F(ShellServicesTest, LostPicturesComeBackThroughTheFrameStepAndTheRestoreRequest) {
    {
        // The inner block ends this session before the Direct3D one below starts.
        cGraphicsSession session({0, 32, 0, "DD32-full"}, nullptr, nullptr, 0, 640, 480);
        ASSERT_TRUE(session.Started());
        g_lpDD->LoseSurfacesForTests();
        EXPECT_EQ(FrameGraphics().pfnRestoreDirectDraw(), 1);
        EXPECT_EQ(PrimarySD.lpDDS->lpDDSurface->IsLost(), DD_OK);
        g_Palette[3] = PALETTEENTRY{0, 0, 255, 0};
        DDFillRect(&BackBuffer, 6, 5, 1, 1, 3);
        EXPECT_EQ(FrameGraphics().pfnPresent(60, 0), 1);
        EXPECT_EQ(ShownPixel(6, 5), 0x0000FFu);
    }
    cGraphicsSession session({1, 32, 1, "D3D32-window"}, nullptr, nullptr, 0, 640, 480);
    ASSERT_TRUE(session.Started());
    lpDevice->LoseForTests();
    // The present reports the loss; the frame step then sends UM_RESTORE until it works.
    EXPECT_EQ(FrameGraphics().pfnPresent(60, 0), 0);
    MainWindowHooks().pfnRestore();
    // The first restore request cannot succeed while a reset is refused, so the device stays lost.
    // After AllowResetForTests the same request brings it back.
    EXPECT_EQ(lpDevice->TestCooperativeLevel(), D3DERR_DEVICELOST);
    lpDevice->AllowResetForTests();
    MainWindowHooks().pfnRestore();
    EXPECT_EQ(lpDevice->TestCooperativeLevel(), D3D_OK);
    DDFillRectD3D(&BackBuffer, 6, 5, 1, 1, 0xFF0000FFu);
    EXPECT_EQ(FrameGraphics().pfnPresent(60, 0), 1);
    EXPECT_EQ(ShownPixel(6, 5), 0x0000FFu);
}

TEST_F(ShellServicesTest, TheSettingsTheLowerLayersReadAnswerFromTheProjectSettings) {
    ASSERT_EQ(g_bFromEditor, 0);
    // g_SystemData is shared, so it is saved whole and put back at the end. The checks in between
    // are EXPECTs, which do not leave the test before that last line.
    const cSystemData saved = g_SystemData;
    g_SystemData.m_bKeepFlaggedFlows = 1;
    g_SystemData.m_nPaletteStep = 7;
    g_SystemData.m_bPaletteCycle = 1;
    EXPECT_TRUE(DeletedFlowsAreKept());
    EXPECT_EQ(PaletteStepSetting(), 7);
    EXPECT_EQ(PaletteCycleSetting(), 1);
    g_SystemData.m_bKeepFlaggedFlows = 0;
    EXPECT_FALSE(DeletedFlowsAreKept());
    g_SystemData = saved;
}
