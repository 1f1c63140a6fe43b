// tests/support/pcm_reference.h
// What a sound buffer plays, worked out whole as audio_mixer.h describes it, for the
// tests to hold the mixer to: the samples as 16-bit stereo, another rate resampled frame
// by frame in plain 64-bit arithmetic (the mixer steps through its positions instead),
// and the voice's gain.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio_mixer.h"

// The most bytes ConvertPcmToStereo16 makes: the largest sound buffer's (over 23
// minutes of 16-bit stereo at 48 kHz). A tiny rate would otherwise make a few bytes of a
// test into gigabytes.
constexpr uint64_t kMaxConvertedSoundBytes = 0x0FFFFFFF;

// The stereo frames ConvertPcmToStereo16 would make of nBytes (0 for an unconvertible
// layout): ceil(frames x nOutRate / rate).
inline uint64_t ConvertedFrameCount(const cPcmFormat& format, size_t nBytes, int nOutRate) {
    if (!IsConvertiblePcm(format) || nOutRate < 1) return 0;
    const uint64_t nFrames =
        std::min<uint64_t>(nBytes / static_cast<size_t>(format.nBlockAlign), 0xFFFFFFFFu);
    const auto rate = static_cast<uint64_t>(format.nRate), outRate = static_cast<uint64_t>(nOutRate);
    return (nFrames * outRate + rate - 1) / rate;
}

// Stereo frames at rate made outRate: frame j at source position j x rate / outRate,
// s[i] + (s[i+1] - s[i]) x frac / outRate truncated toward zero, the last frame standing
// for the one past it.
inline std::vector<int16_t> ResampledStereo16(const std::vector<int16_t>& src, int64_t rate,
                                              int64_t outRate) {
    const auto frames = static_cast<int64_t>(src.size() / 2);
    const int64_t outFrames = (frames * outRate + rate - 1) / rate;
    std::vector<int16_t> out;
    out.reserve(static_cast<size_t>(2 * outFrames));
    for (int64_t j = 0; j < outFrames; ++j) {
        const int64_t i = j * rate / outRate, frac = j * rate % outRate;
        const int64_t next = std::min(i + 1, frames - 1);
        for (int c = 0; c < 2; ++c) {
            const int64_t a = src[static_cast<size_t>(2 * i + c)], b = src[static_cast<size_t>(2 * next + c)];
            out.push_back(static_cast<int16_t>(a + (b - a) * frac / outRate));
        }
    }
    return out;
}

// Samples at a voice's volume: (v x gain) >> 16, the gain VolumeToGain's.
inline std::vector<int16_t> AtVolume(std::vector<int16_t> samples, int nVolume) {
    const int64_t gain = VolumeToGain(nVolume);
    for (int16_t& v : samples) v = static_cast<int16_t>((v * gain) >> 16);
    return samples;
}

// The whole of what a sound buffer of these samples plays at nOutRate and nVolume.
// Empty for an unconvertible format and for a result of more than
// kMaxConvertedSoundBytes.
inline std::vector<int16_t> ConvertPcmToStereo16(const cPcmFormat& format, const uint8_t* pData,
                                                 size_t nBytes, int nOutRate, int nVolume = 0) {
    if (!IsConvertiblePcm(format) || nOutRate < 1) return {};
    if (ConvertedFrameCount(format, nBytes, nOutRate) > kMaxConvertedSoundBytes / 4) return {};
    const std::vector<int16_t> src = PcmToStereo16(format, pData, nBytes);
    return AtVolume(format.nRate == nOutRate ? src : ResampledStereo16(src, format.nRate, nOutRate), nVolume);
}
