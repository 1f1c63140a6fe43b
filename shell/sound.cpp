// shell/sound.cpp
#include "shell/sound.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/audio_device.h"
#include "platform/file_system.h"
#include "shell/checked_access.h"
#include "shell/report_log.h"
#include "shell/wave_file.h"

IDirectSound* g_lpDS = nullptr;
IDirectSoundBuffer* g_lpDSPrimary = nullptr;
// Borrowed from the caller of DS_LoadSounds, not owned: the vector must stay alive and in place
// until DS_Release has walked it.
std::vector<SOUNDENTRY>* g_lpDSSoundTable = nullptr;

// DirectSound volumes in hundredths of a decibel: 0 is the unattenuated sound, -2000 is 20 dB
// quieter and -10000 is silence.
const int SeVolumeTable[kSeVolumeLevels] = {-10000, -3000, -2000, -1300, -800, -500, -300, -150, -80, -30, 0};

namespace {

// DS_Play runs on the window thread and on the game thread: the round-robin step
// and the stop-rewind-play of one buffer go together.
std::mutex s_PlayMutex;

void ReportAudioLine(const char* text) {
    // The text is passed as an argument, so a percent sign in it is not read as a format.
    ReportLog("%s", text);
}

// The one bounds check for playing and volume. An entry that failed to load has nCount 0, so every
// index gives null.
IDirectSoundBuffer* BufferAt(SOUNDENTRY* entry, int index) {
    if (!entry || !entry->lpBuffers || index < 0 || index >= entry->nCount) return nullptr;
    return entry->lpBuffers[index];
}

// The trace log is off in the player: the report log names each sound the game is
// left without, once, and why.
constexpr char kNoMemory[] = "does not fit in memory";

void ReportLeftOut(const char* file, const char* why) {
    ReportLog("Sound : %s %s; the game plays without it.", file, why);
}

// Why CreateSoundBuffer refused the file's wave.
void ReportRefused(const char* file, const WAVEDATA& wave, HRESULT hr) {
    const WAVEFORMATEX& f = wave.wfx;
    // The order matters: the last branch blames the size only because the other causes have been
    // ruled out before it.
    if (hr == DSERR_OUTOFMEMORY) {
        ReportLeftOut(file, kNoMemory);
    } else if (!IsBufferFrequency(f.nSamplesPerSec)) {
        ReportLog("Sound : %s has %lu samples a second, outside %lu to %lu; the game plays without it.", file,
                  static_cast<unsigned long>(f.nSamplesPerSec), static_cast<unsigned long>(DSBFREQUENCY_MIN),
                  static_cast<unsigned long>(DSBFREQUENCY_MAX));
    } else if (hr == DSERR_BADFORMAT) {
        ReportLog(
            "Sound : %s has %u-bit samples, %u to a frame of %u bytes: a layout no sound buffer takes; "
            "the game plays without it.",
            file, f.wBitsPerSample, f.nChannels, f.nBlockAlign);
    } else if (wave.dwSize == 0) {
        ReportLeftOut(file, "holds no samples");
    } else {
        ReportLog(
            "Sound : %s holds %lu bytes of samples, more than the %lu a sound buffer takes; the game plays "
            "without it.",
            file, static_cast<unsigned long>(wave.dwSize), static_cast<unsigned long>(DSBSIZE_MAX));
    }
}

}  // namespace

// Stops at the first step that fails. Whatever was made before it stays in the globals, where
// DS_Release finds it.
bool DS_Init(HWND hwnd, int nRate, int nBits, int nChannels) {
    SetAudioReportSink(ReportAudioLine);
    if (FAILED(DirectSoundCreate(nullptr, &g_lpDS, nullptr))) {
        EcLogWrite("DIRECTSOUNDCREATE_ERR!");
        return false;
    }
    // Has to come before any buffer is created, and the priority level is what allows SetFormat on
    // the primary buffer.
    if (FAILED(g_lpDS->SetCooperativeLevel(hwnd, DSSCL_PRIORITY))) {
        EcLogWrite("SETCOOPERATIVELEVEL_ERR!");
        return false;
    }
    DSBUFFERDESC desc;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    if (FAILED(g_lpDS->CreateSoundBuffer(&desc, &g_lpDSPrimary, nullptr))) {
        EcLogWrite("CREATESOUNDBUFFER_ERR!");
        return false;
    }
    WAVEFORMATEX wfx;
    wfx.wFormatTag = WAVE_FORMAT_PCM;
    wfx.nChannels = static_cast<WORD>(nChannels);
    wfx.nSamplesPerSec = static_cast<DWORD>(nRate);
    wfx.wBitsPerSample = static_cast<WORD>(nBits);
    // Bytes in one frame over all channels: 16 bits and 2 channels give 16 / 8 * 2 = 4, and at
    // 44100 frames a second the next line gives 176400.
    wfx.nBlockAlign = static_cast<WORD>(nBits / 8 * nChannels);
    wfx.nAvgBytesPerSec = static_cast<DWORD>(nRate) * wfx.nBlockAlign;
    g_lpDSPrimary->SetFormat(&wfx);  // not tested: the output does not depend on it
    g_lpDSSoundTable = nullptr;
    return true;
}

