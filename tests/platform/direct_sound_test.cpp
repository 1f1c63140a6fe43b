// tests/platform/direct_sound_test.cpp
#include "platform/direct_sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/audio_device.h"
#include "support/byte_writer.h"
#include "support/pcm_reference.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace direct_sound_test {

namespace {

// The samples of 8- or 16-bit PCM as interleaved 16-bit stereo, from the wave layout.
std::vector<int16_t> Stereo16(const std::vector<uint8_t>& bytes, int channels, int bits) {
    std::vector<int16_t> out;
    const size_t frameBytes = static_cast<size_t>(channels * bits / 8);
    for (size_t at = 0; at + frameBytes <= bytes.size(); at += frameBytes) {
        int16_t side[2];
        for (int c = 0; c < 2; ++c) {
            const size_t p = at + static_cast<size_t>(std::min(c, channels - 1) * bits / 8);
            side[c] = bits == 8 ? static_cast<int16_t>((bytes[p] - 128) * 256)
                                : static_cast<int16_t>(bytes[p] | (bytes[p + 1] << 8));
        }
        out.push_back(side[0]);
        out.push_back(side[1]);
    }
    return out;
}

// Samples that use the whole range, the largest steps (full scale down and up) first.
std::vector<uint8_t> Noise(size_t n) {
    std::vector<uint8_t> v = {0x00, 0x80, 0xFF, 0x7F, 0x00, 0x80, 0xFF, 0x7F};
    uint32_t s = 7;
    while (v.size() < n) {
        s = s * 214013u + 2531011u;
        v.push_back(static_cast<uint8_t>(s >> 16));
    }
    v.resize(n);
    return v;
}

// The device open and its callback held, so the test mixes by hand.
class SoundBuffer : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(DirectSoundCreate(nullptr, &m_pDS, nullptr), DS_OK);
        AudioDevicePause(true);
    }
    void TearDown() override {
        if (m_pDS) m_pDS->Release();
        AudioDevicePause(false);
    }

    IDirectSoundBuffer* Filled(const WAVEFORMATEX& format, const std::vector<uint8_t>& bytes) {
        WAVEFORMATEX f = format;
        DSBUFFERDESC desc;
        desc.dwBufferBytes = static_cast<DWORD>(bytes.size());
        desc.lpwfxFormat = &f;
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(m_pDS->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        if (!buffer) return nullptr;
        void* p = nullptr;
        DWORD n = 0;
        EXPECT_EQ(buffer->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
        std::memcpy(p, bytes.data(), n);
        EXPECT_EQ(buffer->Unlock(p, n, nullptr, 0), DS_OK);
        return buffer;
    }

    IDirectSound* m_pDS = nullptr;
};

// nFrames of the mix, asked for in blocks of an odd size so that runs end anywhere.
std::vector<int16_t> Mixed(size_t nFrames) {
    std::vector<int16_t> out(2 * nFrames);
    for (size_t at = 0; at < nFrames; at += 997)
        AudioDeviceMixer().Mix(out.data() + 2 * at, static_cast<int>(std::min<size_t>(997, nFrames - at)));
    return out;
}

std::vector<int16_t> Joined(std::vector<int16_t> a, const std::vector<int16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// A buffer keeps its samples at its own rate and the mix resamples them as it plays:
// what comes out is what the conversion at the device's rate makes at the buffer's
// volume, played once, looped across the end and from a position set mid-sound.
TEST_F(SoundBuffer, AnotherRateIsResampledAsItPlaysFromSamplesKeptAtItsOwnRate) {
    const struct {
        WORD channels, bits;
        DWORD rate;
        size_t frames;
        LONG volume;
    } kCases[] = {{1, 8, 100, 7, 0},         {1, 8, 11025, 50, 0},    {2, 16, 11025, 50, 0},
                  {1, 16, 22050, 60, 0},     {2, 8, 22050, 45, 0},    {2, 16, 44100, 40, 0},
                  {2, 8, 96000, 90, 0},      {2, 16, 200000, 500, 0}, {1, 16, 22050, 60, -150},
                  {1, 8, 22050, 45, -1300},  {2, 16, 11025, 50, -30}, {2, 8, 44100, 40, -6000},
                  {2, 16, 96000, 90, -10000}};
    const int outRate = AudioDeviceRate();
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << c.channels << " x " << c.bits << " bits at " << c.rate << ", volume " << c.volume);
        const WORD align = static_cast<WORD>(c.channels * c.bits / 8);
        const WAVEFORMATEX format{WAVE_FORMAT_PCM, c.channels, c.rate, c.rate * align, align, c.bits, 0};
        const std::vector<uint8_t> bytes = Noise(c.frames * align);
        IDirectSoundBuffer* buffer = Filled(format, bytes);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->Voice()->SampleFrames(), c.frames);
        ASSERT_EQ(buffer->SetVolume(c.volume), DS_OK);

        const std::vector<int16_t> expected =
            AtVolume(ResampledStereo16(Stereo16(bytes, c.channels, c.bits), c.rate, outRate), c.volume);
        const size_t length = expected.size() / 2;
        const std::vector<int16_t> silence(2 * 5, 0);
        ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
        EXPECT_EQ(Mixed(length + 5), Joined(expected, silence));
        EXPECT_FALSE(buffer->Voice()->IsPlaying());

        ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        const std::vector<int16_t> start(expected.begin(), expected.begin() + 2 * 5);
        EXPECT_EQ(Mixed(2 * length + 5), Joined(Joined(expected, expected), start));
        buffer->Stop();

        // Frame n of the buffer's own is frame n x outRate / rate of the mix.
        const size_t from = c.frames / 2;
        ASSERT_EQ(buffer->SetCurrentPosition(static_cast<DWORD>(from * align)), DS_OK);
        const size_t at = from * static_cast<size_t>(outRate) / c.rate;
        EXPECT_EQ(buffer->Voice()->Position(), at);
        ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
        EXPECT_EQ(
            Mixed(length - at + 5),
            Joined(std::vector<int16_t>(expected.begin() + static_cast<ptrdiff_t>(2 * at), expected.end()),
                   silence));
        buffer->Release();
    }
}

}  // namespace direct_sound_test
