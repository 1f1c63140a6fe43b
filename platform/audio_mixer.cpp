// platform/audio_mixer.cpp
#include "platform/audio_mixer.h"

#include <algorithm>
#include <cmath>

// Turns PCM into 16-bit stereo and sums playing voices and registered sources into one clamped
// output block. Mix holds the mixer's mutex for the whole block, clears a 32-bit accumulator, lets
// each playing voice add itself through MixLocked and each source through RenderAdd, then clips
// the sum. Voices join the mixer's list in their constructor and leave it in their destructor, so
// the mixer must outlive them. Positions count output frames, and the resampler derives the source
// frame from them afresh in each call, keeping no state between blocks.
bool IsConvertiblePcm(const cPcmFormat& format) {
    if (format.nChannels < 1 || format.nRate < 1) return false;
    if (format.nBits != 8 && format.nBits != 16 && format.nBits != 24 && format.nBits != 32) return false;
    return format.nBlockAlign == format.nChannels * (format.nBits / 8);
}

namespace {

// Samples are little-endian, so the wider formats skip their low bytes and read the top two. The
// cast restores the sign: bytes 0x00 0x80 give -32768. In 8 bits, 0 becomes -32768 and 255 becomes
// 32512.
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

std::vector<int16_t> PcmToStereo16(const cPcmFormat& format, const uint8_t* pData, size_t nBytes) {
    std::vector<int16_t> out;
    if (!IsConvertiblePcm(format)) return out;
    const size_t nFrames = nBytes / static_cast<size_t>(format.nBlockAlign);
    const int nSampleBytes = format.nBits / 8;
    out.resize(nFrames * 2);
    for (size_t i = 0; i < nFrames; ++i) {
        const uint8_t* frame = pData + i * static_cast<size_t>(format.nBlockAlign);
        const int16_t left = SampleAt(frame, format.nBits);
        out[2 * i] = left;
        // Stepping by the block alignment is what passes over channels beyond the second.
        out[2 * i + 1] = format.nChannels == 1 ? left : SampleAt(frame + nSampleBytes, format.nBits);
    }
    return out;
}

// Rounding up keeps the last partial step: 3 frames at 22050 Hz make 144000 / 22050 = 6.53, so 7
// frames at 48000 Hz. The last of them, frame 6, lies at source position 2.76, still inside the 3
// frames.
uint64_t ResampledFrameCount(uint64_t nFrames, int nRate, int nOutRate) {
    if (nRate <= 0 || nRate == nOutRate) return nFrames;
    const uint64_t inRate = static_cast<uint64_t>(nRate);
    return (nFrames * static_cast<uint64_t>(nOutRate) + inRate - 1) / inRate;
}

namespace {

// a + (b - a) x frac / nOutRate truncated toward zero. |b - a| x frac stays below
// 65536 x nOutRate, so at the device's rates the quotient is taken in 32 bits: the
// audio callback divides twice a frame, and a 64-bit division costs more.
template <typename tWide>
int32_t Interpolate(int32_t a, int32_t b, uint32_t frac, uint32_t nOutRate) {
    // The magnitude is divided and the sign put back afterwards, so the arithmetic can be unsigned
    // and rising and falling slopes round alike.
    const int32_t d = b - a;
    const auto step = static_cast<int32_t>(static_cast<tWide>(d < 0 ? -d : d) * frac / nOutRate);
    return d < 0 ? a - step : a + step;
}

// Output frames [from, from + n) of nFrames stereo frames at nRate resampled to
// nOutRate, each handed to emit(k, left, right) with k from 0. Where frame j lies in the
// samples (frame i and the fraction frac / nOutRate past it) is worked out once and then
// stepped frame by frame; from + n must not pass ResampledFrameCount, so i stays below
// nFrames.
template <typename tWide, typename tEmit>
void ResampleRun(const int16_t* pFrames, size_t nFrames, uint32_t nRate, uint32_t nOutRate, uint64_t from,
                 size_t n, tEmit emit) {
    // Taken in 64 bits from the absolute position, so blocks join without drift. From 44100 to
    // 48000 Hz, output frame 10 is 441000 / 48000: source frame 9, remainder 9000.
    const uint64_t pos = from * nRate;
    size_t i = static_cast<size_t>(pos / nOutRate);
    uint32_t frac = static_cast<uint32_t>(pos % nOutRate);
    const size_t wholeStep = nRate / nOutRate;
    const uint32_t fracStep = nRate % nOutRate;
    for (size_t k = 0; k < n; ++k) {
        const int16_t* a = pFrames + 2 * i;
        const int16_t* b = i + 1 < nFrames ? a + 2 : a;
        emit(k, Interpolate<tWide>(a[0], b[0], frac, nOutRate),
             Interpolate<tWide>(a[1], b[1], frac, nOutRate));
        i += wholeStep;
        frac += fracStep;
        // Both terms are below nOutRate, so one subtraction is enough. In the example above, 9000
        // + 44100 = 53100 leaves 5100 and moves on to source frame 10.
        if (frac >= nOutRate) {
            frac -= nOutRate;
            ++i;
        }
    }
}

template <typename tEmit>
void Resample(const int16_t* pFrames, size_t nFrames, int nRate, int nOutRate, uint64_t from, size_t n,
              tEmit emit) {
    const auto in = static_cast<uint32_t>(nRate), out = static_cast<uint32_t>(nOutRate);
    // At 65536 the largest product, 65535 x 65535 = 4294836225, still fits in 32 unsigned bits;
    // higher output rates need the wide version.
    if (out <= 65536)
        ResampleRun<uint32_t>(pFrames, nFrames, in, out, from, n, emit);
    else
        ResampleRun<uint64_t>(pFrames, nFrames, in, out, from, n, emit);
}

}  // namespace

// The two ends are exact and skip the power function. In between, -2000 gives 0.1 x 65536, rounded
// to 6554.
int32_t VolumeToGain(int nVolume) {
    if (nVolume <= -10000) return 0;
    if (nVolume >= 0) return 1 << 16;
    return static_cast<int32_t>(std::lround(std::pow(10.0, nVolume / 2000.0) * 65536.0));
}

// ---- cSoundVoice ----

cSoundVoice::cSoundVoice(cAudioMixer& mixer, std::shared_ptr<cSoundSamples> samples)
    : m_Mixer(mixer), m_pSamples(std::move(samples)) {
    // A null pointer becomes an empty sound, so the other methods can use m_pSamples unchecked.
    if (!m_pSamples) m_pSamples = std::make_shared<cSoundSamples>();
    std::lock_guard lock(m_Mixer.m_Mutex);
    m_Mixer.m_vVoices.push_back(this);
}

// Waiting for the lock lets a running Mix finish; after that the mixer holds no pointer to this
// voice.
cSoundVoice::~cSoundVoice() {
    std::lock_guard lock(m_Mixer.m_Mutex);
    auto& v = m_Mixer.m_vVoices;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

std::unique_ptr<cSoundVoice> cSoundVoice::Duplicate() const {
    std::shared_ptr<cSoundSamples> samples;
    int volume = 0;
    {
        // The lock must be released before the copy is made: the constructor and SetVolume take
        // the same mutex, which is not recursive.
        std::lock_guard lock(m_Mixer.m_Mutex);
        samples = m_pSamples;
        volume = m_nVolume;
    }
    auto copy = std::make_unique<cSoundVoice>(m_Mixer, std::move(samples));
    copy->SetVolume(volume);
    return copy;
}

// Changes the shared object rather than the pointer, which is how the duplicates get the new
// sound. Positions stay as they are; one now past the end is handled by the next MixLocked as a
// sound that ran out.
void cSoundVoice::SetSamples(std::vector<int16_t> vFrames, int nRate) {
    std::lock_guard lock(m_Mixer.m_Mutex);
    m_pSamples->vFrames = std::move(vFrames);
    m_pSamples->nRate = nRate;
}

size_t cSoundVoice::SampleFrames() const {
    std::lock_guard lock(m_Mixer.m_Mutex);
    return m_pSamples->FrameCount();
}

// Leaves the position alone, so a stopped voice resumes where it was; call SetPosition(0) to start
// over.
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
    const uint64_t nEnd = ResampledFrameCount(m_pSamples->FrameCount(), m_pSamples->nRate, m_Mixer.m_nRate);
    m_nPosition = static_cast<size_t>(std::min<uint64_t>(nFrame, nEnd));
}

size_t cSoundVoice::Position() const {
    std::lock_guard lock(m_Mixer.m_Mutex);
    return m_nPosition;
}

void cSoundVoice::SetVolume(int nVolume) {
    nVolume = std::clamp(nVolume, -10000, 0);
    // Worked out before locking, so the audio callback never waits for the power function.
    const int32_t gain = VolumeToGain(nVolume);
    std::lock_guard lock(m_Mixer.m_Mutex);
    m_nVolume = nVolume;
    m_nGain = gain;
}

int cSoundVoice::Volume() const {
    std::lock_guard lock(m_Mixer.m_Mutex);
    return m_nVolume;
}

// The caller holds the mixer's mutex. Each pass adds frames up to the end of the sound or of the
// block, so a short loop may wrap several times: 300 frames looped from 0 into a block of 1024 go
// in as 300, 300, 300 and 124.
void cSoundVoice::MixLocked(int32_t* pMix, int nFrames, int nOutRate) {
    const std::vector<int16_t>& frames = m_pSamples->vFrames;
    const size_t nSource = frames.size() / 2;
    const int nRate = m_pSamples->nRate > 0 ? m_pSamples->nRate : nOutRate;
    const auto nTotal = static_cast<size_t>(ResampledFrameCount(nSource, nRate, nOutRate));
    size_t done = 0;
    const size_t nWant = static_cast<size_t>(nFrames);
    while (done < nWant) {
        if (m_nPosition >= nTotal) {
            // The test for an empty sound also covers loops, which would otherwise add 0 frames a
            // pass and never finish.
            if (!m_bLoop || nTotal == 0) {
                // A sound that ran out stops and rewinds, as a buffer played once does.
                m_bPlaying = false;
                m_nPosition = 0;
                return;
            }
            m_nPosition = 0;
        }
        const size_t n = std::min(nWant - done, nTotal - m_nPosition);
        int32_t* d = pMix + 2 * done;
        // A gain of 0 skips only the adding; the position still advances, so a silent voice keeps
        // its time.
        const int32_t g = m_nGain;
        if (nRate != nOutRate) {
            // (v x 65536) >> 16 is v: full volume needs no case of its own here.
            if (g != 0)
                Resample(frames.data(), nSource, nRate, nOutRate, m_nPosition, n,
                         [d, g](size_t k, int32_t left, int32_t right) {
                             // The product just fits in 32 bits: -32768 x 65536 is exactly the
                             // lowest int32_t.
                             d[2 * k] += (left * g) >> 16;
                             d[2 * k + 1] += (right * g) >> 16;
                         });
        } else {
            const int16_t* s = frames.data() + 2 * m_nPosition;
            if (g == (1 << 16)) {
                for (size_t k = 0; k < 2 * n; ++k) d[k] += s[k];
            } else if (g != 0) {
                for (size_t k = 0; k < 2 * n; ++k) d[k] += (s[k] * g) >> 16;
            }
        }
        m_nPosition += n;
        done += n;
    }
    // A sound that ends exactly with the block stops now, so IsPlaying is already false before the
    // next mix.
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
    // A source listed twice would be rendered twice in each block.
    if (std::find(m_vSources.begin(), m_vSources.end(), pSource) == m_vSources.end())
        m_vSources.push_back(pSource);
}

// Must not be called from RenderAdd, which runs with this mutex already held.
void cAudioMixer::RemoveSource(cAudioVoiceSource* pSource) {
    std::lock_guard lock(m_Mutex);
    m_vSources.erase(std::remove(m_vSources.begin(), m_vSources.end(), pSource), m_vSources.end());
}

size_t cAudioMixer::VoiceCount() const {
    std::lock_guard lock(m_Mutex);
    return m_vVoices.size();
}

void cAudioMixer::Mix(int16_t* pOut, int nFrames) {
    if (nFrames <= 0) return;
    std::lock_guard lock(m_Mutex);
    const size_t nSamples = static_cast<size_t>(nFrames) * 2;
    // The accumulator only grows, so once it has held the largest block the callback allocates
    // nothing here.
    if (m_vAccum.size() < nSamples) m_vAccum.resize(nSamples);
    int32_t* acc = m_vAccum.data();
    std::fill(acc, acc + nSamples, 0);
    for (cSoundVoice* voice : m_vVoices)
        if (voice->m_bPlaying) voice->MixLocked(acc, nFrames, m_nRate);
    for (cAudioVoiceSource* source : m_vSources) source->RenderAdd(acc, nFrames, m_nRate);
    // Clipping the finished sum lets loud voices offset each other first: 30000 + 10000 - 15000
    // stays 25000, while 40000 becomes 32767.
    for (size_t k = 0; k < nSamples; ++k) pOut[k] = static_cast<int16_t>(std::clamp(acc[k], -32768, 32767));
}
