// tests/frontend/music_requests_test.cpp
// The music requests over the real manager: MIDI through a synthesizer on a
// byte-written sound font, Ogg from a file the test encodes, the audio device's mix
// rendered by the test.
#include "frontend/music_requests.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "content/database.h"
#include "frontend/game_init.h"
#include "platform/audio_device.h"
#include "platform/message_queue.h"
#include "platform/midi_synth.h"
#include "platform/window.h"
#include "records/progress_state.h"
#include "records/system_data.h"
#include "shell/main_window.h"
#include "shell/music.h"
#include "shell/report_log.h"
#include "tests/support/midi_writer.h"
#include "tests/support/mix_peak.h"
#include "tests/support/ogg_writer.h"
#include "tests/support/sf2_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_pump.h"

namespace {

cBgmRecord Bgm(const char* file) {
    cBgmRecord r;
    r.m_strFile = file;
    return r;
}

class MusicRequestsTest : public ::testing::Test {
protected:
    TempDir m_Dir{true};
    const std::vector<std::string> m_NoSearch;
    cBgmTrackTable m_SavedNames = BgmTrackTable;
    std::vector<int32_t> m_SavedScene = g_SystemData.m_vecSceneBgm;
    std::vector<uint8_t> m_SavedLoop = g_SystemData.m_vecSceneBgmLoop;
    std::vector<cBgmRecord> m_SavedBgm = g_Database.m_vBgm;

    void SetUp() override {
        ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
        std::filesystem::create_directory(m_Dir.Path() / "bgm");
        MidiTrackWriter t;
        t.Event(0, {0x90, 0x3C, 0x7F}).End(960);
        ASSERT_TRUE(MidiFile(0, 96, {t}).WriteTo(m_Dir.File("bgm/Title.MID")));
        ASSERT_TRUE(WriteOggSine(m_Dir.File("bgm/Stage.ogg"), 22050, 1, 441.0, 22050));
        ASSERT_TRUE(TinySoundFont().WriteTo(m_Dir.File("tiny.sf2")));
        setenv("PLAYER_SOUNDFONT", m_Dir.File("tiny.sf2").c_str(), 1);
        SetSoundFontSearchForTests(&m_NoSearch);
        MidiOutSetSink(nullptr, 0);
        g_Database.m_vBgm = {Bgm(""), Bgm("bgm\\Title.mid"), Bgm("bgm\\Stage.ogg")};
        g_SystemData.m_vecSceneBgm = {1, 2, 0, 1};
        g_SystemData.m_vecSceneBgmLoop = {1, 1, 1, 0};
        g_Progress.m_nBgmValue = 1;
        AudioDevicePause(true);  // the test renders the mix itself
        ASSERT_EQ(g_Music.Init(1, BgmTrackTable.szOgg, BgmTrackTable.szMidi, kBgmTrackCount), 1);
    }
    void TearDown() override {
        g_Music.Release();
        AudioDevicePause(false);
        MidiOutSetSink(nullptr, 0);
        SetSoundFontSearchForTests(nullptr);
        unsetenv("PLAYER_SOUNDFONT");
        g_Database.m_vBgm = m_SavedBgm;
        g_SystemData.m_vecSceneBgm = m_SavedScene;
        g_SystemData.m_vecSceneBgmLoop = m_SavedLoop;
        BgmTrackTable = m_SavedNames;
        g_Progress.m_nBgm = g_Progress.m_nBgmValue = 0;
    }
};

}  // namespace

TEST_F(MusicRequestsTest, SceneSlotsPlayTheirBgmEntriesAsMidiOrOggAndEntryZeroStops) {
    PlayBgmRequest(0, 0);
    EXPECT_EQ(g_Music.m_vPlayerKind[0], 2);
    ASSERT_TRUE(MidiOutWaitForSynth());
    EXPECT_GT(MixPeak(), 300);

    PlayBgmRequest(1, 0);
    EXPECT_EQ(g_Music.m_vPlayerKind[0], 1);
    MixPeak();  // the synthesizer's release fades out
    EXPECT_GT(MixPeak(), 10000);

    PlayBgmRequest(2, 0);
    MixPeak();
    EXPECT_LT(MixPeak(), 50);
}

TEST_F(MusicRequestsTest, TheStageSlotKeepsItsEntryAndLoopsByTheProgressValue) {
    PlayBgmRequest(4, 2);
    EXPECT_EQ(g_Progress.m_nBgm, 2);
    EXPECT_EQ(g_Music.m_nTrack, 4);
    EXPECT_STREQ(BgmTrackTable.szOgg[4], "bgm\\Stage.ogg");
    EXPECT_GT(MixPeak(), 10000);
    PlayBgmRequest(4, 0);
    EXPECT_EQ(g_Progress.m_nBgm, 0);
    EXPECT_EQ(MixPeak(), 0);
    PlayBgmRequest(7, 1);  // no such slot
    EXPECT_EQ(g_Music.m_nTrack, 4);
}

// At start the synthesizer is loaded ahead only for a project that has MIDI music.
TEST_F(MusicRequestsTest, TheSynthesizerLoadsAheadWhenABgmEntryIsMidi) {
    g_Database.m_vBgm = {Bgm(""), Bgm("bgm\\Stage.ogg"), Bgm("bgm\\Title.Mid")};
    PrepareMidiMusic();
    EXPECT_FALSE(MidiOutWaitForSynth());
    g_Database.m_vBgm.push_back(Bgm("bgm\\Title.MID"));
    PrepareMidiMusic();
    EXPECT_TRUE(MidiOutWaitForSynth());
}

// The request as the game thread sends it to the main window, whose hooks the start-up
// installs: the window thread plays the music and the device's mix holds it.
TEST_F(MusicRequestsTest, AMusicRequestToTheMainWindowStartsMidiAndOgg) {
    SetWindowThread();
    ResetWindowTable();
    WNDCLASSEXA wc;
    wc.lpfnWndProc = MainWndProc;
    wc.lpszClassName = "Vanteco4";
    ASSERT_TRUE(RegisterClassExA(&wc));
    g_hWnd = CreateWindowExA(0, "Vanteco4", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr);
    ASSERT_NE(g_hWnd, nullptr);
    InstallShellServices();
    auto sendFromGameThread = [](WPARAM slot, LPARAM entry) {
        RunWhilePumping([=] { SendMessageA(g_hWnd, UM_PLAYBGM, slot, entry); });
    };
    sendFromGameThread(0, 0);
    EXPECT_EQ(g_Music.m_vPlayerKind[0], 2);
    ASSERT_TRUE(MidiOutWaitForSynth());
    EXPECT_GT(MixPeak(), 300);
    sendFromGameThread(4, 2);
    EXPECT_EQ(g_Music.m_vPlayerKind[0], 1);
    MixPeak();
    EXPECT_GT(MixPeak(), 10000);
    SendMessageA(g_hWnd, WM_CLOSE, 0, 0);  // stops the music on its way out
    MixPeak();
    EXPECT_LT(MixPeak(), 50);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    MainWindowHooks() = cMainWindowHooks{};
    g_hWnd = nullptr;
    g_MainWindow.m_hWnd = nullptr;
    ResetWindowTable();
    CancelShutdownForTests();
}
