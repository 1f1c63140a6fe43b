// tests/shell/sound_test.cpp
#include "shell/sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "frontend/sound_table.h"
#include "platform/audio_device.h"
#include "shell/report_log.h"
#include "support/temp_dir.h"
#include "support/wait_limit.h"
#include "support/wave_fixture.h"

namespace {

// A 16-bit stereo ramp: left i x 100 + 1, right -(i x 100 + 1).
ByteWriter Ramp16(int nFrames) {
    ByteWriter w;
    // The + 1 keeps frame 0 from being zero, so that a sound's first frame can be told from
    // silence. Frame 63 is 6301 and -6301; the values fit 16 bits up to i = 327.
    for (int i = 0; i < nFrames; ++i)
        w.I16(static_cast<int16_t>(i * 100 + 1)).I16(static_cast<int16_t>(-(i * 100 + 1)));
    return w;
}

// Draws frames straight from the mixer as interleaved left and right samples. Each call moves the
// playing voices on, so the next call continues where this one stopped. The device must be paused,
// or its callback would take frames in between.
std::vector<int16_t> MixNow(int nFrames) {
    std::vector<int16_t> out(static_cast<size_t>(nFrames) * 2);
    AudioDeviceMixer().Mix(out.data(), nFrames);
    return out;
}

SOUNDDEF Def(const char* file, int copies = 1, int volume = 0) {
    SOUNDDEF d{};
    // A name longer than the field is cut short but still ends in a null.
    std::snprintf(d.szFile, sizeof d.szFile, "%s", file);
    d.nCopies = copies;
    d.nVolume = volume;
    return d;
}

int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    // The search goes on one character after each hit, so overlapping matches count separately.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// An entry not loaded has no buffer array, and a sound that was left out has an array with a null
// in it; both read as not playing. The index is not checked, so it must be below the number of
// copies asked for.
bool IsPlaying(const SOUNDENTRY& e, int i) {
    return e.lpBuffers && e.lpBuffers[i] && e.lpBuffers[i]->Voice()->IsPlaying();
}

// An open device whose callback is held, so the tests mix by hand; the game folder is
// a fresh folder.
class SoundDevice : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
        // Held right after opening, so that the callback cannot consume frames the tests expect
        // from MixNow.
        AudioDevicePause(true);
        m_nRate = AudioDeviceRate();
        // The ramp is written at the device's own rate, known only once the device is open. Mixing
        // then needs no rate conversion, and samples can be compared exactly.
        ASSERT_TRUE(PcmWave(2, m_nRate, 16, Ramp16(64)).WriteTo(m_Dir.File("ramp.wav")));
    }
    void TearDown() override {
        // The release must come before the tables are cleared: it frees the buffers through
        // g_Sounds, and clearing first would lose the pointers to them.
        DS_Release();
        AudioDevicePause(false);
        g_Sounds.clear();
        g_SoundDefs.clear();
    }

    TempDir m_Dir{true};
    int m_nRate = 0;
};

}  // namespace

TEST_F(SoundDevice, PrimaryBufferReportsTheRequestedFormat) {
    WAVEFORMATEX f;
    // The primary buffer answers with the format given to DS_Init, although the mixer itself
    // delivers 16-bit stereo at the device's rate. One channel of 8 bits makes a frame of 1 byte,
    // hence 22050 bytes a second.
    ASSERT_EQ(g_lpDSPrimary->GetFormat(&f), DS_OK);
    EXPECT_EQ(f.nSamplesPerSec, 22050u);
    EXPECT_EQ(f.wBitsPerSample, 8);
    EXPECT_EQ(f.nChannels, 1);
    EXPECT_EQ(f.nBlockAlign, 1);
    EXPECT_EQ(f.nAvgBytesPerSec, 22050u);
}

