// shell/wave_file.cpp
#include "shell/wave_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/file_system.h"

namespace {

constexpr size_t kChunkHeader = 8;

uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A chunk found inside [begin, end): where its data starts and how many of its
// claimed bytes the range really holds.
struct Chunk {
    size_t nData = 0;
    uint32_t nClaimed = 0;
    size_t nPresent = 0;
    size_t nNext = 0;  // after the chunk and its pad byte
};

// Walks the chunks from pos to end looking for the id; false when none is there.
bool FindChunk(const std::vector<uint8_t>& bytes, size_t pos, size_t end, const char* id, Chunk& out) {
    while (pos + kChunkHeader <= end) {
        const uint32_t size = Le32(&bytes[pos + 4]);
        const size_t data = pos + kChunkHeader;
        const uint64_t next = static_cast<uint64_t>(data) + size + (size & 1);
        if (std::memcmp(&bytes[pos], id, 4) == 0) {
            out.nData = data;
            out.nClaimed = size;
            out.nPresent = static_cast<size_t>(std::min<uint64_t>(size, end - data));
            out.nNext = static_cast<size_t>(std::min<uint64_t>(next, end));
            return true;
        }
        if (next >= end) return false;
        pos = static_cast<size_t>(next);
    }
    return false;
}

}  // namespace

bool DS_ReadWav(const char* file, WAVEDATA* out) {
    std::vector<uint8_t> bytes;
    return out && ReadFileBytes(file, bytes) && DS_ReadWavBytes(bytes, out);
}

bool DS_ReadWavBytes(const std::vector<uint8_t>& bytes, WAVEDATA* out) {
    if (!out) return false;

    // The RIFF chunk of form "WAVE" among the file's top-level chunks.
    size_t pos = 0, end = 0;
    Chunk riff;
    for (;;) {
        if (!FindChunk(bytes, pos, bytes.size(), "RIFF", riff)) return false;
        if (riff.nPresent >= 4 && std::memcmp(&bytes[riff.nData], "WAVE", 4) == 0) break;
        pos = riff.nNext;
    }
    pos = riff.nData + 4;
    end = riff.nData + riff.nPresent;

    Chunk fmt;
    if (!FindChunk(bytes, pos, end, "fmt ", fmt) || fmt.nClaimed < 16 || fmt.nPresent < 16) return false;
    const uint8_t* f = &bytes[fmt.nData];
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
    if (!FindChunk(bytes, fmt.nNext, end, "data", data)) return false;
    size_t n = data.nPresent;
    if (n < data.nClaimed && wfx.nBlockAlign > 0) n -= n % wfx.nBlockAlign;  // whole frames of a cut chunk

    out->wfx = wfx;
    out->lpData.reset(new BYTE[n > 0 ? n : 1]);
    std::memcpy(out->lpData.get(), bytes.data() + data.nData, n);
    out->dwSize = static_cast<DWORD>(n);
    return true;
}

void DS_FreeWav(WAVEDATA* data) {
    if (!data) return;
    data->lpData.reset();
    data->dwSize = 0;
}
