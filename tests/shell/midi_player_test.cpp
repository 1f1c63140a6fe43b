// tests/shell/midi_player_test.cpp
// The player over the stream scheduler with a recording sink: the test renders the
// output itself, and before each block waits (on a condition, not a time) for the
// callback thread to have refilled what a real device would have had in time.
#include "shell/midi_player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/clock.h"
#include "platform/midi_synth.h"
#include "shell/report_log.h"
#include "tests/support/midi_recorder.h"
#include "tests/support/midi_writer.h"
#include "tests/support/sf2_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thread_count.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace midi_player_test {

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Waits until the condition holds; a hang guard only.
template <class F>
bool WaitFor(F cond) {
    for (int i = 0; i < 20000; ++i) {
        if (cond()) return true;
        Sleep(1);
    }
    return cond();
}

class MidiPlayerTest : public ::testing::Test {
protected:
    TempDir m_Dir{true};
    std::shared_ptr<MidiRecorder> m_Recorder;

    void SetUp() override {
        ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
        m_Recorder = InstallMidiRecorder(48000);
    }
    void TearDown() override { MidiOutSetSink(nullptr, 0); }
    std::string Log() const { return ReadAll(m_Dir.Path() / "Report_Game.txt"); }

    std::unique_ptr<cMidiPlayer> Load(const ByteWriter& file) {
        EXPECT_TRUE(file.WriteTo(m_Dir.File("song.mid")));
        return std::make_unique<cMidiPlayer>("song.mid");
    }

    // Renders nFrames in blocks, each after the callback thread has caught up: both
    // buffers queued, or the rest of the song queued, or the stream rewound.
    void Render(cMidiPlayer& player, int nFrames, int nBlock = 1000) {
        std::vector<float> out(2 * nBlock);
        while (nFrames > 0) {
            ASSERT_TRUE(WaitFor([&] { return !player.IsRefillPending(); }));
            int n = std::min(nFrames, nBlock);
            MidiOutRender(out.data(), n);
            nFrames -= n;
        }
    }
};

std::vector<DWORD> Words(const std::vector<RecordedMidiEvent>& events) {
    std::vector<DWORD> w;
    for (const auto& e : events) w.push_back(e.dwEvent);
    return w;
}

}  // namespace

TEST_F(MidiPlayerTest, StreamEventsCarryTheWordsOfTheirMessages) {
    MidiTrackWriter t;
    t.Event(0, {0x90, 0x3C, 0x64})
        .Event(0, {0xC0, 0x05})
        .Tempo(0, 500000)
        .Event(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7})
        .Event(0, {0xFF, 0x03, 0x01, 'x'})  // a track name: not sent
        .Event(0, {0xE1, 0x00, 0x40})
        .End(0);
    auto player = Load(MidiFile(0, 96, {t}));
    player->Play(0);
    Render(*player, 100);
    auto events = m_Recorder->Events();
    EXPECT_EQ(Words(events),
              (std::vector<DWORD>{0x00643C90, 0x000005C0, 0x0107A120, 0x80000006, 0x004000E1, 0x40002FFF}));
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[3].longBytes, (std::vector<uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
}

TEST_F(MidiPlayerTest, TicksBecomeSamplesAtTheTempoWithoutDrift) {
    MidiTrackWriter t;
    t.Event(0, {0x90, 0x3C, 0x64})
        .Event(1, {0x90, 0x3E, 0x64})            // tick 1
        .Event(95, {0x90, 0x40, 0x64})           // tick 96
        .Tempo(0, 250000)                        // twice as fast from here
        .Event(96, {0x80, 0x3C, 0x00})           // tick 192
        .Event(8, {0xFF, 0x05, 0x02, 'l', 'a'})  // a lyric with a delta
        .Event(10, {0x80, 0x3E, 0x00})           // tick 210
        .End(0);
    auto player = Load(MidiFile(0, 96, {t}));
    player->Play(0);
    Render(*player, 48000);
    std::vector<std::pair<uint64_t, uint64_t>> got;
    for (const auto& e : m_Recorder->Events())
        if (e.dwEvent >> 24 == 0) got.emplace_back(e.nTick, e.nSample);
    // 250 samples a tick at 500000 us, 125 at 250000.
    EXPECT_EQ(got, (std::vector<std::pair<uint64_t, uint64_t>>{
                       {0, 0}, {1, 250}, {96, 24000}, {192, 36000}, {210, 38250}}));
}