// Each sound left out is named once in the report log with the reason; the table's
// other sounds load and play.
TEST_F(SoundDevice, LoadingGoesOnPastSoundsLeftOutAndTheReportLogNamesEachOnce) {
    ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
    ASSERT_TRUE(PcmWave(1, 22050, 8, ByteWriter().U8(200).U8(100)).WriteTo(m_Dir.File("mono8.wav")));
    // Twelve bytes are two stereo frames of 3-byte samples, each sample 0x010101.
    ASSERT_TRUE(PcmWave(2, m_nRate, 24, ByteWriter().Fill(12, 1)).WriteTo(m_Dir.File("s24.wav")));
    const ByteWriter data = WaveChunk("data", ByteWriter().Fill(8));
    ASSERT_TRUE(RiffWave(ByteWriter().Append(FmtChunk(1, 0, 22050, 16, 0)).Append(data))
                    .WriteTo(m_Dir.File("ch0.wav")));
    // Two channels of 16 bits need 4 bytes a frame, but this header says 2.
    ASSERT_TRUE(RiffWave(ByteWriter().Append(FmtChunk(1, 2, 22050, 16, 2)).Append(data))
                    .WriteTo(m_Dir.File("align.wav")));
    // Twelve bits are not a whole number of bytes.
    ASSERT_TRUE(RiffWave(ByteWriter().Append(FmtChunk(1, 1, 22050, 12, 2)).Append(data))
                    .WriteTo(m_Dir.File("b12.wav")));
    // Format tag 3 marks floating-point samples, so the file is a wave but not a PCM one.
    ASSERT_TRUE(RiffWave(ByteWriter().Append(FmtChunk(3, 1, 22050, 32, 4)).Append(data))
                    .WriteTo(m_Dir.File("float.wav")));
    ASSERT_TRUE(ByteWriter().Bytes("not a wave").WriteTo(m_Dir.File("text.wav")));
    // 1 Hz is below the rates a buffer takes.
    ASSERT_TRUE(PcmWave(1, 1, 8, ByteWriter().Fill(4096, 128)).WriteTo(m_Dir.File("slow.wav")));
    ASSERT_TRUE(PcmWave(1, 22050, 8, ByteWriter()).WriteTo(m_Dir.File("empty.wav")));

    const struct {
        const char* file;
        const char* why;  // null: it loads
    } cases[] = {
        {"ramp.wav", nullptr},
        {"mono8.wav", nullptr},
        {"s24.wav", nullptr},
        {"ch0.wav", "has 16-bit samples, 0 to a frame of 0 bytes: a layout no sound buffer takes"},
        {"align.wav", "has 16-bit samples, 2 to a frame of 2 bytes: a layout no sound buffer takes"},
        {"b12.wav", "has 12-bit samples, 1 to a frame of 2 bytes: a layout no sound buffer takes"},
        {"float.wav", "cannot be read as a PCM wave file"},
        {"text.wav", "cannot be read as a PCM wave file"},
        {"missing.wav", "cannot be found"},
        {"slow.wav", "has 1 samples a second, outside 100 to 200000"},
        {"empty.wav", "holds no samples"},
    };
    std::vector<SOUNDDEF>& defs = g_SoundDefs;
    for (const auto& c : cases) defs.push_back(Def(c.file));
    std::vector<SOUNDENTRY>& sounds = g_Sounds;
    sounds.resize(defs.size());
    EXPECT_EQ(DS_LoadSounds(sounds, defs, 0), 1);
    std::ifstream in(m_Dir.Path() / "Report_Game.txt", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), {});
    int leftOut = 0;
    for (size_t i = 0; i < defs.size(); ++i) {
        SCOPED_TRACE(cases[i].file);
        const bool loads = cases[i].why == nullptr;
        leftOut += loads ? 0 : 1;
        // Even a sound that was left out gets its buffer array, with a null in it. That is what
        // sets an entry that was tried apart from one not yet loaded.
        ASSERT_NE(sounds[i].lpBuffers, nullptr);
        EXPECT_EQ(sounds[i].lpBuffers[0] != nullptr, loads);
        EXPECT_EQ(sounds[i].nCount, loads ? 1 : 0);
        EXPECT_STREQ(sounds[i].szName, loads ? cases[i].file : "");
        DS_Play(&sounds[i], 0);  // a silent entry plays nothing and keeps its round robin at 0
        EXPECT_EQ(sounds[i].nNext, 0);
        const std::string named = std::string("Sound : ") + cases[i].file + " ";
        EXPECT_EQ(CountOf(log, named), loads ? 0 : 1) << log;
        if (!loads) {
            EXPECT_EQ(CountOf(log, named + cases[i].why + "; the game plays without it.\r\n"), 1) << log;
        }
    }
    // The total shows that no line was written beyond those matched to a table entry above.
    EXPECT_EQ(CountOf(log, "; the game plays without it.\r\n"), leftOut) << log;
    // The three that loaded sound together: the ramp, 8-bit mono on both sides (200 is
    // 72 x 256) and the upper 16 bits of the 24-bit samples (0x0101).
    const auto out = MixNow(1);
    // Only frame 0 of each sound is mixed, so their different rates have no effect yet. The left
    // side is 1 + 18432 + 257 = 18690, the right side 18688.
    EXPECT_EQ(out[0], 1 + 72 * 256 + 257);
    EXPECT_EQ(out[1], -1 + 72 * 256 + 257);
}

