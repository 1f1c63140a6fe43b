// platform/audio_mixer.cpp
#include "platform/audio_mixer.h"

#include <algorithm>
#include <cmath>

bool IsConvertiblePcm(const cPcmFormat& format) {
    if (format.nChannels < 1 || format.nRate < 1) return false;
    if (format.nBits != 8 && format.nBits != 16 && format.nBits != 24 && format.nBits != 32) return false;
    return format.nBlockAlign == format.nChannels * (format.nBits / 8);
}

namespace {

int16_t SampleAt(const uint8_t* p, int nBits) {
    switch (nBits) {
        case 8:
            return static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);
        case 16:
            return static_cast<int16_t>(p[0] | (p[1] << 8));
        case 24:
            return static_cast<int16_t>(p[1] | (p[2] << 8));
        default:
            return static_cast<int16_t>(p[2] | (p[3] << 8));
    }
}

}  // namespace

uint64_t ConvertedFrameCount(const cPcmFormat& format, size_t nBytes, int nOutRate) {
    if (!IsConvertiblePcm(format) || nOutRate < 1) return 0;
    // Below 2^32 frames at rates below 2^31: the product fits in 64 bits.
    const uint64_t nFrames =
        std::min<uint64_t>(nBytes / static_cast<size_t>(format.nBlockAlign), 0xFFFFFFFFu);
    if (format.nRate == nOutRate) return nFrames;
    const uint64_t inRate = static_cast<uint64_t>(format.nRate);
    return (nFrames * static_cast<uint64_t>(nOutRate) + inRate - 1) / inRate;
}

std::vector<int16_t> ConvertPcmToStereo16(const cPcmFormat& format, const uint8_t* pData, size_t nBytes,
                                          int nOutRate) {
    std::vector<int16_t> out;
    if (!IsConvertiblePcm(format) || nOutRate < 1) return out;
    const uint64_t nOutFrames = ConvertedFrameCount(format, nBytes, nOutRate);
    if (nOutFrames > kMaxConvertedSoundBytes / 4) return out;
    const size_t nFrames = nBytes / static_cast<size_t>(format.nBlockAlign);
    if (nFrames == 0) return out;

    // Stereo at the file's own rate first.
    const int nSampleBytes = format.nBits / 8;
    std::vector<int16_t> src(nFrames * 2);
    for (size_t i = 0; i < nFrames; ++i) {
        const uint8_t* frame = pData + i * static_cast<size_t>(format.nBlockAlign);
        const int16_t left = SampleAt(frame, format.nBits);
        src[2 * i] = left;
        src[2 * i + 1] = format.nChannels == 1 ? left : SampleAt(frame + nSampleBytes, format.nBits);
    }
    if (format.nRate == nOutRate) return src;

    const uint64_t inRate = static_cast<uint64_t>(format.nRate);
    const uint64_t outRate = static_cast<uint64_t>(nOutRate);
    const size_t nOut = static_cast<size_t>(nOutFrames);
    out.resize(nOut * 2);
    for (size_t j = 0; j < nOut; ++j) {
        const uint64_t pos = j * inRate;
        const size_t i = static_cast<size_t>(pos / outRate);
        const int64_t frac = static_cast<int64_t>(pos % outRate);
        const size_t next = i + 1 < nFrames ? i + 1 : i;
        for (int c = 0; c < 2; ++c) {
            const int64_t a = src[2 * i + c];
            const int64_t b = src[2 * next + c];
            out[2 * j + c] = static_cast<int16_t>(a + (b - a) * frac / static_cast<int64_t>(outRate));
        }
    }
    return out;
}

int32_t VolumeToGain(int nVolume) {
    if (nVolume <= -10000) return 0;
    if (nVolume >= 0) return 1 << 16;
    return static_cast<int32_t>(std::lround(std::pow(10.0, nVolume / 2000.0) * 65536.0));
}

// ---- cSoundVoice ----

cSoundVoice::cSoundVoice(cAudioMixer& mixer, std::shared_ptr<cSoundSamples> samples)
    : m_Mixer(mixer), m_pSamples(std::move(samples)) {
    if (!m_pSamples) m_pSamples = std::make_shared<cSoundSamples>();
    std::lock_guard lock(m_Mixer.m_Mutex);
    m_Mixer.m_vVoices.push_back(this);
}