TEST_F(MidiPlayerTest, FractionalTicksAreCarriedAndSmpteDivisionsCount) {
    struct Case {
        uint16_t division;
        int rate;
        double samplesPerTick;
    };
    const Case cases[] = {
        {96, 44100, 229.6875},                         // 500000 us a quarter
        {0xE728, 48000, 48.0},                         // 25 frames of 40 ticks
        {0xE350, 44100, 44100.0 * 1001 / 30000 / 80},  // 29.97 frames of 80 ticks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.division);
        m_Recorder = InstallMidiRecorder(c.rate);
        MidiTrackWriter t;
        for (int i = 0; i < 100; ++i) t.Event(i ? 7 : 0, {0x90, 0x3C, 0x64});
        t.End(0);
        auto player = Load(MidiFile(0, c.division, {t}));
        player->Play(0);
        Render(*player, 170000, 4096);
        auto events = m_Recorder->Events();
        ASSERT_EQ(events.size(), 101u);
        for (const auto& e : events) {
            long double exact = static_cast<long double>(e.nTick) * c.samplesPerTick;
            EXPECT_EQ(e.nSample, static_cast<uint64_t>(exact + 1e-9L)) << e.nTick;
        }
    }
}

TEST_F(MidiPlayerTest, ALongSongCrossesBuffersWithoutAGap) {
    MidiTrackWriter t;
    const int n = 4500;  // more than two buffers of 2000 events
    for (int i = 0; i < n; ++i) t.Event(1, {0x90, uint8_t(i & 0x7F), 0x40});
    t.End(1);
    auto player = Load(MidiFile(0, 96, {t}));
    player->Play(0);
    Render(*player, (n + 2) * 250, 997);
    auto events = m_Recorder->Events();
    ASSERT_EQ(events.size(), size_t(n + 1));
    for (size_t i = 0; i < events.size(); ++i) {
        ASSERT_EQ(events[i].nTick, i + 1);
        ASSERT_EQ(events[i].nSample, (i + 1) * 250) << i;
    }
    EXPECT_EQ(events.back().dwEvent, 0x40002FFFu);
    EXPECT_TRUE(WaitFor([&] { return player->State() == 0; }));
    EXPECT_EQ(player->State(), 0);
}

TEST_F(MidiPlayerTest, ALoopRestartsOnlyAfterTheLatestTrackEnd) {
    MidiTrackWriter t0, t1;
    t0.Event(0, {0x90, 0x3C, 0x64}).End(96);
    t1.Event(0, {0x91, 0x40, 0x64}).End(200);
    auto player = Load(MidiFile(1, 96, {t0, t1}));
    player->Play(1);
    Render(*player, 3 * 200 * 250 + 5000);
    auto events = m_Recorder->Events();
    ASSERT_GE(events.size(), 9u);
    const std::vector<std::pair<uint64_t, DWORD>> round = {{0, 0x643C90}, {0, 0x644091}, {200, 0x40002FFF}};
    for (size_t i = 0; i < 9; ++i) {
        // The stream runs on through the loops: each pass starts on the sample its end is on.
        const uint64_t nPass = i / 3;
        EXPECT_EQ(events[i].dwEvent, round[i % 3].second) << i;
        EXPECT_EQ(events[i].nTick, nPass * 200 + round[i % 3].first) << i;
        EXPECT_EQ(events[i].nSample, (nPass * 200 + round[i % 3].first) * 250) << i;
    }
    EXPECT_EQ(player->State(), 1);
}

// A song that fits one buffer, queued before it is asked to loop, and a song longer
// than both buffers: every pass follows the one before without a frame between.
TEST_F(MidiPlayerTest, LoopsFollowTheirEndOnTheSameSampleWhateverTheSongsLength) {
    struct Case {
        const char* what;
        int nNotes;
    };
    for (const Case& c : {Case{"one buffer", 1}, Case{"three buffers", 4500}}) {
        SCOPED_TRACE(c.what);
        m_Recorder = InstallMidiRecorder(48000);
        MidiTrackWriter t;
        for (int i = 0; i < c.nNotes; ++i) t.Event(i ? 1 : 0, {0x90, uint8_t(i & 0x7F), 0x40});
        t.End(5);
        auto player = Load(MidiFile(0, 96, {t}));
        player->Play(1);
        const uint64_t nPassTicks = c.nNotes - 1 + 5;
        Render(*player, static_cast<int>(3 * nPassTicks * 250 + 100), 997);
        auto events = m_Recorder->Events();
        ASSERT_GE(events.size(), size_t(3 * (c.nNotes + 1)));
        for (size_t pass = 0; pass < 3; ++pass) {
            const RecordedMidiEvent& first = events[pass * (c.nNotes + 1)];
            EXPECT_EQ(first.dwEvent, 0x400090u) << pass;
            EXPECT_EQ(first.nSample, pass * nPassTicks * 250) << pass;
        }
    }
}

