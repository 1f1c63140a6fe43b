// tests/shell/music_test.cpp
// The manager over real players: Ogg files encoded by the test, MIDI files played
// into a recording sink.
#include "shell/music.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/audio_device.h"
#include "platform/message_box.h"
#include "platform/midi_synth.h"
#include "platform/music_output.h"
#include "shell/report_log.h"
#include "tests/support/midi_recorder.h"
#include "tests/support/midi_writer.h"
#include "tests/support/mix_peak.h"
#include "tests/support/ogg_writer.h"
#include "tests/support/sf2_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thread_count.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace music_test {

namespace {

int g_nBoxes = 0;
std::string g_LastBox;
void RecordBox(const char* text, const char*) {
    ++g_nBoxes;
    g_LastBox = text;
}

class MusicTest : public ::testing::Test {
protected:
    TempDir m_Dir{true};
    cBgmTrackTable m_Names{};
    cMusic m_Music;
    std::shared_ptr<MidiRecorder> m_Recorder;

    void SetUp() override {
        ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
        SetHeadlessBoxSink(RecordBox);
        g_nBoxes = 0;
        m_Recorder = InstallMidiRecorder(44100);
        AudioDevicePause(true);  // the test renders the mix itself
        std::filesystem::create_directory(m_Dir.Path() / "bgm");
        MidiTrackWriter t;
        t.Event(0, {0x90, 0x3C, 0x64}).End(96);
        ASSERT_TRUE(MidiFile(0, 96, {t}).WriteTo(m_Dir.File("bgm/Song.MID")));
        ASSERT_TRUE(WriteOggSine(m_Dir.File("bgm/Song.ogg"), 22050, 1, 441.0, 2205));
        for (int i = 0; i < kBgmTrackCount; ++i) {
            std::snprintf(m_Names.szOgg[i], kOggNameSize, "bgm\\T%d.ogg", i);
            std::snprintf(m_Names.szMidi[i], kMidiNameSize, "bgm\\T%d.mid", i);
        }
    }
    void TearDown() override {
        m_Music.Release();
        AudioDevicePause(false);
        SetCreateVoxForTests(&CreateVox);
        SetHeadlessBoxSink(nullptr);
        MidiOutSetSink(nullptr, 0);
    }
    int Init() { return m_Music.Init(1, m_Names.szOgg, m_Names.szMidi, kBgmTrackCount); }
    cMidiPlayer* Midi() {
        return m_Music.m_Midi.m_vPlayers.empty() ? nullptr : m_Music.m_Midi.m_vPlayers[0].get();
    }
    bool OggPlaying() {
        return m_Music.m_Vox.m_nCurrent == 0 &&
               static_cast<cOggVoxPlayer*>(m_Music.m_Vox.m_lpPlayers[0])->IsPlaying();
    }
};

}  // namespace

