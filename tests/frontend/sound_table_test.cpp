// tests/frontend/sound_table_test.cpp
#include "frontend/sound_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/game_init.h"
#include "platform/audio_device.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "shell/main_window.h"
#include "shell/sound.h"
#include "support/temp_dir.h"
#include "support/window_pump.h"
#include "support/wave_fixture.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace sound_table_test {

namespace {

std::vector<std::string> SystemNames() {
    std::vector<std::string> names;
    for (int i = 0; i < 17; ++i) names.push_back("se\\sys" + std::to_string(i) + ".wav");
    return names;
}

std::vector<cSoundRecord> Records(int n) {
    std::vector<cSoundRecord> records(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        records[static_cast<size_t>(k)].m_strFile = "se\\user" + std::to_string(k) + ".wav";
    return records;
}

}  // namespace

TEST(SoundTable, SystemSoundsComeFirstThenSoundRecordsFromOne) {
    BuildSoundTable(SystemNames(), Records(4));
    ASSERT_EQ(g_SoundDefs.size(), 20u);
    ASSERT_EQ(g_Sounds.size(), 20u);
    EXPECT_STREQ(g_SoundDefs[0].szFile, "se\\sys0.wav");
    EXPECT_STREQ(g_SoundDefs[16].szFile, "se\\sys16.wav");
    EXPECT_STREQ(g_SoundDefs[17].szFile, "se\\user1.wav");
    EXPECT_STREQ(g_SoundDefs[19].szFile, "se\\user3.wav");
    for (const SOUNDDEF& d : g_SoundDefs) {
        EXPECT_EQ(d.nCopies, 1);
        EXPECT_EQ(d.nVolume, 0);
    }
    for (const SOUNDENTRY& e : g_Sounds) EXPECT_EQ(e.lpBuffers, nullptr);
    g_Sounds.clear();
    g_SoundDefs.clear();
}

// A play request for index 16 reaches the mix with the 17th system sound, one for
// n + 16 with user sound n; a missing file leaves only its own entry silent.
TEST(SoundTable, StartUpLoadsTheTableAndRequestsReachTheMix) {
    TempDir dir(true);
    std::filesystem::create_directory(dir.File("se"));
    ASSERT_TRUE(PcmWave(1, 22050, 16, ByteWriter().I16(1600)).WriteTo(dir.File("se/sys16.wav")));
    ASSERT_TRUE(PcmWave(1, 22050, 16, ByteWriter().I16(-2000)).WriteTo(dir.File("se/user2.wav")));
    ASSERT_TRUE(InitSoundTable(nullptr, SystemNames(), Records(3), 10));
    AudioDevicePause(true);
    EXPECT_EQ(g_Sounds[0].nCount, 0);
    const struct {
        int index;
        int16_t sample;
    } cases[] = {{16, 1600}, {18, -2000}, {17, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        PlaySoundRequest(c.index);
        int16_t out[2] = {1, 1};
        AudioDeviceMixer().Mix(out, 1);
        EXPECT_EQ(out[0], c.sample);
        EXPECT_EQ(out[1], c.sample);
        std::vector<int16_t> rest(2 * 4096);
        AudioDeviceMixer().Mix(rest.data(), 4096);  // plays the rest
    }
    DS_Release();
    AudioDevicePause(false);
    g_Sounds.clear();
    g_SoundDefs.clear();
}

// The game thread asks the main window for system sound 16 with UM_PLAYSE while this
// thread pumps as the window thread; the hook the start-up installs plays it, and the
// mix holds it.
TEST(SoundTable, PlayRequestSentToTheMainWindowReachesTheMix) {
    TempDir dir(true);
    std::filesystem::create_directory(dir.File("se"));
    ASSERT_TRUE(PcmWave(1, 22050, 16, ByteWriter().I16(-1234)).WriteTo(dir.File("se/sys16.wav")));
    SetWindowThread();
    ResetWindowTable();
    WNDCLASSEXA wc;
    wc.lpfnWndProc = MainWndProc;
    wc.lpszClassName = "SoundTest";
    ASSERT_TRUE(RegisterClassExA(&wc));
    g_hWnd = CreateWindowExA(0, "SoundTest", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr);
    ASSERT_NE(g_hWnd, nullptr);
    InstallShellServices();
    ASSERT_TRUE(InitSoundTable(g_hWnd, SystemNames(), Records(2), kDefaultSeVolumeLevel));
    AudioDevicePause(true);

    RunWhilePumping([] { SendMessageA(g_hWnd, UM_PLAYSE, 16, 0); });
    int16_t out[2] = {};
    AudioDeviceMixer().Mix(out, 1);
    EXPECT_NE(out[0], 0);
    EXPECT_EQ(out[0], out[1]);
    EXPECT_NEAR(out[0], -1234 * std::pow(10.0, -150 / 2000.0), 1.0);

    DS_Release();
    AudioDevicePause(false);
    g_Sounds.clear();
    g_SoundDefs.clear();
    MainWindowHooks() = cMainWindowHooks{};
    g_hWnd = nullptr;
    ResetWindowTable();
}

}  // namespace sound_table_test