void DS_Release() {
    if (!g_lpDS) return;
    // Sounds go first, while g_lpDS is still set: DS_ReleaseSound does nothing once it is null.
    if (g_lpDSSoundTable)
        for (SOUNDENTRY& entry : *g_lpDSSoundTable) DS_ReleaseSound(&entry);
    if (g_lpDSPrimary) {
        g_lpDSPrimary->Release();
        g_lpDSPrimary = nullptr;
    }
    g_lpDS->Release();
    g_lpDS = nullptr;
}

// Row i of defs describes sounds[i]. A non-zero nVolume overrides the volume of every row. The
// result is 1 even when some sounds could not be loaded.
int DS_LoadSounds(std::vector<SOUNDENTRY>& sounds, const std::vector<SOUNDDEF>& defs, int nVolume) {
    g_lpDSSoundTable = &sounds;
    for (size_t i = 0; i < sounds.size(); ++i) {
        SOUNDENTRY& entry = sounds[i];
        // Skips what an earlier call loaded. An entry whose file failed still holds its pointer
        // array, so it is not tried again either until it is released.
        if (entry.lpBuffers) continue;
        const SOUNDDEF& def = CheckedAt(defs, i);
        DS_CreateSound(&entry, def.szFile, def.nCopies, nVolume != 0 ? nVolume : def.nVolume);
    }
    return 1;
}

bool DS_CreateSound(SOUNDENTRY* entry, const char* file, int nCopies, int nVolume) {
    // Having no sound device counts as success, and the entry is left untouched.
    if (!g_lpDS) return true;
    // A table row always asks for one buffer at least; fewer would leave no room for
    // the file's own buffer.
    nCopies = std::max(nCopies, 1);
    // Wipes the pointers without releasing them, so an entry that still owns buffers must go
    // through DS_ReleaseSound first.
    std::memset(entry, 0, sizeof *entry);
    // The trailing parentheses set every pointer to null, which the release relies on to skip
    // buffers that were never made.
    entry->lpBuffers = new (std::nothrow) IDirectSoundBuffer*[static_cast<size_t>(nCopies)]();
    if (!entry->lpBuffers) {
        EcLog("%s\x82\xcc\x83\x81\x83\x82\x83\x8a\x8a\x6d\x95\xdb\x8e\xb8\x94\x73\x81\x49",
              file);  // のメモリ確保失敗！
        ReportLeftOut(file, kNoMemory);
        return false;
    }
    if (!DS_LoadWavBuffer(&entry->lpBuffers[0], file)) return false;
    // The file is read once. The other buffers are duplicates that share the first one's samples,
    // so three copies cost one load and two duplications.
    for (int i = 1; i < nCopies; ++i) {
        if (!DS_DuplicateBuffer(&entry->lpBuffers[i], entry->lpBuffers[0])) {
            // のメモリ共用バッファの生成失敗！
            EcLog(
                "%s\x82\xcc\x83\x81\x83\x82\x83\x8a\x8b\xa4\x97\x70\x83\x6f\x83\x62\x83\x74\x83\x40\x82\xcc"
                "\x90\xb6"
                "\x90\xac\x8e\xb8\x94\x73\x81\x49",
                file);
            // A duplicate fails only for memory. The sound is left out whole: the entry
            // counts none of its buffers, so its release would leave behind the copies
            // made so far and the first buffer with all its samples.
            ReportLeftOut(file, kNoMemory);
            // Buffer i itself was not made: a failure at i = 2 releases buffers 0 and 1.
            for (int j = 0; j < i; ++j) {
                entry->lpBuffers[j]->Release();
                entry->lpBuffers[j] = nullptr;
            }
            return false;
        }
    }
    // Set only when every buffer exists, and before the volume loop, because BufferAt refuses any
    // index not below nCount.
    entry->nCount = nCopies;
    std::snprintf(entry->szName, sizeof entry->szName, "%s", file);
    if (nVolume != 0)
        for (int j = 0; j < nCopies; ++j) DS_SetVolume(entry, j, nVolume, false);
    return true;
}

void DS_ReleaseSound(SOUNDENTRY* entry) {
    if (!g_lpDS || !entry || !entry->lpBuffers) return;
    for (int i = 1; i < entry->nCount; ++i) {
        if (entry->lpBuffers[i]) entry->lpBuffers[i]->Release();
        entry->lpBuffers[i] = nullptr;
    }
    // Kept out of the loop because an entry that failed to load has nCount 0 but still owns the
    // array.
    if (entry->lpBuffers[0]) entry->lpBuffers[0]->Release();
    delete[] entry->lpBuffers;
    entry->lpBuffers = nullptr;
}

