// platform/audio_mixer.h
// The program's own software mixer: 16-bit stereo at the output device's rate. It
// plays two kinds of voices: sound buffers (16-bit stereo samples at the sound's own
// rate, resampled as they are mixed, shared by duplicates, each with its own play
// position, playing flag and volume) and voice sources that other code registers (music
// players), which render into the mix themselves. One mutex guards all of it: the audio
// callback, the window thread and the game thread meet there. Mix() is what the audio
// callback calls; tests call it directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// A voice that renders itself into the mix (music). RenderAdd runs under the mixer's
// lock, on the audio callback's thread or a test's: it adds nFrames stereo frames
// (interleaved left, right, on the 16-bit scale) at nRate frames a second into pMix,
// which holds the sum of everything mixed so far; clamping comes after every voice.
// A source that has nothing to play adds nothing.
class cAudioVoiceSource {
public:
    virtual ~cAudioVoiceSource() = default;
    virtual void RenderAdd(int32_t* pMix, int nFrames, int nRate) = 0;
};

// The PCM layout of a wave file's samples.
struct cPcmFormat {
    int nChannels = 0;
    int nRate = 0;
    int nBits = 0;
    int nBlockAlign = 0;
};

// True when the layout can be converted: 1 or more channels, a rate above 0, 8, 16, 24
// or 32 bits, and a block alignment of channels x bits / 8.
bool IsConvertiblePcm(const cPcmFormat& format);

// Interleaved 16-bit stereo of PCM samples at their own rate, four bytes a frame
// whatever the layout:
// - 8 bits are unsigned (128 is silence): (b - 128) x 256; 16 bits are taken as they
//   are; 24 and 32 bits keep their upper 16 bits (the lower bits are dropped);
// - one channel goes to both sides; of more than two, the first two are left and right
//   and the rest are dropped.
// Trailing bytes short of a whole frame are ignored. Empty for an unconvertible format.
std::vector<int16_t> PcmToStereo16(const cPcmFormat& format, const uint8_t* pData, size_t nBytes);

// The frames nFrames frames at nRate last at nOutRate: ceil(nFrames x nOutRate / nRate),
// nFrames itself when the rates are equal or nRate is not above 0.
uint64_t ResampledFrameCount(uint64_t nFrames, int nRate, int nOutRate);

// The samples of a sound buffer, shared by the buffer and its duplicates. Played at
// another rate they are resampled by linear interpolation: output frame j lies at
// source position j x rate / mixer rate; between frames i and i + 1 at the fraction f
// the value is s[i] + (s[i+1] - s[i]) x f, in integers truncated toward zero, the last
// frame standing for the one past it. ResampledFrameCount frames result; each value is
// then scaled by the voice's gain, (v x gain) >> 16, at any rate.
struct cSoundSamples {
    std::vector<int16_t> vFrames;  // interleaved left, right
    int nRate = 0;                 // frames a second; 0 plays them at the mixer's rate
    size_t FrameCount() const { return vFrames.size() / 2; }
};

class cAudioMixer;

// One sound buffer voice: registered with its mixer while it exists. Every call takes
// the mixer's lock.
class cSoundVoice {
public:
    explicit cSoundVoice(cAudioMixer& mixer, std::shared_ptr<cSoundSamples> samples);
    cSoundVoice(const cSoundVoice&) = delete;
    cSoundVoice& operator=(const cSoundVoice&) = delete;
    ~cSoundVoice();

    // A new voice over the same samples with this one's volume, stopped, at position 0.
    std::unique_ptr<cSoundVoice> Duplicate() const;
    // Replaces the samples (shared with every duplicate made so far) and their rate (0:
    // the mixer's).
    void SetSamples(std::vector<int16_t> vFrames, int nRate = 0);
    // The frames the samples hold at their own rate.
    size_t SampleFrames() const;

    void Play(bool bLoop);
    void Stop();
    bool IsPlaying() const;
    // Position in frames of the mixer's rate (the sound resampled to it lasts
    // ResampledFrameCount frames); past the end it is taken as the end.
    void SetPosition(size_t nFrame);
    size_t Position() const;
    // Volume in hundredths of a decibel, -10000 (silence) .. 0 (full): the gain is
    // 10^(volume / 2000). Values outside are clamped.
    void SetVolume(int nVolume);
    int Volume() const;

private:
    friend class cAudioMixer;
    void MixLocked(int32_t* pMix, int nFrames, int nOutRate);

    cAudioMixer& m_Mixer;
    std::shared_ptr<cSoundSamples> m_pSamples;
    size_t m_nPosition = 0;
    bool m_bPlaying = false;
    bool m_bLoop = false;
    int m_nVolume = 0;
    int32_t m_nGain = 1 << 16;  // 16.16 fixed point
};

class cAudioMixer {
public:
    explicit cAudioMixer(int nRate = 48000);
    cAudioMixer(const cAudioMixer&) = delete;
    cAudioMixer& operator=(const cAudioMixer&) = delete;

    // Output frames a second. Set only while nothing plays (when the device opens).
    int Rate() const;
    void SetRate(int nRate);

    // Sources are not owned; remove one before it is destroyed (after RemoveSource
    // returns, the mixer no longer calls it).
    void AddSource(cAudioVoiceSource* pSource);
    void RemoveSource(cAudioVoiceSource* pSource);

    // Renders nFrames stereo frames into pOut: every playing sound voice and every
    // source summed, then clamped to -32768..32767.
    void Mix(int16_t* pOut, int nFrames);

    // The sound voices that exist, playing or not: one for each live sound buffer.
    size_t VoiceCount() const;

    // The lock the voices and sources share (a source may take it to change its state
    // between two mixes).
    std::mutex& Mutex() { return m_Mutex; }

private:
    friend class cSoundVoice;

    mutable std::mutex m_Mutex;
    int m_nRate;
    std::vector<cSoundVoice*> m_vVoices;
    std::vector<cAudioVoiceSource*> m_vSources;
    std::vector<int32_t> m_vAccum;
};

// The gain of a volume in hundredths of a decibel as 16.16 fixed point: 65536 at 0,
// 0 at -10000 and below.
int32_t VolumeToGain(int nVolume);
