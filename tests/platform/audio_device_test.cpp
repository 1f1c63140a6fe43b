// tests/platform/audio_device_test.cpp
#include "platform/audio_device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// Checks the shared audio device through its open count, its pause and its fallback driver. Every
// successful open is paired with a close, because the device is global and a leftover user would
// keep it open for the next test.
TEST(AudioDevice, OpensHeadlessAtADeviceRateAndClosesWithItsLastUser) {
    ASSERT_TRUE(AudioDeviceOpen());
    EXPECT_TRUE(AudioDeviceRate() == 48000 || AudioDeviceRate() == 44100) << AudioDeviceRate();
    ASSERT_TRUE(AudioDeviceOpen());
    AudioDeviceClose();
    EXPECT_TRUE(AudioDeviceIsOpen());
    AudioDeviceClose();
    EXPECT_FALSE(AudioDeviceIsOpen());
    AudioDeviceClose();  // one close too many changes nothing
    EXPECT_FALSE(AudioDeviceIsOpen());
}

TEST(AudioDevice, AHeldDeviceLeavesThePlayingVoiceToTheCaller) {
    ASSERT_TRUE(AudioDeviceOpen());
    AudioDevicePause(true);
    cSoundVoice voice(AudioDeviceMixer(), nullptr);
    voice.SetSamples({100, 200, 300, 400});
    voice.Play(false);
    int16_t out[4] = {};
    AudioDeviceMixer().Mix(out, 2);
    // The first frame is 100, 200, so 300 here shows that the held device took no frame of its own
    // before this mix.
    EXPECT_EQ(out[2], 300);
    EXPECT_EQ(out[3], 400);
    AudioDevicePause(false);
    AudioDeviceClose();
}

TEST(AudioDevice, WithoutAnOutputTheDummyDriverPlaysAndOneLineSaysSo) {
    static std::vector<std::string> s_Lines;
    s_Lines.clear();
    SetAudioReportSink([](const char* text) { s_Lines.push_back(text); });
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const bool opened = AudioDeviceOpen();
    // Put back before the assertions, as a failing ASSERT_TRUE leaves the test at once.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SetAudioReportSink(nullptr);
    ASSERT_TRUE(opened);
    EXPECT_EQ(s_Lines.size(), 1u);
    AudioDeviceClose();
}
