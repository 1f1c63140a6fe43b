// platform/direct_sound.h
// The DirectSound calls the sound effects are written against, over the program's
// mixer (platform/audio_mixer.h). The device object opens the one audio output; the
// primary buffer only keeps the format it is given and reports it back (the output
// stays 16-bit stereo at the device rate). A secondary buffer is a mixer voice: the
// bytes written between Lock and Unlock are the buffer's PCM in its own format, and
// Unlock makes them 16-bit stereo at the buffer's own rate once, which duplicates share;
// the mixer resamples them to the device rate as it plays them (audio_mixer.h), so a
// buffer costs memory in proportion to its own bytes whatever its rate. Volume is in
// hundredths of a decibel, -10000 (silence) to 0.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio_mixer.h"
#include "platform/win_graphics_types.h"

struct WAVEFORMATEX {
    WORD wFormatTag = 0;
    WORD nChannels = 0;
    DWORD nSamplesPerSec = 0;
    DWORD nAvgBytesPerSec = 0;
    WORD nBlockAlign = 0;
    WORD wBitsPerSample = 0;
    WORD cbSize = 0;
};
constexpr WORD WAVE_FORMAT_PCM = 1;

struct DSBUFFERDESC {
    DWORD dwSize = sizeof(DSBUFFERDESC);
    DWORD dwFlags = 0;
    DWORD dwBufferBytes = 0;
    DWORD dwReserved = 0;
    WAVEFORMATEX* lpwfxFormat = nullptr;
};

constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr DWORD DSBCAPS_STATIC = 0x00000002;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x00000020;
constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;
constexpr DWORD DSSCL_PRIORITY = 0x00000002;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x00000002;
constexpr DWORD DSBPLAY_LOOPING = 0x00000001;
constexpr DWORD DSBSTATUS_PLAYING = 0x00000001;
constexpr DWORD DSBSTATUS_LOOPING = 0x00000004;
constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
// The sample rates a secondary buffer takes.
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 200000;
// The most bytes of its own format a secondary buffer takes; its samples take at most
// four times as many (8-bit mono made 16-bit stereo).
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

inline bool IsBufferFrequency(DWORD nSamplesPerSec) {
    return nSamplesPerSec >= DSBFREQUENCY_MIN && nSamplesPerSec <= DSBFREQUENCY_MAX;
}

constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064u);
constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032u);
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);
constexpr HRESULT DSERR_OUTOFMEMORY = E_OUTOFMEMORY;

class IDirectSound;

class IDirectSoundBuffer {
public:
    ULONG AddRef();
    ULONG Release();

    // Secondary buffers: flags 0 plays once, DSBPLAY_LOOPING repeats.
    HRESULT Play(DWORD dwReserved, DWORD dwPriority, DWORD dwFlags);
    HRESULT Stop();
    HRESULT GetStatus(DWORD* pdwStatus);
    // Byte offset in the buffer's own format; it is rounded down to a whole frame.
    HRESULT SetCurrentPosition(DWORD dwNewPosition);
    // Values outside -10000..0 are refused, as the device does.
    HRESULT SetVolume(LONG lVolume);
    HRESULT GetVolume(LONG* plVolume);
    HRESULT SetFormat(const WAVEFORMATEX* pFormat);
    HRESULT GetFormat(WAVEFORMATEX* pFormat);
    // Lock and Unlock give DSERR_OUTOFMEMORY when the buffer's bytes or samples cannot
    // be had; the buffer then stays silent.
    HRESULT Lock(DWORD dwOffset, DWORD dwBytes, void** ppvAudioPtr1, DWORD* pdwAudioBytes1,
                 void** ppvAudioPtr2, DWORD* pdwAudioBytes2, DWORD dwFlags);
    HRESULT Unlock(void* pvAudioPtr1, DWORD dwAudioBytes1, void* pvAudioPtr2, DWORD dwAudioBytes2);

    // The mixer voice of a secondary buffer (null for the primary one), for tests.
    const cSoundVoice* Voice() const { return m_pVoice.get(); }

private:
    friend class IDirectSound;
    IDirectSoundBuffer() = default;
    ~IDirectSoundBuffer() = default;

    ULONG m_nRef = 1;
    bool m_bPrimary = false;
    WAVEFORMATEX m_Format{};
    DWORD m_dwBytes = 0;
    std::vector<uint8_t> m_vLocked;  // the bytes between Lock and Unlock
    std::unique_ptr<cSoundVoice> m_pVoice;
};

class IDirectSound {
public:
    ULONG AddRef();
    ULONG Release();

    HRESULT SetCooperativeLevel(HWND hwnd, DWORD dwLevel);
    // A primary buffer takes no size and no format. A secondary one needs a PCM format
    // the mixer converts (IsConvertiblePcm) at a rate IsBufferFrequency takes and a size
    // of 1 to DSBSIZE_MAX bytes, else DSERR_BADFORMAT or DSERR_INVALIDPARAM;
    // DSERR_OUTOFMEMORY when memory cannot hold the buffer.
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* pDesc, IDirectSoundBuffer** ppBuffer, void* pUnkOuter);
    // The duplicate shares the original's samples and starts stopped at position 0
    // with the original's volume; DSERR_OUTOFMEMORY when memory cannot hold it.
    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* pOriginal, IDirectSoundBuffer** ppDuplicate);

private:
    friend HRESULT DirectSoundCreate(const void* pGuid, IDirectSound** ppDS, void* pUnkOuter);
    IDirectSound() = default;
    ~IDirectSound();

    ULONG m_nRef = 1;
};

// Opens the audio output (AudioDeviceOpen) and gives its device object; DSERR_NODRIVER
// when no output, not even the dummy driver, opens. pGuid must be null (the default
// device).
HRESULT DirectSoundCreate(const void* pGuid, IDirectSound** ppDS, void* pUnkOuter);

// A seam for tests: a hook called where a sound's load takes its memory, the step
// named ("file": the wave's sample bytes as read; "buffer", "bytes", "samples", "copy"),
// which may throw std::bad_alloc as that allocation would when memory runs out. Null
// (as in the program) calls nothing.
using SoundMemoryHook = void (*)(const char* step);
void SetSoundMemoryHook(SoundMemoryHook hook);
void SoundMemoryStep(const char* step);
