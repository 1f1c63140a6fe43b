// platform/vox_player.cpp
// The decoder runs inside the render under the player's lock (SDL's audio stream is
// not used for the rate: it clicks at the seams of the short pieces vorbis decodes); the window thread's
// calls take the same lock and never decode, except Load, which reads and opens the
// file before it takes the lock.
#include "platform/vox_player.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/file_system.h"
#include "platform/music_output.h"

namespace {

struct cMemoryFile {
    const std::vector<uint8_t>* pBytes;
    size_t nPos;
};

// Nothing is copied once the bytes are used up: an empty vector may have no storage.
size_t MemRead(void* ptr, size_t size, size_t n, void* source) {
    auto* f = static_cast<cMemoryFile*>(source);
    const size_t total = f->pBytes->size();
    size_t left = f->nPos < total ? total - f->nPos : 0;
    size_t bytes = std::min(left, size * n);
    if (bytes == 0) return 0;
    std::memcpy(ptr, f->pBytes->data() + f->nPos, bytes);
    f->nPos += bytes;
    return size ? bytes / size : 0;
}

int MemSeek(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<cMemoryFile*>(source);
    int64_t base = whence == SEEK_SET   ? 0
                   : whence == SEEK_CUR ? int64_t(f->nPos)
                                        : int64_t(f->pBytes->size());
    int64_t pos = base + offset;
    if (pos < 0 || pos > int64_t(f->pBytes->size())) return -1;
    f->nPos = static_cast<size_t>(pos);
    return 0;
}

long MemTell(void* source) {
    return static_cast<long>(static_cast<cMemoryFile*>(source)->nPos);
}

// ov_clear closes the source, which frees its read position.
int MemClose(void* source) {
    delete static_cast<cMemoryFile*>(source);
    return 0;
}

const ov_callbacks kMemoryCallbacks = {MemRead, MemSeek, MemClose, MemTell};

VOXCREATEPROC g_lpCreateVox = &CreateVox;

}  // namespace

cVoxPlayer* CreateVox() {
    return new (std::nothrow) cOggVoxPlayer();
}

VOXCREATEPROC GetCreateVox() {
    return g_lpCreateVox;
}

void SetCreateVoxForTests(VOXCREATEPROC proc) {
    g_lpCreateVox = proc;
}

cOggVoxPlayer::cOggVoxPlayer() : m_pVorbis(std::make_unique<OggVorbis_File>()) {
    MusicAddVoxPlayer(this);
}

cOggVoxPlayer::~cOggVoxPlayer() {
    MusicRemoveVoxPlayer(this);
    std::lock_guard<std::mutex> lock(m_Mutex);
    ClearLocked();
}

void cOggVoxPlayer::ClearLocked() {
    if (m_bOpen) ov_clear(m_pVorbis.get());
    m_bOpen = false;
    m_vSource.clear();
    m_nPosition = 0;
    m_vFile.clear();
    m_vFile.shrink_to_fit();
    m_nRate = m_nChannels = 0;
    m_bPlaying = false;
    m_bDrained = false;
    m_pLoadError = nullptr;
}

int cOggVoxPlayer::Load(const char* path) {
    std::vector<uint8_t> bytes;
    // A folder opens but cannot be read: refused as a file that is missing.
    if (!path || !ReadFileBytes(path, bytes)) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ClearLocked();
        m_pLoadError = "cannot be read";
        return 0;
    }
    return LoadBytes(std::move(bytes));
}

int cOggVoxPlayer::LoadBytes(std::vector<uint8_t> bytes) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    ClearLocked();
    if (bytes.empty()) {
        m_pLoadError = "is empty";
        return 0;
    }
    m_vFile = std::move(bytes);
    auto* source = new cMemoryFile{&m_vFile, 0};
    if (ov_open_callbacks(source, m_pVorbis.get(), nullptr, 0, kMemoryCallbacks) != 0) {
        delete source;  // a failed open leaves the source to the caller
        m_vFile.clear();
        m_pLoadError = "is not an Ogg Vorbis file";
        return 0;
    }
    m_bOpen = true;
    vorbis_info* info = ov_info(m_pVorbis.get(), -1);
    if (!info || info->channels < 1 || info->rate < 1 || info->rate > INT32_MAX) {
        ClearLocked();
        m_pLoadError = "has no channels or no usable rate";
        return 0;
    }
    m_nRate = static_cast<int>(info->rate);
    m_nChannels = info->channels;
    return 1;
}