cSoundVoice::~cSoundVoice() {
    std::lock_guard lock(m_Mixer.m_Mutex);
    auto& v = m_Mixer.m_vVoices;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

std::unique_ptr<cSoundVoice> cSoundVoice::Duplicate() const {
    std::shared_ptr<cSoundSamples> samples;
    int volume = 0;
    {
        std::lock_guard lock(m_Mixer.m_Mutex);
        samples = m_pSamples;
        volume = m_nVolume;
    }
    auto copy = std::make_unique<cSoundVoice>(m_Mixer, std::move(samples));
    copy->SetVolume(volume);
    return copy;
}

void cSoundVoice::SetSamples(std::vector<int16_t> vFrames) {
    std::lock_guard lock(m_Mixer.m_Mutex);
    m_pSamples->vFrames = std::move(vFrames);
}

void cSoundVoice::Play(bool bLoop) {
    std::lock_guard lock(m_Mixer.m_Mutex);
    m_bPlaying = true;
    m_bLoop = bLoop;
}

void cSoundVoice::Stop() {
    std::lock_guard lock(m_Mixer.m_Mutex);
    m_bPlaying = false;
}

bool cSoundVoice::IsPlaying() const {
    std::lock_guard lock(m_Mixer.m_Mutex);
    return m_bPlaying;
}

void cSoundVoice::SetPosition(size_t nFrame) {
    std::lock_guard lock(m_Mixer.m_Mutex);
    m_nPosition = std::min(nFrame, m_pSamples->FrameCount());
}

size_t cSoundVoice::Position() const {
    std::lock_guard lock(m_Mixer.m_Mutex);
    return m_nPosition;
}

void cSoundVoice::SetVolume(int nVolume) {
    nVolume = std::clamp(nVolume, -10000, 0);
    const int32_t gain = VolumeToGain(nVolume);
    std::lock_guard lock(m_Mixer.m_Mutex);
    m_nVolume = nVolume;
    m_nGain = gain;
}

int cSoundVoice::Volume() const {
    std::lock_guard lock(m_Mixer.m_Mutex);
    return m_nVolume;
}

void cSoundVoice::MixLocked(int32_t* pMix, int nFrames) {
    const std::vector<int16_t>& frames = m_pSamples->vFrames;
    const size_t nTotal = frames.size() / 2;
    size_t done = 0;
    const size_t nWant = static_cast<size_t>(nFrames);
    while (done < nWant) {
        if (m_nPosition >= nTotal) {
            if (!m_bLoop || nTotal == 0) {
                // A sound that ran out stops and rewinds, as a buffer played once does.
                m_bPlaying = false;
                m_nPosition = 0;
                return;
            }
            m_nPosition = 0;
        }
        const size_t n = std::min(nWant - done, nTotal - m_nPosition);
        const int16_t* s = frames.data() + 2 * m_nPosition;
        int32_t* d = pMix + 2 * done;
        if (m_nGain == (1 << 16)) {
            for (size_t k = 0; k < 2 * n; ++k) d[k] += s[k];
        } else if (m_nGain != 0) {
            const int32_t g = m_nGain;
            for (size_t k = 0; k < 2 * n; ++k) d[k] += (s[k] * g) >> 16;
        }
        m_nPosition += n;
        done += n;
    }
    if (m_nPosition >= nTotal && !m_bLoop) {
        m_bPlaying = false;
        m_nPosition = 0;
    }
}

// ---- cAudioMixer ----

cAudioMixer::cAudioMixer(int nRate) : m_nRate(nRate) {}

int cAudioMixer::Rate() const {
    std::lock_guard lock(m_Mutex);
    return m_nRate;
}

void cAudioMixer::SetRate(int nRate) {
    std::lock_guard lock(m_Mutex);
    m_nRate = nRate;
}

void cAudioMixer::AddSource(cAudioVoiceSource* pSource) {
    std::lock_guard lock(m_Mutex);
    if (std::find(m_vSources.begin(), m_vSources.end(), pSource) == m_vSources.end())
        m_vSources.push_back(pSource);
}

void cAudioMixer::RemoveSource(cAudioVoiceSource* pSource) {
    std::lock_guard lock(m_Mutex);
    m_vSources.erase(std::remove(m_vSources.begin(), m_vSources.end(), pSource), m_vSources.end());
}

void cAudioMixer::Mix(int16_t* pOut, int nFrames) {
    if (nFrames <= 0) return;
    std::lock_guard lock(m_Mutex);
    const size_t nSamples = static_cast<size_t>(nFrames) * 2;
    if (m_vAccum.size() < nSamples) m_vAccum.resize(nSamples);
    int32_t* acc = m_vAccum.data();
    std::fill(acc, acc + nSamples, 0);
    for (cSoundVoice* voice : m_vVoices)
        if (voice->m_bPlaying) voice->MixLocked(acc, nFrames);
    for (cAudioVoiceSource* source : m_vSources) source->RenderAdd(acc, nFrames, m_nRate);
    for (size_t k = 0; k < nSamples; ++k) pOut[k] = static_cast<int16_t>(std::clamp(acc[k], -32768, 32767));
}
