// platform/direct_sound.cpp
#include "platform/direct_sound.h"

#include <atomic>
#include <new>

#include "platform/audio_device.h"

namespace {

cPcmFormat PcmOf(const WAVEFORMATEX& f) {
    return {f.nChannels, static_cast<int>(f.nSamplesPerSec), f.wBitsPerSample, f.nBlockAlign};
}

std::atomic<SoundMemoryHook> s_pfnSoundMemoryHook{nullptr};

}  // namespace

void SetSoundMemoryHook(SoundMemoryHook hook) {
    s_pfnSoundMemoryHook = hook;
}

void SoundMemoryStep(const char* step) {
    // The hook is read once into a local, so a change to null between the test and the call cannot
    // lead to a null call.
    if (SoundMemoryHook hook = s_pfnSoundMemoryHook) hook(step);
}

// ---- IDirectSoundBuffer ----

ULONG IDirectSoundBuffer::AddRef() {
    return ++m_nRef;
}

ULONG IDirectSoundBuffer::Release() {
    // The new count is kept in a local because the object, and its m_nRef with it, is gone after
    // the delete.
    const ULONG n = --m_nRef;
    if (n == 0) delete this;
    return n;
}

HRESULT IDirectSoundBuffer::Play(DWORD, DWORD, DWORD dwFlags) {
    // The primary buffer has no voice, so this is where playing it is refused; Stop, in contrast,
    // succeeds on it and does nothing.
    if (!m_pVoice) return DSERR_INVALIDCALL;
    m_pVoice->Play((dwFlags & DSBPLAY_LOOPING) != 0);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Stop() {
    if (m_pVoice) m_pVoice->Stop();
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetStatus(DWORD* pdwStatus) {
    if (!pdwStatus) return DSERR_INVALIDPARAM;
    *pdwStatus = m_pVoice && m_pVoice->IsPlaying() ? DSBSTATUS_PLAYING : 0;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetCurrentPosition(DWORD dwNewPosition) {
    if (!m_pVoice) return DSERR_INVALIDCALL;
    // An offset equal to the size, the very end of the buffer, is still accepted.
    if (dwNewPosition > m_dwBytes) return DSERR_INVALIDPARAM;
    // The byte offset becomes a frame of the buffer's format, then a frame at the mixer's rate. In
    // 22050 Hz 16-bit stereo, byte 44102 is frame 11025, which is 22050 at a 44100 Hz mixer. The
    // product is taken in 64 bits because a large buffer's frame number times the rate overflows
    // 32.
    const uint64_t frame = dwNewPosition / m_Format.nBlockAlign;
    const uint64_t rate = static_cast<uint64_t>(AudioDeviceMixer().Rate());
    m_pVoice->SetPosition(static_cast<size_t>(frame * rate / m_Format.nSamplesPerSec));
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetVolume(LONG lVolume) {
    if (!m_pVoice) return DSERR_INVALIDCALL;
    if (lVolume < DSBVOLUME_MIN || lVolume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    m_pVoice->SetVolume(lVolume);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetVolume(LONG* plVolume) {
    if (!plVolume) return DSERR_INVALIDPARAM;
    if (!m_pVoice) return DSERR_INVALIDCALL;
    *plVolume = m_pVoice->Volume();
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetFormat(const WAVEFORMATEX* pFormat) {
    // A secondary buffer keeps the format it was created with, since SetCurrentPosition and Unlock
    // both work from it.
    if (!m_bPrimary) return DSERR_INVALIDCALL;
    if (!pFormat || pFormat->wFormatTag != WAVE_FORMAT_PCM) return DSERR_BADFORMAT;
    m_Format = *pFormat;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetFormat(WAVEFORMATEX* pFormat) {
    if (!pFormat) return DSERR_INVALIDPARAM;
    *pFormat = m_Format;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Lock(DWORD dwOffset, DWORD dwBytes, void** ppvAudioPtr1, DWORD* pdwAudioBytes1,
                                 void** ppvAudioPtr2, DWORD* pdwAudioBytes2, DWORD dwFlags) {
    if (!m_pVoice || !ppvAudioPtr1 || !pdwAudioBytes1) return DSERR_INVALIDPARAM;
    if (dwFlags & DSBLOCK_ENTIREBUFFER) {
        dwOffset = 0;
        dwBytes = m_dwBytes;
    }
    // Only the whole buffer is written here: a static buffer is filled once.
    if (dwOffset != 0 || dwBytes != m_dwBytes) return DSERR_INVALIDPARAM;
    try {
        SoundMemoryStep("bytes");
        // The caller writes into this temporary block, not into the voice; nothing written is
        // heard before Unlock converts it. The pointer handed out is valid only until then.
        m_vLocked.assign(m_dwBytes, 0);
    } catch (const std::bad_alloc&) {
        // Swapping with an empty vector gives the memory back, which clear() would not be bound to
        // do.
        std::vector<uint8_t>().swap(m_vLocked);
        return DSERR_OUTOFMEMORY;
    }
    *ppvAudioPtr1 = m_vLocked.data();
    *pdwAudioBytes1 = m_dwBytes;
    // The locked range is one unbroken block, so the second part, meant for a range that wraps
    // round the end, is reported as empty.
    if (ppvAudioPtr2) *ppvAudioPtr2 = nullptr;
    if (pdwAudioBytes2) *pdwAudioBytes2 = 0;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Unlock(void* pvAudioPtr1, DWORD, void*, DWORD) {
    // An empty m_vLocked means no Lock is open, so an Unlock without one, or with a pointer Lock
    // did not give, is refused.
    if (!m_pVoice || m_vLocked.empty() || pvAudioPtr1 != m_vLocked.data()) return DSERR_INVALIDPARAM;
    HRESULT hr = DS_OK;
    try {
        SoundMemoryStep("samples");
        // The whole block is converted whatever byte counts the caller passes. The samples keep
        // the buffer's own rate, which is passed along for the mixer to resample from.
        m_pVoice->SetSamples(PcmToStereo16(PcmOf(m_Format), m_vLocked.data(), m_vLocked.size()),
                             static_cast<int>(m_Format.nSamplesPerSec));
    } catch (const std::bad_alloc&) {
        hr = DSERR_OUTOFMEMORY;
    }
    // Runs after success and failure alike: the raw bytes are not needed again, and the emptied
    // vector makes a second Unlock fail until the next Lock.
    std::vector<uint8_t>().swap(m_vLocked);
    return hr;
}

// ---- IDirectSound ----

HRESULT DirectSoundCreate(const void* pGuid, IDirectSound** ppDS, void*) {
    if (!ppDS || pGuid) return DSERR_INVALIDPARAM;
    *ppDS = nullptr;
    // The output is opened before the object exists, so a failure leaves the caller with null; the
    // destructor makes the matching AudioDeviceClose call.
    if (!AudioDeviceOpen()) return DSERR_NODRIVER;
    *ppDS = new IDirectSound();
    return DS_OK;
}

IDirectSound::~IDirectSound() {
    AudioDeviceClose();
}

ULONG IDirectSound::AddRef() {
    return ++m_nRef;
}

ULONG IDirectSound::Release() {
    const ULONG n = --m_nRef;
    if (n == 0) delete this;
    return n;
}

HRESULT IDirectSound::SetCooperativeLevel(HWND, DWORD) {
    return DS_OK;
}

HRESULT IDirectSound::CreateSoundBuffer(const DSBUFFERDESC* pDesc, IDirectSoundBuffer** ppBuffer, void*) {
    if (!pDesc || !ppBuffer) return DSERR_INVALIDPARAM;
    *ppBuffer = nullptr;
    if (pDesc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
        if (pDesc->dwBufferBytes != 0 || pDesc->lpwfxFormat) return DSERR_INVALIDPARAM;
        auto* primary = new IDirectSoundBuffer();
        primary->m_bPrimary = true;
        // The fields agree with each other: 2 channels of 8 bits make a 2-byte frame, and 22050
        // frames a second make 44100 bytes.
        primary->m_Format = {WAVE_FORMAT_PCM, 2, 22050, 44100, 2, 8, 0};  // until SetFormat
        *ppBuffer = primary;
        return DS_OK;
    }
    if (!pDesc->lpwfxFormat || pDesc->dwBufferBytes == 0) return DSERR_INVALIDPARAM;
    const WAVEFORMATEX& f = *pDesc->lpwfxFormat;
    if (f.wFormatTag != WAVE_FORMAT_PCM || !IsConvertiblePcm(PcmOf(f))) return DSERR_BADFORMAT;
    if (!IsBufferFrequency(f.nSamplesPerSec) || pDesc->dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
    // Declared outside the try so that the handler can tell whether the object was already made
    // when memory ran out.
    IDirectSoundBuffer* buffer = nullptr;
    try {
        // The step is called inside the try, ahead of the allocation, so an exception thrown by
        // the hook takes the same path as a real shortage.
        SoundMemoryStep("buffer");
        buffer = new IDirectSoundBuffer();
        buffer->m_pVoice = std::make_unique<cSoundVoice>(AudioDeviceMixer(), nullptr);
    } catch (const std::bad_alloc&) {
        // The count starts at 1, so this single Release deletes the half-built buffer.
        if (buffer) buffer->Release();
        return DSERR_OUTOFMEMORY;
    }
    buffer->m_Format = f;
    buffer->m_dwBytes = pDesc->dwBufferBytes;
    *ppBuffer = buffer;
    return DS_OK;
}

HRESULT IDirectSound::DuplicateSoundBuffer(IDirectSoundBuffer* pOriginal, IDirectSoundBuffer** ppDuplicate) {
    if (!ppDuplicate) return DSERR_INVALIDPARAM;
    *ppDuplicate = nullptr;
    // Only a buffer with a voice can be duplicated, which rules out the primary one.
    if (!pOriginal || !pOriginal->m_pVoice) return DSERR_INVALIDPARAM;
    IDirectSoundBuffer* copy = nullptr;
    try {
        SoundMemoryStep("copy");
        copy = new IDirectSoundBuffer();
        copy->m_pVoice = pOriginal->m_pVoice->Duplicate();
    } catch (const std::bad_alloc&) {
        if (copy) copy->Release();
        return DSERR_OUTOFMEMORY;
    }
    // The duplicate needs its own format and size because SetCurrentPosition checks and converts
    // offsets with them. Bytes still held between the original's Lock and Unlock are not carried
    // over.
    copy->m_Format = pOriginal->m_Format;
    copy->m_dwBytes = pOriginal->m_dwBytes;
    *ppDuplicate = copy;
    return DS_OK;
}
