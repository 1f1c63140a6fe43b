// tests/app/globals_test.cpp
// The global objects: their values before anything starts (looked at in a fresh
// process), their order at exit, and what a whole start on each back end leaves in
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/serial_record.h"
#include "content/stage_data.h"
#include "frontend/game_init.h"
#include "records/game_fonts.h"
#include "records/progress_state.h"
#include "play/surface_table.h"
#include "graphics/fade.h"
#include "graphics/font.h"
#include "graphics/library_core.h"
#include "graphics/palette.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "platform/window_events.h"
#include "play/block_map.h"
#include "play/play_graphics.h"
#include "play/play_scene.h"
#include "platform/message_queue.h"
#include "records/project_switches.h"
#include "shell/colour_animation.h"
#include "shell/input_state.h"
#include "shell/main_window.h"
#include "shell/scene_manager.h"
#include "shell/system_ini.h"
#include "shell/win_main.h"
#include "tests/support/project_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/win_main_reset.h"

namespace {

// Every mismatch found, one per line on standard error; the number of them.
int CheckValuesBeforeTheStart() {
    int nBad = 0;
    const auto check = [&nBad](bool bOk, const char* what) {
        if (bOk) return;
        std::fprintf(stderr, "not as built: %s\n", what);
        ++nBad;
    };
    check(g_nDataVersion == DATA_VERSION, "data version");
    check(g_InputStates.size() == 1, "one input state");
    check(g_SaveSlots.size() == 99, "99 slot summaries");
    check(g_FontList.empty(), "no font listed");
    check(g_SceneSurfaces.empty() && g_SceneLoads.empty() && g_CharaList.empty() && g_ItemList.empty() &&
              g_PictureSurfaces.empty() && Off_Msg.empty() && g_BlockMap.empty(),
          "the lists and vectors empty");
    bool bNoSurface = true;
    for (const DDSURFACEDATA& sd : g_Surface) bNoSurface = bNoSurface && sd.lpDDS == nullptr && !sd.lpBaseSD;
    check(bNoSurface, "every table surface zeroed");
    check(std::strcmp(g_BitmapLoad[1].szFileName, "bmp\\Debug.bmp") == 0, "load records filled");
    for (const DDLOADDATA& d : g_NumberSheetLoads)
        check(d.szFileName[0] == '\0' && d.bColorKey == 1 && d.bSystemMemory == 0 && d.nWidth == 0 &&
                  d.nMirrorWidth == 0,
              "number strip records: no name, colour key on, the rest 0");
    check(g_FontTable[0].nCharHeight == 9 && g_FontTable[1].nPitch == 16 && g_FontTable[2].nFontCache == 0 &&
              g_FontTable[0].nFontCache == 2,
          "font table");
    SYSTEMINI zero{};
    check(std::memcmp(&g_SystemIni, &zero, sizeof zero) == 0, "System.ini settings all 0");
    check(g_SceneManager.m_nScene == 0 && g_bDirectPlay == 0 && g_bFromEditor == 0,
          "scene 0, no direct play");
    check(!lpDTCon && !lpDDCon && !g_lpPlayScene && g_nPlayFrameRate == 60, "no back end, no play scene");
    check(g_dFadeOutAngleD3D == 90.0 && g_dFadeInAngleD3D == 0.0, "fades at rest");
    check(&InvincibleShowState(3) == &g_AnimColours[3], "invincible show state is the colour animation's");
    return nBad;
}

}  // namespace

TEST(Globals, HoldTheirBuiltValuesBeforeTheStart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, globals as built
    EXPECT_EXIT(std::exit(CheckValuesBeforeTheStart()), testing::ExitedWithCode(0), "");
}