TEST_F(MidiPlayerTest, WithoutLoopTheSongStopsRewound) {
    MidiTrackWriter t;
    t.Event(0, {0x90, 0x3C, 0x64}).End(10);
    auto player = Load(MidiFile(0, 96, {t}));
    player->Play(0);
    Render(*player, 20000);
    EXPECT_EQ(m_Recorder->Count(), 2u);
    EXPECT_TRUE(WaitFor([&] { return player->State() == 0 && MidiOutQueuedBuffers() == 1; }));
    EXPECT_EQ(player->Position(),
              static_cast<int32_t>(player->Image()->size()));  // the first buffer is queued again
    Render(*player, 20000);
    EXPECT_EQ(m_Recorder->Count(), 2u);
    player->Play(0);
    Render(*player, 100);
    EXPECT_EQ(m_Recorder->Count(), 3u);
}

TEST_F(MidiPlayerTest, PauseHoldsTheClockSilencesNotesAndPlayResumes) {
    MidiTrackWriter t;
    t.Event(0, {0x90, 0x3C, 0x64}).Event(10, {0x80, 0x3C, 0x00}).End(0);
    auto player = Load(MidiFile(0, 96, {t}));
    player->Play(0);
    Render(*player, 1000);  // tick 4
    int notesOff = m_Recorder->NotesOffCalls();
    player->Stop(1);
    EXPECT_EQ(player->State(), 2);
    EXPECT_GT(m_Recorder->NotesOffCalls(), notesOff);
    Render(*player, 5000);
    EXPECT_EQ(m_Recorder->Count(), 1u);
    player->Play(0);
    EXPECT_EQ(player->State(), 1);
    Render(*player, 2000);
    auto events = m_Recorder->Events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[1].nTick, 10u);
    EXPECT_EQ(events[1].nSample, 2500u + 5000u);
}

TEST_F(MidiPlayerTest, AnOversizedSysexIsSkippedWithItsDeltaCarried) {
    MidiTrackWriter t;
    t.Delta(10).Raw({0xF0, 0x81, 0xEA, 0x30});  // 30000 bytes
    for (int i = 0; i < 30000; ++i) t.Raw({0x01});
    t.Event(5, {0x90, 0x3C, 0x64}).End(0);
    auto player = Load(MidiFile(0, 96, {t}));
    player->Play(0);
    Render(*player, 5000);
    auto events = m_Recorder->Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].nTick, 15u);
    EXPECT_EQ(events[0].dwEvent, 0x643C90u);
    EXPECT_EQ(Log(), "Midi song.mid Sysex 30001 bytes skipped\r\n");
}

TEST_F(MidiPlayerTest, DivisionZeroIsRefusedAndTheStreamKeepsItsOwn) {
    MidiTrackWriter t;
    t.Event(0, {0x90, 0x3C, 0x64}).Event(1, {0x80, 0x3C, 0x00}).End(0);
    auto player = Load(MidiFile(0, 0, {t}));
    player->Play(0);
    Render(*player, 1000);
    EXPECT_EQ(Log(), "Midi song.mid Property " + cMidiPlayer::ErrorText(MMSYSERR_INVALPARAM) + "\r\n");
    auto events = m_Recorder->Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].nSample, 250u);  // 96 ticks a quarter
}

TEST_F(MidiPlayerTest, CloseEndsTheCallbackThread) {
    std::thread([] {}).join();  // a sanitizer starts its own thread with the first one
    int before = ThreadCount();
    MidiTrackWriter t;
    t.Event(0, {0x90, 0x3C, 0x64}).End(96);
    auto player = Load(MidiFile(0, 96, {t}));
    EXPECT_EQ(ThreadCount(), before + 1);
    player->Play(1);
    Render(*player, 30000);  // loops, so callbacks keep coming
    player.reset();
    EXPECT_EQ(ThreadCount(), before);
    EXPECT_EQ(MidiOutQueuedBuffers(), 0);
}

TEST_F(MidiPlayerTest, ARefusedFileHasNoStreamAndNoThread) {
    std::thread([] {}).join();
    int before = ThreadCount();
    auto player = Load(ByteWriter().Bytes("RIFF"));
    EXPECT_EQ(player->Image(), nullptr);
    EXPECT_EQ(player->Stream(), nullptr);
    EXPECT_EQ(ThreadCount(), before);
    player->Play(1);
    player->Stop(0);
    EXPECT_EQ(player->State(), 0);
}