TEST_F(SoundDevice, FullVolumeSoundAtTheDeviceRateIsMixedSampleForSample) {
    SOUNDENTRY e{};
    ASSERT_TRUE(DS_CreateSound(&e, "ramp.wav", 1, 0));
    DS_Play(&e, 0);
    const auto out = MixNow(64);
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(out[2 * i], i * 100 + 1) << i;
        ASSERT_EQ(out[2 * i + 1], -(i * 100 + 1)) << i;
    }
    // The sound is 64 frames long and does not loop, so it stops with the last frame mixed.
    EXPECT_FALSE(IsPlaying(e, 0));
    // The entry is a local one outside g_Sounds, so the test has to free its buffers itself.
    DS_ReleaseSound(&e);
}

TEST_F(SoundDevice, PlayingAgainRestartsFromTheFirstSample) {
    SOUNDENTRY e{};
    ASSERT_TRUE(DS_CreateSound(&e, "ramp.wav", 1, 0));
    DS_Play(&e, 0);
    MixNow(10);
    DS_Play(&e, 0);
    EXPECT_EQ(e.nNext, 0);
    // With a single copy the second play meets the same buffer, still at frame 10. Had it only
    // gone on playing, the mix would give 1001 and -1001.
    EXPECT_EQ(MixNow(1), (std::vector<int16_t>{1, -1}));
    DS_ReleaseSound(&e);
}

