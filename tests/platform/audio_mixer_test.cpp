// tests/platform/audio_mixer_test.cpp
#include "platform/audio_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/byte_writer.h"
#include "support/pcm_reference.h"

namespace {

// Checks PCM conversion and mixing against values worked out by hand. Samples go from
// PcmToStereo16 or a literal list into a cSoundVoice, which plays into its cAudioMixer; a mix adds
// up the playing voices, lets the added sources add theirs and clips the sum to 16 bits. The tests
// use no device and ask for the frames themselves. MixFrames fills its buffer with 0x5555 first,
// so a mixer that left silence unwritten would fail where zeros are expected.
std::vector<int16_t> MixFrames(cAudioMixer& mixer, int nFrames) {
    std::vector<int16_t> out(static_cast<size_t>(nFrames) * 2, 0x5555);
    mixer.Mix(out.data(), nFrames);
    return out;
}

// Frame i holds i * step on the left and -i * step - 1 on the right, so swapped or merged sides
// show up. Ramp(4, 1000) ends in 3000, -3001.
std::vector<int16_t> Ramp(int nFrames, int step) {
    std::vector<int16_t> v;
    for (int i = 0; i < nFrames; ++i) {
        v.push_back(static_cast<int16_t>(i * step));
        v.push_back(static_cast<int16_t>(-i * step - 1));
    }
    return v;
}

}  // namespace

// ---- conversion ----

struct ConvertCase {
    const char* name;
    // Filled in the order channels, frames a second, bits a sample, bytes a frame.
    cPcmFormat format;
    std::vector<uint8_t> bytes;
    std::vector<int16_t> expected;  // interleaved stereo
};

TEST(PcmConversion, EachSampleWidthAndChannelCountBecomesSixteenBitStereo) {
    // Eight-bit samples are centred on 128, so 0xFF becomes (255 - 128) * 256 = 32512. Wider ones
    // are little-endian: FF 34 12 is 0x1234FF, and dropping its low byte leaves 0x1234.
    const ConvertCase cases[] = {
        {"8-bit mono is unsigned, to both sides",
         {1, 100, 8, 1},
         {0x80, 0xFF, 0x00},
         {0, 0, 32512, 32512, -32768, -32768}},
        {"16-bit stereo as is",
         {2, 100, 16, 4},
         ByteWriter().I16(1234).I16(-5).I16(-32768).I16(32767).Data(),
         {1234, -5, -32768, 32767}},
        {"24-bit keeps the upper 16 bits",
         {1, 100, 24, 3},
         {0xFF, 0x34, 0x12, 0x00, 0x00, 0x80},
         {0x1234, 0x1234, -32768, -32768}},
        {"32-bit keeps the upper 16 bits",
         {2, 100, 32, 8},
         ByteWriter().I32(0x7FFF0000).I32(-65536).Data(),
         {32767, -1}},
        {"channels past two are dropped",
         {4, 100, 16, 8},
         ByteWriter().I16(1).I16(2).I16(3).I16(4).Data(),
         {1, 2}},
        {"a trailing part frame is ignored",
         {2, 100, 16, 4},
         ByteWriter().I16(7).I16(8).I16(9).Data(),
         {7, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PcmToStereo16(c.format, c.bytes.data(), c.bytes.size()), c.expected);
    }
}

TEST(PcmConversion, BadLayoutsGiveNothing) {
    const uint8_t bytes[16] = {};
    const cPcmFormat bad[] = {
        {0, 100, 16, 0},  // no channels
        {2, 100, 16, 2},  // block alignment of one channel
        {1, 100, 12, 2},  // 12 bits
        {1, 0, 16, 2},    // no rate
    };
    for (const auto& f : bad) {
        // The converter is checked beside the predicate, since it must refuse a bad layout even
        // when its caller did not ask first.
        EXPECT_FALSE(IsConvertiblePcm(f));
        EXPECT_TRUE(PcmToStereo16(f, bytes, sizeof bytes).empty());
    }
}

// The mixer plays another rate as the reference conversion makes it, both worked out by
// hand here.
TEST(PcmConversion, OtherRatesAreInterpolatedLinearly) {
    // Output frame j lies at j * source rate / output rate. At 1.378125 the value is 25600 -
    // 0.378125 * 51200 = 6240, and at 1.8375 it is 25600 - 0.8375 * 51200 = -17280.
    const struct {
        const char* name;
        cPcmFormat format;
        std::vector<uint8_t> bytes;
        int outRate;
        std::vector<int16_t> expected;
    } cases[] = {
        // Doubling: every second output frame lies half way; the last one repeats its frame.
        {"50 to 100 frames a second",
         {1, 50, 16, 2},
         ByteWriter().I16(0).I16(1000).I16(-1000).Data(),
         100,
         {0, 0, 500, 500, 1000, 1000, 0, 0, -1000, -1000, -1000, -1000}},
        // 0, 25600 and -25600 make ceil(3 x 48000 / 22050) = 7 frames, frame j at
        // j x 0.459375: 0.459375, 0.91875, 1.378125, 1.8375, then past the last frame.
        {"22,050 to 48,000",
         {1, 22050, 8, 1},
         {128, 228, 28},
         48000,
         {0, 0, 11760, 11760, 23520, 23520, 6240, 6240, -17280, -17280, -25600, -25600, -25600, -25600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConvertPcmToStereo16(c.format, c.bytes.data(), c.bytes.size(), c.outRate), c.expected);
        cAudioMixer mixer(c.outRate);
        cSoundVoice voice(mixer, nullptr);
        // The voice gets the samples at their own rate, so here the mixer does the rate change
        // while it plays.
        voice.SetSamples(PcmToStereo16(c.format, c.bytes.data(), c.bytes.size()), c.format.nRate);
        voice.Play(false);
        EXPECT_EQ(MixFrames(mixer, static_cast<int>(c.expected.size() / 2)), c.expected);
        EXPECT_FALSE(voice.IsPlaying());
    }
}

// ---- mixing ----

TEST(Mixer, FullVolumeSoundComesOutSampleForSampleThenStops) {
    cAudioMixer mixer(100);
    auto samples = std::make_shared<cSoundSamples>();
    samples->vFrames = Ramp(5, 3000);
    cSoundVoice voice(mixer, samples);
    voice.Play(false);
    // Three frames more than the sound has, so the rest must be written as zeros; a voice that
    // runs out stops and goes back to position 0.
    const auto out = MixFrames(mixer, 8);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[i], samples->vFrames[i]) << i;
    for (int i = 10; i < 16; ++i) EXPECT_EQ(out[i], 0) << i;
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_EQ(voice.Position(), 0u);
}

TEST(Mixer, VolumeScalesByTenToTheVolumeOverTwoThousand) {
    struct VolumeCase {
        int volume;
        double gain;
    };
    // A volume of -600 gives 10^-0.3, about 0.501, so 20000 comes out near 10024. A volume above 0
    // is held at 0, which is full volume, and one below -10000 at -10000.
    const VolumeCase cases[] = {
        {-600, std::pow(10.0, -0.3)}, {-2000, 0.1}, {-10000, 0.0}, {-20000, 0.0}, {500, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        cAudioMixer mixer(100);
        auto samples = std::make_shared<cSoundSamples>();
        samples->vFrames = {20000, -20000, 1000, 32767};
        cSoundVoice voice(mixer, samples);
        voice.SetVolume(c.volume);
        EXPECT_EQ(voice.Volume(), std::clamp(c.volume, -10000, 0));
        voice.Play(false);
        const auto out = MixFrames(mixer, 2);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], samples->vFrames[i] * c.gain, 1.0) << i;
    }
}