TEST_F(MidiPlayerTest, ChannelsPlayOnlyTheLowerCaseExtension) {
    MidiTrackWriter t;
    t.Event(0, {0x90, 0x3C, 0x64}).End(96);
    for (const char* name : {"a.mid", "a.MID", "a.Mid"})
        ASSERT_TRUE(MidiFile(0, 96, {t}).WriteTo(m_Dir.File(name)));
    cMidiChannels channels;
    channels.m_vPlayers.resize(1);
    EXPECT_EQ(channels.Play(0, "a.MID", 1), 0);
    EXPECT_EQ(channels.Play(0, "a.Mid", 1), 0);
    EXPECT_EQ(channels.m_vPlayers[0], nullptr);
    EXPECT_EQ(channels.Play(0, "missing.mid", 1), 0);
    ASSERT_NE(channels.m_vPlayers[0], nullptr);  // stays until the next Play
    EXPECT_EQ(channels.Play(0, "a.mid", 1), 1);
    EXPECT_EQ(channels.m_vPlayers[0]->State(), 1);
    channels.Stop(1);
    EXPECT_EQ(channels.m_vPlayers[0]->State(), 2);
    channels.Stop(0);
    EXPECT_EQ(channels.m_vPlayers[0]->State(), 0);
}

// The synthesizer loaded from the first open: the sound font used is logged once;
// without one the open fails with a line saying so and the player is silent.
TEST_F(MidiPlayerTest, TheFirstOpenMakesTheSynthesizerOrSaysThereIsNoSoundFont) {
    MidiOutSetSink(nullptr, 0);
    const std::vector<std::string> none;
    SetSoundFontSearchForTests(&none);
    unsetenv("PLAYER_SOUNDFONT");
    MidiTrackWriter t;
    t.Event(0, {0x90, 0x3C, 0x64}).End(96);
    auto player = Load(MidiFile(0, 96, {t}));
    EXPECT_EQ(player->Stream(), nullptr);
    EXPECT_EQ(Log(), "Midi song.mid Open " + cMidiPlayer::ErrorText(MIDIERR_NODEVICE) + "\r\n");
    player->Play(1);
    EXPECT_EQ(player->State(), 1);
    player.reset();

    ReportLogInit("Report_Game.txt");
    ASSERT_TRUE(TinySoundFont().WriteTo(m_Dir.File("tiny.sf2")));
    ASSERT_EQ(setenv("PLAYER_SOUNDFONT", m_Dir.File("tiny.sf2").c_str(), 1), 0);
    player = Load(MidiFile(0, 96, {t}));
    auto second = std::make_unique<cMidiPlayer>("song.mid");
    EXPECT_NE(player->Stream(), nullptr);
    EXPECT_TRUE(MidiOutWaitForSynth());
    EXPECT_EQ(Log(), "Midi SoundFont " + m_Dir.File("tiny.sf2") + "\r\n");
    unsetenv("PLAYER_SOUNDFONT");
    SetSoundFontSearchForTests(nullptr);
    player->Play(0);
    std::vector<float> out(2 * 4410);
    MidiOutRender(out.data(), 4410);
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.01f);
}

TEST_F(MidiPlayerTest, ATempoOfZeroCountsAsOneMicrosecondAndAnEmptyLoopPlaysItsQueuedBuffersOnceABlock) {
    MidiTrackWriter t;
    t.Tempo(0, 0).Event(96000, {0x90, 0x3C, 0x64}).Tempo(0, 500000).Event(1, {0x80, 0x3C, 0x00}).End(0);
    auto player = Load(MidiFile(0, 96, {t}));
    player->Play(0);
    Render(*player, 1000);
    auto events = m_Recorder->Events();
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[1].nSample, 48u);  // 1 us a quarter: 96000 ticks are 1 ms
    EXPECT_EQ(events[3].nSample, events[1].nSample + 250);
    player.reset();

    m_Recorder = InstallMidiRecorder(48000);
    MidiTrackWriter empty;
    empty.End(0);
    player = Load(MidiFile(0, 96, {empty}));
    player->Play(1);
    Render(*player, 5 * 1000);
    size_t ends = m_Recorder->Count();
    EXPECT_GE(ends, 1u);
    EXPECT_LE(ends, 10u);  // at most the two queued buffers a block: the render never spins
}

}  // namespace midi_player_test
