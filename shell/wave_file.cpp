// shell/wave_file.cpp
#include "shell/wave_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/file_system.h"

namespace {

constexpr uint64_t kChunkHeader = 8;

uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The file read piece by piece, so that samples no sound buffer takes are never read.
class cWaveFile {
public:
    explicit cWaveFile(FILE* f) : m_pFile(f) {
        if (std::fseek(f, 0, SEEK_END) == 0) {
            const long size = std::ftell(f);
            m_nSize = size > 0 ? static_cast<uint64_t>(size) : 0;
        }
    }
    uint64_t Size() const { return m_nSize; }
    // Copies n bytes from pos (pos + n within Size()); false when they cannot be read.
    bool ReadAt(uint64_t pos, void* out, size_t n) {
        return std::fseek(m_pFile, static_cast<long>(pos), SEEK_SET) == 0 &&
               std::fread(out, 1, n, m_pFile) == n;
    }

private:
    FILE* m_pFile;
    uint64_t m_nSize = 0;
};

// A chunk found inside [begin, end): where its data starts and how many of its
// claimed bytes the range really holds.
struct Chunk {
    uint64_t nData = 0;
    uint32_t nClaimed = 0;
    uint64_t nPresent = 0;
    uint64_t nNext = 0;  // after the chunk and its pad byte
};

// Walks the chunks from pos to end looking for the id; false when none is there or a
// chunk header cannot be read.
bool FindChunk(cWaveFile& file, uint64_t pos, uint64_t end, const char* id, Chunk& out) {
    while (pos + kChunkHeader <= end) {
        uint8_t header[kChunkHeader];
        if (!file.ReadAt(pos, header, sizeof header)) return false;
        const uint32_t size = Le32(header + 4);
        const uint64_t data = pos + kChunkHeader;
        const uint64_t next = data + size + (size & 1);
        if (std::memcmp(header, id, 4) == 0) {
            out.nData = data;
            out.nClaimed = size;
            out.nPresent = std::min<uint64_t>(size, end - data);
            out.nNext = std::min(next, end);
            return true;
        }
        if (next >= end) return false;
        pos = next;
    }
    return false;
}

bool ReadWave(cWaveFile& file, WAVEDATA* out) {
    const uint64_t size = file.Size();

    // The RIFF chunk of form "WAVE" among the file's top-level chunks.
    uint64_t pos = 0;
    Chunk riff;
    for (;;) {
        if (!FindChunk(file, pos, size, "RIFF", riff)) return false;
        uint8_t form[4];
        if (riff.nPresent >= 4 && file.ReadAt(riff.nData, form, 4) && std::memcmp(form, "WAVE", 4) == 0)
            break;
        pos = riff.nNext;
    }
    pos = riff.nData + 4;
    const uint64_t end = riff.nData + riff.nPresent;

    Chunk fmt;
    uint8_t f[18] = {};
    if (!FindChunk(file, pos, end, "fmt ", fmt) || fmt.nClaimed < 16 || fmt.nPresent < 16 ||
        !file.ReadAt(fmt.nData, f, fmt.nPresent >= 18 ? 18 : 16))
        return false;
    WAVEFORMATEX wfx;
    wfx.wFormatTag = Le16(f);
    wfx.nChannels = Le16(f + 2);
    wfx.nSamplesPerSec = Le32(f + 4);
    wfx.nAvgBytesPerSec = Le32(f + 8);
    wfx.nBlockAlign = Le16(f + 12);
    wfx.wBitsPerSample = Le16(f + 14);
    wfx.cbSize = fmt.nPresent >= 18 ? Le16(f + 16) : 0;
    if (wfx.wFormatTag != WAVE_FORMAT_PCM) return false;

    Chunk data;
    if (!FindChunk(file, fmt.nNext, end, "data", data)) return false;
    // At most the claimed size, so it fits in 32 bits.
    auto n = static_cast<size_t>(data.nPresent);
    if (n < data.nClaimed && wfx.nBlockAlign > 0) n -= n % wfx.nBlockAlign;  // whole frames of a cut chunk

    std::unique_ptr<BYTE[]> samples;
    // No sound buffer takes more: the count alone says why the wave is refused, and
    // reading samples that are thrown away would cost their memory several times over.
    if (n <= DSBSIZE_MAX) {
        SoundMemoryStep("file");
        samples.reset(new BYTE[n > 0 ? n : 1]);
        if (!file.ReadAt(data.nData, samples.get(), n)) return false;
    }
    out->wfx = wfx;
    out->lpData = std::move(samples);
    out->dwSize = static_cast<DWORD>(n);
    return true;
}

}  // namespace

bool DS_ReadWav(const char* file, WAVEDATA* out) {
    struct cCloser {
        void operator()(FILE* f) const { std::fclose(f); }
    };
    // Held so that a std::bad_alloc of the samples leaves no file open.
    const std::unique_ptr<FILE, cCloser> f(OpenFile(file, "rb"));
    if (!f || !out) return false;
    cWaveFile wave(f.get());
    return ReadWave(wave, out);
}

void DS_FreeWav(WAVEDATA* data) {
    if (!data) return;
    data->lpData.reset();
    data->dwSize = 0;
}