TEST(Mixer, VoicesAddAndClipToSixteenBits) {
    cAudioMixer mixer(100);
    auto a = std::make_shared<cSoundSamples>();
    a->vFrames = {30000, -30000, 100, -100};
    auto b = std::make_shared<cSoundSamples>();
    b->vFrames = {10000, -10000, 200, -200};
    cSoundVoice va(mixer, a), vb(mixer, b);
    va.Play(false);
    vb.Play(false);
    // 30000 + 10000 = 40000 is past the range and is held at 32767, not wrapped.
    EXPECT_EQ(MixFrames(mixer, 2), (std::vector<int16_t>{32767, -32768, 300, -300}));
}

TEST(Mixer, DuplicatesShareSamplesButKeepTheirOwnPositionAndVolume) {
    cAudioMixer mixer(100);
    cSoundVoice first(mixer, nullptr);
    first.SetVolume(-2000);
    auto copy = first.Duplicate();
    first.SetSamples(Ramp(4, 1000));   // reaches the duplicate too
    EXPECT_EQ(copy->Volume(), -2000);  // a duplicate starts with the original's volume
    copy->SetVolume(0);
    EXPECT_EQ(first.Volume(), -2000);
    copy->SetPosition(2);
    copy->Play(false);
    const auto out = MixFrames(mixer, 2);
    EXPECT_EQ(out, (std::vector<int16_t>{2000, -2001, 3000, -3001}));
    EXPECT_FALSE(first.IsPlaying());
}

TEST(Mixer, LoopingVoiceWrapsAndPositionPastTheEndIsTheEnd) {
    cAudioMixer mixer(100);
    cSoundVoice voice(mixer, nullptr);
    voice.SetSamples({1, 1, 2, 2, 3, 3});
    voice.Play(true);
    EXPECT_EQ(MixFrames(mixer, 5), (std::vector<int16_t>{1, 1, 2, 2, 3, 3, 1, 1, 2, 2}));
    EXPECT_TRUE(voice.IsPlaying());
    voice.SetPosition(99);
    // Three frames are held, so position 3 is the end, one past the last frame.
    EXPECT_EQ(voice.Position(), 3u);
}

TEST(Mixer, SourcesRenderAfterTheVoicesAndStopWhenRemoved) {
    struct Constant : cAudioVoiceSource {
        int calls = 0, rate = 0;
        void RenderAdd(int32_t* pMix, int nFrames, int nRate) override {
            ++calls;
            rate = nRate;
            // The mix is interleaved stereo in 32 bits, two values a frame, which leaves room for
            // a sum past 16 bits until the final clip.
            for (int i = 0; i < nFrames * 2; ++i) pMix[i] += 30000;
        }
    } source;
    cAudioMixer mixer(44100);
    cSoundVoice voice(mixer, nullptr);
    voice.SetSamples({5000, -5000});
    voice.Play(false);
    mixer.AddSource(&source);
    mixer.AddSource(&source);  // once only
    // 5000 + 30000 clips to 32767 and -5000 + 30000 gives 25000. The voice has one frame, so the
    // second holds the source alone.
    EXPECT_EQ(MixFrames(mixer, 2), (std::vector<int16_t>{32767, 25000, 30000, 30000}));
    EXPECT_EQ(source.calls, 1);
    EXPECT_EQ(source.rate, 44100);
    mixer.RemoveSource(&source);
    EXPECT_EQ(MixFrames(mixer, 1), (std::vector<int16_t>{0, 0}));
}