TEST_F(MusicTest, SetTrackSortsNamesByTheirExactExtension) {
    ASSERT_EQ(Init(), 1);
    struct Case {
        const char* path;
        int result;
        int type;
        const char* ogg;
        const char* midi;
    };
    const Case cases[] = {
        {"bgm\\A.mid", 1, 2, "bgm\\T1.ogg", "bgm\\A.mid"},
        {"bgm\\A.MID", 1, 2, "bgm\\T1.ogg", "bgm\\A.mid"},
        {"bgm\\A.ogg", 1, 1, "bgm\\A.ogg", "bgm\\T1.mid"},
        {"bgm\\A.OGG", 1, 1, "bgm\\A.OGG", "bgm\\T1.mid"},
        {"bgm\\A.Mid", 0, 0, "bgm\\A.Mid", "bgm\\A.Mid"},
        {"bgm\\A.wav", 0, 0, "bgm\\A.wav", "bgm\\A.wav"},
        {"bgm\\A", 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::strcpy(m_Names.szOgg[1], "bgm\\T1.ogg");
        std::strcpy(m_Names.szMidi[1], "bgm\\T1.mid");
        m_Music.m_vTrackType[1] = 3;
        EXPECT_EQ(m_Music.SetTrack(1, c.path), c.result);
        EXPECT_EQ(m_Music.m_vTrackType[1], c.type);
        EXPECT_STREQ(m_Names.szOgg[1], c.ogg);
        EXPECT_STREQ(m_Names.szMidi[1], c.midi);
    }
}

TEST_F(MusicTest, SetTrackRefusesNamesLongerThanTheirSlots) {
    ASSERT_EQ(Init(), 1);
    const std::string longName = "bgm\\" + std::string(300, 'x') + ".mid";
    EXPECT_EQ(m_Music.SetTrack(0, longName.c_str()), 0);
    EXPECT_STREQ(m_Names.szMidi[0], "bgm\\T0.mid");
    EXPECT_STREQ(m_Names.szOgg[0], "bgm\\T0.ogg");
}

TEST_F(MusicTest, TrackTypesChooseThePlayerAndStartingOneKindStopsTheOther) {
    ASSERT_EQ(Init(), 1);
    ASSERT_EQ(m_Music.SetTrack(0, "bgm\\Song.MID"), 1);
    ASSERT_EQ(m_Music.Play(0, 0, 1, 0, 1), 1);
    EXPECT_EQ(m_Music.m_vPlayerKind[0], 2);
    ASSERT_NE(Midi(), nullptr);
    EXPECT_EQ(Midi()->State(), 1);

    ASSERT_EQ(m_Music.SetTrack(1, "bgm\\Song.ogg"), 1);
    ASSERT_EQ(m_Music.Play(0, 1, 1, 0, 1), 1);
    EXPECT_EQ(m_Music.m_vPlayerKind[0], 1);
    EXPECT_TRUE(OggPlaying());
    EXPECT_EQ(Midi()->State(), 0);  // stopped and rewound

    ASSERT_EQ(m_Music.Play(0, 0, 1, 0, 1), 1);
    EXPECT_FALSE(OggPlaying());
    EXPECT_EQ(m_Music.m_vPlayerKind[0], 2);
}

TEST_F(MusicTest, AnUndecidedTrackTriesOggThenMidi) {
    ASSERT_EQ(Init(), 1);
    // "Mid" keeps the track undecided: both names are the path, which Ogg refuses and
    // the MIDI players refuse too (not "mid").
    ASSERT_EQ(m_Music.SetTrack(2, "bgm\\Song.Mid"), 0);
    EXPECT_EQ(m_Music.Play(0, 2, 1, 0, 1), 0);
    EXPECT_EQ(m_Music.m_nTrack, -1);
    EXPECT_EQ(m_Music.m_vPlayerKind[0], 0);

    std::strcpy(m_Names.szOgg[2], "bgm\\Song.ogg");
    std::strcpy(m_Names.szMidi[2], "bgm\\Song.mid");
    EXPECT_EQ(m_Music.Play(0, 2, 0, 0, 1), 1);
    EXPECT_EQ(m_Music.m_vPlayerKind[0], 1);

    std::strcpy(m_Names.szOgg[2], "bgm\\Missing.ogg");
    EXPECT_EQ(m_Music.Play(0, 2, 0, 0, 1), 1);
    EXPECT_EQ(m_Music.m_vPlayerKind[0], 2);
    EXPECT_FALSE(OggPlaying());
}

TEST_F(MusicTest, WithoutForceTheSameTrackIsNotRestartedButAFailedOneIsRetried) {
    ASSERT_EQ(Init(), 1);
    ASSERT_EQ(m_Music.SetTrack(0, "bgm\\Song.mid"), 1);
    ASSERT_EQ(m_Music.Play(0, 0, 1, 0, 0), 1);
    cMidiPlayer* first = Midi();
    EXPECT_EQ(m_Music.Play(0, 0, 1, 0, 0), 1);
    EXPECT_EQ(Midi(), first);
    EXPECT_EQ(m_Music.Play(0, 0, 1, 0, 1), 1);  // forced: a new player
    EXPECT_NE(Midi(), nullptr);

    ASSERT_EQ(m_Music.SetTrack(3, "bgm\\Gone.mid"), 1);
    EXPECT_EQ(m_Music.Play(0, 3, 1, 0, 0), 0);
    EXPECT_EQ(m_Music.m_nTrack, -1);
    MidiTrackWriter t;
    t.End(0);
    ASSERT_TRUE(MidiFile(0, 96, {t}).WriteTo(m_Dir.File("bgm/Gone.mid")));
    EXPECT_EQ(m_Music.Play(0, 3, 1, 0, 0), 1);
    EXPECT_EQ(m_Music.m_nTrack, 3);
}

TEST_F(MusicTest, NotInitialisedEveryRequestIsAcceptedAndIgnored) {
    EXPECT_EQ(m_Music.SetTrack(0, "bgm\\Song.mid"), 1);
    EXPECT_EQ(m_Music.Play(0, 0, 1, 0, 1), 1);
    m_Music.Stop();
    EXPECT_EQ(m_Music.Resize(3), 1);
    EXPECT_STREQ(m_Names.szMidi[0], "bgm\\T0.mid");
    EXPECT_EQ(Midi(), nullptr);
}

TEST_F(MusicTest, ReleaseAndInitResetTrackTypesButKeepTheNames) {
    ASSERT_EQ(Init(), 1);
    ASSERT_EQ(m_Music.SetTrack(4, "bgm\\Song.MID"), 1);
    ASSERT_EQ(m_Music.Play(0, 4, 1, 0, 1), 1);
    m_Music.Release();
    EXPECT_EQ(m_Music.m_bInit, 0);
    EXPECT_TRUE(m_Music.m_Midi.m_vPlayers.empty());
    EXPECT_EQ(MidiOutQueuedBuffers(), 0);
    ASSERT_EQ(Init(), 1);
    EXPECT_EQ(m_Music.m_vTrackType, std::vector<int32_t>(kBgmTrackCount, 0));
    EXPECT_STREQ(m_Names.szMidi[4], "bgm\\Song.mid");
    EXPECT_EQ(m_Music.Play(0, 4, 1, 0, 1), 1);  // undecided: no Ogg file, then MIDI
    EXPECT_EQ(m_Music.m_vPlayerKind[0], 2);
}

TEST_F(MusicTest, AMissingOggSideIsReportedAndMidiStillPlays) {
    SetCreateVoxForTests(nullptr);
    EXPECT_EQ(Init(), 0);
    EXPECT_EQ(m_Music.m_bInit, 1);
    EXPECT_EQ(g_nBoxes, 1);
    EXPECT_EQ(g_LastBox, "ogg\x82\xcc\x8f\x89\x8a\xfa\x89\xbb\x82\xc9\x8e\xb8\x94\x73\x81\x49");
    ASSERT_EQ(m_Music.SetTrack(0, "bgm\\Song.mid"), 1);
    EXPECT_EQ(m_Music.Play(0, 0, 1, 0, 1), 1);
    EXPECT_EQ(m_Music.m_vPlayerKind[0], 2);
    std::strcpy(m_Names.szOgg[1], "bgm\\Song.ogg");
    std::strcpy(m_Names.szMidi[1], "bgm\\Song.mid");
    EXPECT_EQ(m_Music.Play(0, 1, 1, 0, 1), 1);  // undecided: the Ogg side is missing, MIDI plays
    EXPECT_EQ(m_Music.m_vPlayerKind[0], 2);
}

// An Ogg file that cannot be played leaves a line naming it and why, shows nothing and
// stops the music; a track that may fall back to MIDI still does.
TEST_F(MusicTest, AnOggFileThatFailsIsLoggedWithItsReason) {
    ASSERT_EQ(Init(), 1);
    ASSERT_TRUE(ByteWriter().WriteTo(m_Dir.File("bgm/Empty.ogg")));
    std::filesystem::create_directory(m_Dir.Path() / "bgm" / "Folder.ogg");
    ASSERT_EQ(m_Music.SetTrack(0, "bgm\\Empty.ogg"), 1);
    EXPECT_EQ(m_Music.Play(0, 0, 1, 0, 1), 0);
    EXPECT_EQ(m_Music.m_vPlayerKind[0], 0);
    ASSERT_EQ(m_Music.SetTrack(1, "bgm\\Folder.ogg"), 1);
    EXPECT_EQ(m_Music.Play(0, 1, 1, 0, 1), 0);
    std::strcpy(m_Names.szOgg[2], "bgm\\Empty.ogg");
    std::strcpy(m_Names.szMidi[2], "bgm\\Song.mid");
    EXPECT_EQ(m_Music.Play(0, 2, 1, 0, 1), 1);  // undecided: the MIDI name plays
    EXPECT_EQ(m_Music.m_vPlayerKind[0], 2);
    EXPECT_EQ(g_nBoxes, 0);
    std::ifstream in(m_Dir.File("Report_Game.txt"), std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(log,
              "Ogg bgm\\Empty.ogg is empty\r\nOgg bgm\\Folder.ogg cannot be read\r\n"
              "Ogg bgm\\Empty.ogg is empty\r\n");
}

TEST_F(MusicTest, TheMixerPlaysTheMusicAndReleaseLeavesTheDevice) {
    ASSERT_EQ(Init(), 1);
    EXPECT_TRUE(AudioDeviceIsOpen());
    ASSERT_EQ(m_Music.SetTrack(0, "bgm\\Song.ogg"), 1);
    ASSERT_EQ(m_Music.Play(0, 0, 1, 0, 1), 1);
    std::vector<int16_t> out(2 * 1024, 0);
    AudioDeviceMixer().Mix(out.data(), 1024);
    int peak = 0;
    for (int16_t v : out) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 10000);
    m_Music.Stop();
    AudioDeviceMixer().Mix(out.data(), 1024);
    EXPECT_EQ(out, std::vector<int16_t>(2 * 1024, 0));
    m_Music.Release();
    EXPECT_FALSE(AudioDeviceIsOpen());
}

namespace {

// The load's line is held back until the test opens the gate, and with it the end of
// the load: the synthesizer is not there before.
std::mutex g_GateMutex;
std::condition_variable g_GateOpened;
bool g_bGateOpen = false;

void GatedNotice(const char*) {
    std::unique_lock<std::mutex> lock(g_GateMutex);
    g_GateOpened.wait(lock, [] { return g_bGateOpen; });
}

void OpenGate() {
    std::lock_guard<std::mutex> lock(g_GateMutex);
    g_bGateOpen = true;
    g_GateOpened.notify_all();
}

class MusicSynthLoadTest : public ::testing::Test {
protected:
    TempDir m_Dir{true};
    cBgmTrackTable m_Names{};
    cMusic m_Music;
    const std::vector<std::string> m_NoSearch;

    void SetUp() override {
        ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
        MidiOutSetSink(nullptr, 0);
        AudioDevicePause(true);  // the test renders the mix itself
        // A half-second note, then silence up to the end at five seconds.
        MidiTrackWriter t;
        t.Event(0, {0x90, 0x3C, 0x7F}).Event(96, {0x80, 0x3C, 0x00}).End(864);
        ASSERT_TRUE(MidiFile(0, 96, {t}).WriteTo(m_Dir.File("song.mid")));
        ASSERT_TRUE(TinySoundFont().WriteTo(m_Dir.File("tiny.sf2")));
        setenv("PLAYER_SOUNDFONT", m_Dir.File("tiny.sf2").c_str(), 1);
        SetSoundFontSearchForTests(&m_NoSearch);
        g_bGateOpen = false;
        ASSERT_EQ(m_Music.Init(1, m_Names.szOgg, m_Names.szMidi, kBgmTrackCount), 1);
        ASSERT_EQ(m_Music.SetTrack(0, "song.mid"), 1);
    }
    void TearDown() override {
        OpenGate();
        m_Music.Release();
        AudioDevicePause(false);
        MidiOutSetSink(nullptr, 0);
        SetSoundFontSearchForTests(nullptr);
        unsetenv("PLAYER_SOUNDFONT");
    }
    cMidiPlayer* Midi() {
        return m_Music.m_Midi.m_vPlayers.empty() ? nullptr : m_Music.m_Midi.m_vPlayers[0].get();
    }
    // The start of the load, held at its gate.
    void StartGatedLoad() {
        MidiOutSetNoticeHandler(GatedNotice);
        ASSERT_TRUE(MidiOutPrepareSynth());
    }
};

}  // namespace

TEST_F(MusicSynthLoadTest, ASongAskedForDuringTheLoadStartsFromItsBeginningWhenTheSynthesizerIsThere) {
    StartGatedLoad();
    ASSERT_EQ(m_Music.Play(0, 0, 0, 0, 1), 1);  // returns at once
    for (int i = 0; i < 10; ++i) EXPECT_EQ(MixPeak(), 0) << i;
    EXPECT_EQ(Midi()->State(), 1);
    OpenGate();
    ASSERT_TRUE(MidiOutWaitForSynth());
    // A second has gone by, but the note of the song's first half second sounds now.
    EXPECT_GT(MixPeak(), 300);
}

TEST_F(MusicSynthLoadTest, AStopDuringTheLoadLeavesNothingToPlay) {
    StartGatedLoad();
    ASSERT_EQ(m_Music.Play(0, 0, 1, 0, 1), 1);
    m_Music.Stop();
    OpenGate();
    ASSERT_TRUE(MidiOutWaitForSynth());
    EXPECT_EQ(MixPeak(), 0);
    EXPECT_EQ(Midi()->State(), 0);
}

// Shut-down in the middle of loading the installed General MIDI font (when there is
// one): the release gives the load up and ends its thread.
TEST_F(MusicSynthLoadTest, AReleaseDuringTheLoadEndsItsThread) {
    unsetenv("PLAYER_SOUNDFONT");
    SetSoundFontSearchForTests(nullptr);
    if (FindSoundFont().empty()) GTEST_SKIP() << "no General MIDI sound font installed";
    std::thread([] {}).join();       // a sanitizer starts its own thread with the first one
    ASSERT_TRUE(AudioDeviceOpen());  // the device's thread stays when the music leaves it
    const int before = ThreadCount();
    m_Music.PrepareMidi();
    ASSERT_EQ(m_Music.Play(0, 0, 1, 0, 1), 1);
    m_Music.Release();
    EXPECT_EQ(ThreadCount(), before);
    EXPECT_FALSE(MidiOutWaitForSynth());  // the load's result was dropped
    AudioDeviceClose();
}

}  // namespace music_test