// A font still listed at exit leaves the list when it is destroyed: the list must
// outlive the fonts (under the address sanitizer the wrong order is a use after free).
TEST(Globals, FontsLeaveTheirListBeforeTheListGoes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            g_FontList.push_back(&g_Font[1]);
            g_FontList.push_back(&g_Font[2]);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

namespace {

// What the start left, looked at right after InitGame on the window thread.
struct cStartSeen {
    bool bInit = false;
    bool bDirect3D = false;
    std::vector<int> vPictures;  // entries holding a picture
    std::vector<int> vBased;     // entries drawing through a base entry
    PALETTEENTRY Palette100{}, ScreenPalette100{};
};
cStartSeen g_Seen;

bool InitAndLook(const char* lpCmdLine, int nCmdShow) {
    g_Seen.bInit = InitGame(lpCmdLine, nCmdShow);
    if (!g_Seen.bInit) return false;
    g_Seen.bDirect3D = lpDTCon != nullptr;
    for (int i = 0; i < kSurfaceTableCount; ++i) {
        if (DDSurfaceUsable(&g_Surface[i])) g_Seen.vPictures.push_back(i);
        if (g_Surface[i].lpBaseSD) g_Seen.vBased.push_back(i);
    }
    g_Seen.Palette100 = g_Palette[100];
    g_Seen.ScreenPalette100 = g_ScreenPalette[100];
    return true;
}

}  // namespace

// The palette picture holds grey i in entry i: the palette and the transparent colour
// are taken at every depth, so palette-number colours are not black under DirectDraw
// at 32 bits.
TEST(Globals, AWholeStartOnEachBackEndLeavesOnlyTheSystemSheetAndTheVariantLinks) {
    for (const int nDirect3D : {1, 0}) {
        SCOPED_TRACE(nDirect3D);
        g_Seen = cStartSeen{};
        std::fill(std::begin(g_Palette), std::end(g_Palette), PALETTEENTRY{});
        std::fill(std::begin(g_ScreenPalette), std::end(g_ScreenPalette), PALETTEENTRY{});
        TempDir dir(true);
        WriteFixtureProject(dir.Path(),
                            "Direct3D=" + std::to_string(nDirect3D) +
                                "\nWindowMode=1\nShowFps=0\nD3D_FontCache=1\nDD_FontCache=1\nExit\n");
        // A palette picture with the 16 x 16 block of its colours below row 8, as the
        // palette is read from the pixels at 16 and 32 bits.
        cBmpSpec pic;
        pic.nWidth = 16;
        pic.nHeight = 24;
        pic.nBitCount = 8;
        for (uint32_t i = 0; i < 256; ++i) pic.Palette.push_back(i == 0 ? 0x00FF00FFu : i * 0x010101u);
        pic.Pixels.assign(16 * 8, 0);
        for (uint32_t i = 0; i < 256; ++i) pic.Pixels.push_back(i);
        WriteBmp(FixturePath(dir.Path(), "bmp\\plt\\Palette.bmp").string(), pic);
        ASSERT_TRUE(PlatformStart());
        InstallShellServices();
        GameStartHooks().pfnInitGame = InitAndLook;
        SetCloseAfterFrames(2);
        const int code = WinMain(GetModuleInstance(), nullptr, "", SW_SHOWNORMAL);
        SetCloseAfterFrames(0);
        EXPECT_EQ(code, 0);
        ASSERT_TRUE(g_Seen.bInit);
        EXPECT_EQ(g_Seen.bDirect3D, nDirect3D == 1);
        EXPECT_EQ(g_Seen.vPictures, std::vector<int>{1});
        if (nDirect3D == 1) {
            for (int i : {3, 5, 21, 22, 23, 37, 39, 41, 44, 68})
                EXPECT_NE(std::find(g_Seen.vBased.begin(), g_Seen.vBased.end(), i), g_Seen.vBased.end()) << i;
        } else {
            EXPECT_TRUE(g_Seen.vBased.empty());
        }
        EXPECT_EQ(g_Seen.Palette100.peRed, 100);
        EXPECT_EQ(g_Seen.Palette100.peBlue, 100);
        EXPECT_EQ(g_Seen.ScreenPalette100.peGreen, 100);
        // The end released what the start made; the fonts left their list.
        for (const DDSURFACEDATA& sd : g_Surface) EXPECT_FALSE(DDSurfaceUsable(&sd));
        EXPECT_TRUE(g_FontList.empty());
        EXPECT_EQ(lpDTCon, nullptr);
        EXPECT_EQ(lpDDCon, nullptr);
        // With the glyph caches on, the end begins with their counts.
        std::ifstream in("Report_Game.txt", std::ios::binary);
        const std::string report((std::istreambuf_iterator<char>(in)), {});
        const size_t at = report.find("\r\nFont10 : ");
        ASSERT_NE(at, std::string::npos) << report;
        EXPECT_EQ(report.find("\r\nFont16 : ", at), report.find('\n', at + 2) - 1) << report;
        for (DDSURFACEDATA& sd : g_Surface) sd.lpBaseSD = nullptr;
        GameStartHooks() = cGameStartHooks{};
        MainWindowHooks() = cMainWindowHooks{};
        ResetAfterWinMain();
        PlatformEnd();
    }
}