TEST_F(SoundDevice, CopiesPlayInTurnAndShareTheSamples) {
    SOUNDENTRY e{};
    ASSERT_TRUE(DS_CreateSound(&e, "ramp.wav", 3, -600));
    ASSERT_EQ(e.nCount, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(DS_GetVolume(&e, i), -600);
    // A play starts the buffer at nNext and then steps it, wrapping at the number of copies. The
    // four plays use buffers 0, 1, 2 and 0 again, which leaves nNext at 1.
    const int expectedNext[] = {1, 2, 0, 1};
    for (int n : expectedNext) {
        DS_Play(&e, 0);
        EXPECT_EQ(e.nNext, n);
    }
    EXPECT_TRUE(IsPlaying(e, 0) && IsPlaying(e, 1) && IsPlaying(e, 2));
    // Buffer 0 was restarted by the fourth play; all three sound the same frame 0.
    const auto out = MixNow(1);
    // Volumes are in hundredths of a decibel: -600 is -6 dB, a gain of 10^(-6/20) or about 0.501.
    // Three copies of the value 1 come to about 1.5, and the tolerance leaves room for rounding.
    const double gain = std::pow(10.0, -0.3);
    EXPECT_NEAR(out[0], 3 * gain, 3.0);
    DS_ReleaseSound(&e);
    // The null array puts the entry back in the state of one not yet loaded, so a later load may
    // fill it again.
    EXPECT_EQ(e.lpBuffers, nullptr);
}

TEST_F(SoundDevice, LoadingAgainFillsOnlyEntriesNeverLoaded) {
    std::vector<SOUNDDEF>& defs = g_SoundDefs = {Def("ramp.wav"), Def("late.wav"), Def("ramp.wav")};
    std::vector<SOUNDENTRY>& sounds = g_Sounds;
    sounds.resize(3);
    DS_LoadSounds(sounds, defs, 0);
    IDirectSoundBuffer* first = sounds[0].lpBuffers[0];
    // The file that was missing at the first load now exists. Its entry must stay silent all the
    // same, because the entry's state decides about loading and not the presence of the file.
    ASSERT_TRUE(PcmWave(2, m_nRate, 16, Ramp16(4)).WriteTo(m_Dir.File("late.wav")));
    DS_ReleaseSound(&sounds[2]);
    DS_LoadSounds(sounds, defs, 0);
    EXPECT_EQ(sounds[0].lpBuffers[0], first);    // kept
    EXPECT_EQ(sounds[1].lpBuffers[0], nullptr);  // failed before: not retried
    ASSERT_NE(sounds[2].lpBuffers, nullptr);     // released: loaded again
    EXPECT_NE(sounds[2].lpBuffers[0], nullptr);
}

TEST_F(SoundDevice, LoadVolumeOverridesTheDefinitionsUnlessZero) {
    g_SoundDefs = {Def("ramp.wav", 1, 0), Def("ramp.wav", 1, -500)};
    const struct {
        int level;
        int volume0, volume1;
    } cases[] = {{10, 0, -500}, {7, -150, -150}, {0, -10000, -10000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Entries hold plain pointers, so their buffers must be released before the table is
        // overwritten with empty ones.
        for (SOUNDENTRY& e : g_Sounds) DS_ReleaseSound(&e);
        g_Sounds.assign(2, SOUNDENTRY{});
        DS_LoadSounds(g_Sounds, g_SoundDefs, SeVolumeTable[c.level]);
        EXPECT_EQ(DS_GetVolume(&g_Sounds[0], 0), c.volume0);
        EXPECT_EQ(DS_GetVolume(&g_Sounds[1], 0), c.volume1);
    }
    EXPECT_EQ(SeVolumeTable[kDefaultSeVolumeLevel], -150);
}

TEST_F(SoundDevice, SetVolumeClampsAddsWhenRelativeAndIgnoresMissingBuffers) {
    SOUNDENTRY e{};
    ASSERT_TRUE(DS_CreateSound(&e, "ramp.wav", 2, 0));
    EXPECT_EQ(DS_SetVolume(&e, 0, -700, false), -700);
    EXPECT_EQ(DS_SetVolume(&e, 0, -400, true), -1100);
    // The sum would be -1100 - 9500 = -10600; it stops at the lower limit of -10000.
    EXPECT_EQ(DS_SetVolume(&e, 0, -9500, true), -10000);
    // Volumes above 0 are cut to 0: a sound can be made quieter than its samples but not louder.
    EXPECT_EQ(DS_SetVolume(&e, 1, 300, false), 0);
    EXPECT_EQ(DS_GetVolume(&e, 0), -10000);
    // Two copies have the indexes 0 and 1, so 2 is past the end: nothing is set and the result is
    // 0.
    EXPECT_EQ(DS_SetVolume(&e, 2, -100, false), 0);
    EXPECT_EQ(DS_GetVolume(&e, 2), 0);
    EXPECT_EQ(DS_GetVolume(&e, -1), 0);
    // Setting volumes does not move nNext, so this plays buffer 0, the one at -10000, and not
    // buffer 1.
    DS_Play(&e, 0);
    EXPECT_EQ(MixNow(1), (std::vector<int16_t>{0, 0}));  // silence at -10000
    DS_ReleaseSound(&e);
}

TEST_F(SoundDevice, CursorSoundPlaysOncePerMovingAxis) {
    // With three copies nNext can serve as the play counter: up to two plays are counted before it
    // wraps to 0.
    g_SoundDefs = {Def("ramp.wav", 3)};
    std::vector<SOUNDENTRY>& sounds = g_Sounds;
    sounds.resize(1);
    DS_LoadSounds(sounds, g_SoundDefs, 0);
    // The direction bits 1 and 2 belong to axis bit 1, the bits 4 and 8 to axis bit 2. Direction 4
    // with axes 1 is therefore silent, 1 | 8 with both axes plays twice, and 2 | 4 with axes 2
    // plays once, for the 4 alone.
    const struct {
        uint16_t dir;
        int axes, plays;
    } cases[] = {{1, 1, 1},     {2, 3, 1},     {4, 1, 0}, {8, 2, 1},
                 {1 | 8, 3, 2}, {2 | 4, 2, 1}, {0, 3, 0}, {5, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dir << " " << c.axes);
        sounds[0].nNext = 0;
        DS_PlayCursorSound(&c.dir, c.axes, 0);
        EXPECT_EQ(sounds[0].nNext, c.plays);
    }
}

TEST_F(SoundDevice, PlayRequestPlaysTheTableEntryAndABadIndexPlaysNothing) {
    g_SoundDefs = {Def("ramp.wav"), Def("missing.wav")};
    g_Sounds.resize(2);
    DS_LoadSounds(g_Sounds, g_SoundDefs, 0);
    PlaySoundRequest(0);
    EXPECT_TRUE(IsPlaying(g_Sounds[0], 0));
    EXPECT_EQ(MixNow(1), (std::vector<int16_t>{1, -1}));
    PlaySoundRequest(1);  // not loaded
    PlaySoundRequest(2);  // past the table: logged, and entry 0 stands in
    // The mix above left entry 0 at frame 1, which would give 101 and -101. Getting frame 0 again
    // shows that request 2 restarted it.
    EXPECT_EQ(MixNow(1), (std::vector<int16_t>{1, -1}));
}

TEST_F(SoundDevice, VolumeLevelSetsBufferZeroOfEveryEntry) {
    g_SoundDefs = {Def("ramp.wav", 2), Def("ramp.wav"), Def("missing.wav")};
    g_Sounds.resize(3);
    DS_LoadSounds(g_Sounds, g_SoundDefs, 0);
    ApplySeVolumeLevel(3);
    EXPECT_EQ(DS_GetVolume(&g_Sounds[0], 0), -1300);
    // Only the first buffer follows the level; the second copy keeps the volume it was loaded
    // with.
    EXPECT_EQ(DS_GetVolume(&g_Sounds[0], 1), 0);
    EXPECT_EQ(DS_GetVolume(&g_Sounds[1], 0), -1300);
    ApplySeVolumeLevel(0);
    EXPECT_EQ(DS_GetVolume(&g_Sounds[1], 0), -10000);
}

// The audio callback mixes while the window thread answers play requests and the game
// thread plays the cursor sound: one lock keeps every play.
TEST_F(SoundDevice, PlaysFromTwoThreadsWhileTheDeviceRunsLoseNoStep) {
    g_SoundDefs = {Def("ramp.wav", 3)};
    g_Sounds.resize(1);
    DS_LoadSounds(g_Sounds, g_SoundDefs, 0);
    // The callback must really run here, since it is the third party that uses the buffers beside
    // the two playing threads.
    AudioDevicePause(false);
    constexpr int kPlays = 2000;
    std::thread game([] {
        // Direction 8 with axes 2 gives exactly one play a call, which the count at the end relies
        // on.
        const uint16_t down = 8;
        for (int i = 0; i < kPlays; ++i) DS_PlayCursorSound(&down, 2, 0);
    });
    {
        // The guard's scope takes in the join as well, so a deadlock in either thread is caught by
        // it.
        const wait_limit::cHangGuard guard("the plays of the window and the game thread");
        for (int i = 0; i < kPlays + 1; ++i) {
            PlaySoundRequest(0);
            DS_SetVolume(&g_Sounds[0], 0, -(i % 100), false);
        }
        game.join();
    }
    AudioDevicePause(true);
    // The game thread plays 2000 times and this one 2001 times. From 0, 4001 steps over three
    // copies end at 4001 % 3 = 2; a single lost step would leave 1.
    EXPECT_EQ(g_Sounds[0].nNext, (2 * kPlays + 1) % 3);
}

TEST(SoundClosed, EveryCallReturnsAtOnceAndCreatingOnesSucceed) {
    // These tests use no fixture and need the device closed, so whatever ran before must have
    // released it.
    ASSERT_EQ(g_lpDS, nullptr);
    SOUNDENTRY e{};
    e.nNext = 5;
    // With the device closed the file is not even needed: creating reports success, so a game
    // without sound starts as usual.
    EXPECT_TRUE(DS_CreateSound(&e, "missing.wav", 1, -100));
    EXPECT_EQ(e.nNext, 5);  // untouched
    EXPECT_EQ(e.lpBuffers, nullptr);
    IDirectSoundBuffer* b = nullptr;
    EXPECT_TRUE(DS_LoadWavBuffer(&b, "missing.wav"));
    EXPECT_TRUE(DS_DuplicateBuffer(&b, nullptr));
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(DS_SetVolume(&e, 0, -100, false), 0);
    EXPECT_EQ(DS_GetVolume(&e, 0), 0);
    DS_Play(&e, 0);
    const uint16_t dir = 15;
    DS_PlayCursorSound(&dir, 3, 0);
    std::vector<SOUNDENTRY> sounds(1);
    std::vector<SOUNDDEF> defs = {Def("missing.wav")};
    EXPECT_EQ(DS_LoadSounds(sounds, defs, 0), 1);
    // The entry keeps a null array and so still counts as not loaded, unlike a sound that failed
    // with the device open.
    EXPECT_EQ(sounds[0].lpBuffers, nullptr);
    DS_ReleaseSound(&e);
    DS_Release();
    DS_Release();
    EXPECT_EQ(g_lpDS, nullptr);
    EXPECT_FALSE(AudioDeviceIsOpen());
}

TEST(SoundClosed, ReleaseClosesTheDeviceAndFreesTheLoadedTable) {
    TempDir dir(true);
    ASSERT_TRUE(PcmWave(1, 22050, 16, ByteWriter().I16(5)).WriteTo(dir.File("a.wav")));
    ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
    g_Sounds.resize(1);
    g_SoundDefs = {Def("a.wav", 2)};
    // The buffers are held by the global tables, and DS_Release is expected to free them without a
    // DS_ReleaseSound from the test.
    DS_LoadSounds(g_Sounds, g_SoundDefs, 0);
    ASSERT_NE(g_Sounds[0].lpBuffers, nullptr);
    DS_Release();
    EXPECT_EQ(g_Sounds[0].lpBuffers, nullptr);
    EXPECT_EQ(g_lpDS, nullptr);
    EXPECT_EQ(g_lpDSPrimary, nullptr);
    EXPECT_FALSE(AudioDeviceIsOpen());
    // A second release finds everything already null and must do nothing.
    DS_Release();
}

TEST(SoundClosed, WithoutASoundDeviceTheGameSaysOnceThatItPlaysWithoutSound) {
    // A driver that cannot open, and ALSA, which cannot either on a machine without a
    // sound card (and then prints its own errors unless they are kept off).
    const struct {
        const char* driver;
        bool bCannotOpen;
    } kCases[] = {{"no-such-driver", true}, {"alsa", false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.driver);
        TempDir dir(true);
        ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
        // SDL picks its audio driver from this variable when audio is started, so it must be set
        // before the device is opened.
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        // The notice goes to the error output as well as to the log, and so would ALSA's own
        // messages; capturing lets both be counted.
        testing::internal::CaptureStderr();
        const bool bMusic = AudioDeviceOpen();  // the music opens the device before the sound effects
        const bool bSound = DS_Init(nullptr, 22050, 8, 1);
        const std::string err = testing::internal::GetCapturedStderr();
        // The dummy driver is put back before any check, so the tests that follow can open a
        // device again.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        DS_Release();
        // Closing fully makes the next case try its own driver from the start and give its own
        // notice.
        AudioDeviceClose();
        // A missing device is not a failure to the callers: both calls return true and the game
        // goes on.
        EXPECT_TRUE(bMusic);
        EXPECT_TRUE(bSound);
        std::ifstream in(dir.Path() / "Report_Game.txt", std::ios::binary);
        const std::string log((std::istreambuf_iterator<char>(in)), {});
        const int told = CountOf(err, "player: no sound device could be opened (");
        if (c.bCannotOpen) {
            EXPECT_EQ(told, 1) << err;
        }
        EXPECT_LE(told, 1) << err;
        // For "alsa" the count may be 0 or 1, depending on the machine. Whichever it is, the error
        // output and the log must agree, the one ending its line with LF and the other with CR LF.
        EXPECT_EQ(CountOf(err, "; the game plays without sound\n"), told) << err;
        EXPECT_EQ(CountOf(log, "Sound : no sound device could be opened ("), told) << log;
        EXPECT_EQ(CountOf(log, "; the game plays without sound\r\n"), told) << log;
        EXPECT_EQ(CountOf(err, "ALSA lib"), 0) << err;
    }
}

TEST_F(SoundDevice, ASoundAtARateNoBufferTakesIsLeftOutWithALineNamingIt) {
    // 2 Hz would grow 24000 times at 48 kHz, and each byte of 8-bit mono four times more.
    ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
    // Both limits belong to the accepted range: 100 and 200000 load, while their neighbours 99 and
    // 200001 do not.
    const struct {
        uint32_t rate;
        bool loads;
    } kCases[] = {{2, false}, {99, false}, {100, true}, {200000, true}, {200001, false}};
    for (const auto& c : kCases) {
        const std::string file = "rate" + std::to_string(c.rate) + ".wav";
        ASSERT_TRUE(PcmWave(1, c.rate, 8, ByteWriter().Fill(64, 140)).WriteTo(m_Dir.File(file)));
        g_SoundDefs.push_back(Def(file.c_str()));
    }
    g_Sounds.resize(g_SoundDefs.size());
    EXPECT_EQ(DS_LoadSounds(g_Sounds, g_SoundDefs, 0), 1);
    std::ifstream in(m_Dir.Path() / "Report_Game.txt", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), {});
    for (size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(kCases[i].rate);
        EXPECT_EQ(g_Sounds[i].lpBuffers[0] != nullptr, kCases[i].loads);
        const std::string line = "Sound : rate" + std::to_string(kCases[i].rate) + ".wav has " +
                                 std::to_string(kCases[i].rate) +
                                 " samples a second, outside 100 to 200000; the game plays without it.\r\n";
        EXPECT_EQ(CountOf(log, line), kCases[i].loads ? 0 : 1) << log;
    }
    // What loads plays: 100 Hz and 200 kHz, both 12 x 256 on both sides.
    for (SOUNDENTRY& e : g_Sounds) DS_Play(&e, 0);
    // Each byte of 140 lies 12 above the 8-bit centre of 128, and 12 x 256 = 3072. Two sounds
    // together give 6144 on each side.
    EXPECT_EQ(MixNow(1), (std::vector<int16_t>{2 * 12 * 256, 2 * 12 * 256}));
}

namespace {

// The load step at which memory runs out, and which time the step comes that fails.
const char* s_pFailingStep = nullptr;
// Counts down to 0, where the failure is thrown. A test that finds 0 afterwards knows that the
// armed step was reached.
int s_nStepsToFailure = 0;

// Only matching steps count, and the failure comes once. Armed with 2, the first match goes from 2
// to 1 and passes, the second reaches 0 and throws, and later ones pass because the count is no
// longer above 0.
void FailAtStep(const char* step) {
    if (s_pFailingStep && std::strcmp(step, s_pFailingStep) == 0 && s_nStepsToFailure > 0 &&
        --s_nStepsToFailure == 0)
        throw std::bad_alloc();
}

// The destructor takes the global hook out even when an ASSERT leaves the test early.
struct cFailingSteps {
    cFailingSteps() { SetSoundMemoryHook(FailAtStep); }
    ~cFailingSteps() { SetSoundMemoryHook(nullptr); }
};

}  // namespace

// Memory that cannot hold a sound at any step of its load leaves that sound out whole,
// keeping none of its buffers, with a report-log line naming it; the sounds before and
// after it load and play. The last one's data chunk claims nearly 2 GB and holds 64
// frames: it takes what is there.
TEST_F(SoundDevice, ASoundMemoryCannotHoldIsLeftOutNamedAndTheRestLoad) {
    ASSERT_TRUE(PcmWave(1, 22050, 16, ByteWriter().I16(300).I16(300)).WriteTo(m_Dir.File("big.wav")));
    ASSERT_TRUE(
        RiffWave(
            ByteWriter().Append(FmtChunk(1, 1, 11025, 8, 1)).Bytes("data").U32(0x7FFFFFF0).Fill(64, 128 + 2))
            .WriteTo(m_Dir.File("claims.wav")));
    // Each step comes once a load but the copies', which only the second sound has: its
    // second copy fails, and the first must go with it.
    const struct {
        const char* step;
        int nth;
    } kCases[] = {{"file", 2}, {"buffer", 2}, {"bytes", 2}, {"samples", 2}, {"copy", 2}};
    // The order matters. The ramp passes each step first, so the second time a step comes it
    // belongs to big.wav. The ramp has a single copy and makes no copy step, so there the second
    // is big.wav's own.
    g_SoundDefs = {Def("ramp.wav"), Def("big.wav", 3), Def("claims.wav")};
    const cFailingSteps failing;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.step);
        ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
        for (SOUNDENTRY& e : g_Sounds) DS_ReleaseSound(&e);
        g_Sounds.assign(3, SOUNDENTRY{});
        // Counted after the previous case's sounds were released, so that only the voices of this
        // load are added to it.
        const size_t nVoices = AudioDeviceMixer().VoiceCount();
        s_pFailingStep = c.step;
        s_nStepsToFailure = c.nth;
        DS_LoadSounds(g_Sounds, g_SoundDefs, 0);
        // Disarmed as soon as the load is done, because the string and the count must not affect
        // anything loaded later.
        s_pFailingStep = nullptr;
        EXPECT_EQ(s_nStepsToFailure, 0);
        std::ifstream in(m_Dir.Path() / "Report_Game.txt", std::ios::binary);
        const std::string log((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(CountOf(log, "Sound : big.wav does not fit in memory; the game plays without it.\r\n"), 1)
            << log;
        EXPECT_EQ(CountOf(log, "Sound : "), 1) << log;
        EXPECT_EQ(g_Sounds[1].nCount, 0);
        EXPECT_EQ(g_Sounds[1].lpBuffers[0], nullptr);
        EXPECT_EQ(AudioDeviceMixer().VoiceCount(), nVoices + 2);  // one buffer each of the other two
        EXPECT_EQ(g_Sounds[0].nCount, 1);
        ASSERT_EQ(g_Sounds[2].nCount, 1);
        EXPECT_EQ(g_Sounds[2].lpBuffers[0]->Voice()->SampleFrames(), 64u);
        for (SOUNDENTRY& e : g_Sounds) DS_Play(&e, 0);
        // The ramp's first frame is 1 and -1. The last sound's bytes of 130 lie 2 above the
        // centre, which adds 2 x 256 = 512 to both sides: 513 and 511.
        EXPECT_EQ(MixNow(1), (std::vector<int16_t>{1 + 512, -1 + 512}));
    }
}

// A file whose samples pass what a sound buffer takes is refused from its header, its
// samples never read: memory that could not hold them has no say, and the line gives the
// count. Its data chunk holds 0x10000000 bytes of 8-bit mono (a sparse file), one more
// than the cap.
TEST_F(SoundDevice, AWaveLargerThanABufferTakesIsRefusedWithoutReadingItsSamples) {
    constexpr uint32_t kBytes = DSBSIZE_MAX + 1;
    // The RIFF size counts what follows it: 4 bytes of "WAVE", a format chunk of 8 + 16 bytes, the
    // data chunk's 8-byte header and the samples.
    const ByteWriter header =
        ByteWriter().Bytes("RIFF").U32(4 + 24 + 8 + kBytes).Bytes("WAVE").Append(FmtChunk(1, 1, 22050, 8, 1));
    ASSERT_TRUE(ByteWriter().Append(header).Bytes("data").U32(kBytes).WriteTo(m_Dir.File("huge.wav")));
    // Extending the file gives it its full length without writing the samples out. They start
    // after the header and the data chunk's own 8 bytes, and the length must match the claim,
    // since a shorter file would count only for what it holds.
    std::filesystem::resize_file(m_Dir.File("huge.wav"), header.Size() + 8 + kBytes);
    ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
    g_SoundDefs = {Def("huge.wav", 2), Def("ramp.wav")};
    g_Sounds.resize(2);
    const size_t nVoices = AudioDeviceMixer().VoiceCount();
    {
        const cFailingSteps failing;
        // Armed for the first read of samples in this load. If the huge file's samples were read,
        // the failure would strike there and its line would speak of memory instead of size.
        s_pFailingStep = "file";
        s_nStepsToFailure = 1;
        DS_LoadSounds(g_Sounds, g_SoundDefs, 0);
        s_pFailingStep = nullptr;
    }
    EXPECT_EQ(s_nStepsToFailure, 0);  // the ramp's samples took the memory that failed
    std::ifstream in(m_Dir.Path() / "Report_Game.txt", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(CountOf(log,
                      "Sound : huge.wav holds 268435456 bytes of samples, more than the 268435455 a sound "
                      "buffer takes; the game plays without it.\r\n"),
              1)
        << log;
    // The failure fell on the second sound, which shows that the first one did not reach the step
    // that reads samples.
    EXPECT_EQ(CountOf(log, "Sound : ramp.wav does not fit in memory; the game plays without it.\r\n"), 1)
        << log;
    EXPECT_EQ(CountOf(log, "Sound : "), 2) << log;
    EXPECT_EQ(g_Sounds[0].lpBuffers[0], nullptr);
    // Both sounds were left out, so the mixer must hold no more voices than before the load.
    EXPECT_EQ(AudioDeviceMixer().VoiceCount(), nVoices);
}