const char* cOggVoxPlayer::LoadError() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_pLoadError;
}

void cOggVoxPlayer::RewindLocked() {
    if (m_bOpen) ov_pcm_seek(m_pVorbis.get(), 0);
    m_vSource.clear();
    m_nPosition = 0;
    m_bDrained = false;
    m_nLoopsLeft = m_nLoop;
}

void cOggVoxPlayer::Play() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_bOpen) return;
    if (!m_bPlaying) RewindLocked();
    m_bPlaying = true;
}

void cOggVoxPlayer::Stop() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_bPlaying = false;
}

void cOggVoxPlayer::Reset() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    ClearLocked();
    m_nLoop = m_nLoopsLeft = 0;
}

void cOggVoxPlayer::SetLoop(int32_t nCount) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_nLoop = m_nLoopsLeft = std::max(nCount, 0);
}

void cOggVoxPlayer::Destroy() {
    delete this;
}

bool cOggVoxPlayer::IsPlaying() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_bPlaying;
}

int cOggVoxPlayer::SourceRate() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_nRate;
}

int cOggVoxPlayer::SourceChannels() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_nChannels;
}

// Appends one more piece of the song, as stereo frames; at the end of a pass it seeks
// back to the start while loops are left, so the resampler sees one unbroken signal.
bool cOggVoxPlayer::DecodeMoreLocked() {
    if (m_bDrained) return false;
    // Vorbis orders 3, 5 and more channels left, centre, right: right is then the third.
    const int right = m_nChannels == 1 ? 0 : (m_nChannels == 3 || m_nChannels >= 5) ? 2 : 1;
    for (int tries = 0; tries < 4; ++tries) {
        float** pcm = nullptr;
        int bitstream = 0;
        long n = ov_read_float(m_pVorbis.get(), &pcm, 4096, &bitstream);
        if (n > 0) {
            size_t at = m_vSource.size();
            m_vSource.resize(at + 2 * size_t(n));
            for (long i = 0; i < n; ++i) {
                m_vSource[at + 2 * i] = pcm[0][i];
                m_vSource[at + 2 * i + 1] = pcm[right][i];
            }
            return true;
        }
        if (n == OV_HOLE) continue;
        // The end of a pass (or a damaged rest, taken as the end).
        if (m_nLoopsLeft > 0 && ov_pcm_total(m_pVorbis.get(), -1) > 0) {
            if (m_nLoopsLeft != kVoxLoopForever) --m_nLoopsLeft;
            if (ov_pcm_seek(m_pVorbis.get(), 0) == 0) continue;
        }
        m_bDrained = true;
        return false;
    }
    return true;
}

// Linear interpolation at a 32.32 fixed-point source position: output frame j lies
// at j x source rate / output rate; the last frame of the song stands for the one
// past it.
void cOggVoxPlayer::RenderAdd(int32_t* pMix, int nFrames, int nRate) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_bPlaying || !m_bOpen || nFrames <= 0 || nRate <= 0) return;
    const uint64_t step = (uint64_t(m_nRate) << 32) / uint64_t(nRate);
    for (int j = 0; j < nFrames; ++j) {
        size_t i = size_t(m_nPosition >> 32);
        while (2 * (i + 2) > m_vSource.size() && DecodeMoreLocked()) {
        }
        const size_t frames = m_vSource.size() / 2;
        if (i >= frames) {
            m_bPlaying = false;
            break;
        }
        const size_t k = i + 1 < frames ? i + 1 : i;
        const float f = float(m_nPosition & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        for (int c = 0; c < 2; ++c) {
            float a = m_vSource[2 * i + c], b = m_vSource[2 * k + c];
            float v = std::clamp(a + (b - a) * f, -1.0f, 1.0f);
            pMix[2 * j + c] += static_cast<int32_t>(v * 32767.0f);
        }
        m_nPosition += step;
    }
    // Drop the frames played, keeping the one the position stands on.
    size_t played = size_t(m_nPosition >> 32);
    if (played > 4096 && played <= m_vSource.size() / 2) {
        m_vSource.erase(m_vSource.begin(), m_vSource.begin() + 2 * played);
        m_nPosition -= uint64_t(played) << 32;
    }
    if (m_bDrained && size_t(m_nPosition >> 32) >= m_vSource.size() / 2) m_bPlaying = false;
}