bool DS_LoadWavBuffer(IDirectSoundBuffer** out, const char* file) {
    if (!g_lpDS) return true;
    WAVEDATA wave;
    bool bRead = false;
    // The reason that stands if DS_ReadWav throws bad_alloc: the assignments in the try block are
    // then skipped and bRead stays false.
    const char* why = kNoMemory;
    try {
        bRead = DS_ReadWav(file, &wave);
        if (!bRead) why = FileExists(file) ? "cannot be read as a PCM wave file" : "cannot be found";
    } catch (const std::bad_alloc&) {
    }
    if (!bRead) {
        EcLog("%s\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x8e\xb8\x94\x73\x81\x49", file);  // 読み込み失敗！
        ReportLeftOut(file, why);
        return false;
    }
    DSBUFFERDESC desc;
    // The control flags must be asked for here: DirectSound refuses SetVolume on a buffer made
    // without DSBCAPS_CTRLVOLUME.
    desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                   DSBCAPS_GETCURRENTPOSITION2;
    desc.dwBufferBytes = wave.dwSize;
    desc.lpwfxFormat = &wave.wfx;
    const HRESULT hr = g_lpDS->CreateSoundBuffer(&desc, out, nullptr);
    if (FAILED(hr)) {
        EcLog("%s\x90\xb6\x90\xac\x8e\xb8\x94\x73\x81\x49", file);  // 生成失敗！
        ReportRefused(file, wave, hr);
        return false;
    }
    // The whole of a buffer just made is locked: only memory can fail the fill.
    void* p = nullptr;
    DWORD n = 0;
    bool bFilled = SUCCEEDED((*out)->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER));
    if (bFilled) {
        // The smaller of the two lengths keeps the copy inside both the locked memory and the
        // samples read.
        std::memcpy(p, wave.lpData.get(), std::min(n, wave.dwSize));
        bFilled = SUCCEEDED((*out)->Unlock(p, n, nullptr, 0));
    }
    // The buffer has its own copy by now, so the samples are freed before the test and both
    // outcomes are covered.
    DS_FreeWav(&wave);
    if (!bFilled) {
        (*out)->Release();
        *out = nullptr;
        ReportLeftOut(file, kNoMemory);
        return false;
    }
    return true;
}

bool DS_DuplicateBuffer(IDirectSoundBuffer** out, IDirectSoundBuffer* source) {
    if (!g_lpDS) return true;
    return g_lpDS->DuplicateSoundBuffer(source, out) == DS_OK;
}

// Takes the entry's buffers in turn, so that a sound can overlap itself. With nCount 3 the buffers
// used are 0, 1, 2, 0: the fourth call cuts off the first if it is still sounding.
void DS_Play(SOUNDENTRY* entry, DWORD dwFlags) {
    if (!g_lpDS || !entry) return;
    std::lock_guard lock(s_PlayMutex);
    // An entry that never loaded has no buffer to play and keeps nNext at 0.
    IDirectSoundBuffer* buffer = BufferAt(entry, entry->nNext);
    if (!buffer) return;
    // Play on a buffer that is already playing does not restart it, hence the stop and the rewind.
    buffer->Stop();
    buffer->SetCurrentPosition(0);
    buffer->Play(0, 0, dwFlags);
    if (++entry->nNext >= entry->nCount) entry->nNext = 0;
}

// Changes one buffer only; a whole sound needs a call for each copy. Returns the volume after
// clamping, or 0 when there is no buffer. Relative example: -300 with a change of -150 gives -450,
// while +500 would give 200 and is clamped to 0.
int DS_SetVolume(SOUNDENTRY* entry, int index, int nVolume, bool bRelative) {
    if (!g_lpDS) return 0;
    IDirectSoundBuffer* buffer = BufferAt(entry, index);
    if (!buffer) return 0;
    if (bRelative) nVolume += DS_GetVolume(entry, index);
    nVolume = std::clamp(nVolume, static_cast<int>(DSBVOLUME_MIN), static_cast<int>(DSBVOLUME_MAX));
    buffer->SetVolume(nVolume);
    return nVolume;
}

// A failure also returns 0, which cannot be told from full volume.
int DS_GetVolume(SOUNDENTRY* entry, int index) {
    if (!g_lpDS) return 0;
    IDirectSoundBuffer* buffer = BufferAt(entry, index);
    LONG volume = 0;
    if (!buffer || FAILED(buffer->GetVolume(&volume))) return 0;
    return volume;
}

// Bit 1 of nAxes listens to direction bits 1 and 2, bit 2 to direction bits 4 and 8. With nAxes 3
// and direction 5 both tests pass and the sound is started twice.
void DS_PlayCursorSound(const uint16_t* pDir, int nAxes, int nSound) {
    if (!g_lpDS || !g_lpDSSoundTable || !pDir) return;
    if ((nAxes & 1) && (*pDir & (1 | 2))) DS_Play(&CheckedAt(*g_lpDSSoundTable, nSound), 0);
    if ((nAxes & 2) && (*pDir & (4 | 8))) DS_Play(&CheckedAt(*g_lpDSSoundTable, nSound), 0);
}
