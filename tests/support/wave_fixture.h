// tests/support/wave_fixture.h
// RIFF wave files for the sound tests, chunk by chunk from the RIFF layout: a chunk
// is its four-byte id, a 32-bit size and the bytes, padded to an even length.
#pragma once

#include <string>

#include "support/byte_writer.h"

// A chunk; claimedSize overrides the size field (a chunk that says more than it holds).
inline ByteWriter WaveChunk(const std::string& id, const ByteWriter& body, int64_t claimedSize = -1) {
    ByteWriter w;
    w.Bytes(id).U32(
        static_cast<uint32_t>(claimedSize >= 0 ? claimedSize : static_cast<int64_t>(body.Size())));
    w.Append(body);
    if (body.Size() & 1) w.U8(0);
    return w;
}

// The "fmt " chunk: the 16-byte PCM record, then cbSize and zero bytes up to fmtSize
// (or the record cut to fmtSize bytes).
inline ByteWriter FmtChunk(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t blockAlign,
                           size_t fmtSize = 16) {
    ByteWriter r;
    r.U16(tag).U16(channels).U32(rate).U32(rate * blockAlign).U16(blockAlign).U16(bits);
    if (fmtSize >= 18) r.U16(static_cast<uint16_t>(fmtSize - 18));
    while (r.Size() < fmtSize) r.U8(0);
    ByteWriter cut;  // a chunk shorter than the record
    for (size_t i = 0; i < fmtSize && i < r.Size(); ++i) cut.U8(r.Data()[i]);
    return WaveChunk("fmt ", cut);
}

inline ByteWriter RiffWave(const ByteWriter& chunks) {
    ByteWriter body;
    body.Bytes("WAVE").Append(chunks);
    return WaveChunk("RIFF", body);
}

// A whole PCM file of one "fmt " and one "data" chunk.
inline ByteWriter PcmWave(uint16_t channels, uint32_t rate, uint16_t bits, const ByteWriter& samples) {
    const auto align = static_cast<uint16_t>(channels * bits / 8);
    return RiffWave(
        ByteWriter().Append(FmtChunk(1, channels, rate, bits, align)).Append(WaveChunk("data", samples)));
}
