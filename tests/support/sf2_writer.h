// tests/support/sf2_writer.h
// A tiny SoundFont 2 file written from the format's layout: one preset (bank 0,
// program 0) over one instrument whose single sample is a looped sine, so a
// synthesizer's output is predictable and no installed sound font is needed.
#pragma once

#include <cmath>
#include <string>

#include "tests/support/byte_writer.h"

namespace sf2_detail {

inline ByteWriter Chunk(const char* id, const ByteWriter& body) {
    ByteWriter w;
    w.Bytes(std::string(id, 4)).U32(static_cast<uint32_t>(body.Size())).Append(body);
    if (body.Size() & 1) w.U8(0);
    return w;
}

inline ByteWriter List(const char* type, const ByteWriter& body) {
    ByteWriter inner;
    inner.Bytes(std::string(type, 4)).Append(body);
    return Chunk("LIST", inner);
}

inline ByteWriter Name20(const std::string& s) {
    ByteWriter w;
    w.Bytes(s.substr(0, 19)).Fill(20 - std::min<size_t>(s.size(), 19), 0);
    return w;
}

}  // namespace sf2_detail

// periodSamples samples make one period of the sine; the sample holds `periods`
// periods at nRate, recorded as key `key`, and loops over all but the first period.
inline ByteWriter TinySoundFont(int nRate = 44100, int periodSamples = 100, int periods = 4, int key = 60) {
    using namespace sf2_detail;
    const double kPi = 3.14159265358979323846;
    const uint32_t n = static_cast<uint32_t>(periodSamples * periods);
    ByteWriter info;
    info.Append(Chunk("ifil", ByteWriter().U16(2).U16(1)));
    info.Append(Chunk("isng", ByteWriter().Bytes("EMU8000").U8(0)));
    info.Append(Chunk("INAM", ByteWriter().Bytes("Tiny").U16(0)));  // text chunks are even-sized
    ByteWriter samples;
    for (uint32_t i = 0; i < n; ++i)
        samples.I16(static_cast<int16_t>(std::lround(16000 * std::sin(2 * kPi * i / periodSamples))));
    samples.Fill(46 * 2, 0);  // the zero samples every sample must be followed by
    ByteWriter sdta = Chunk("smpl", samples);

    ByteWriter phdr;
    phdr.Append(Name20("Sine")).U16(0).U16(0).U16(0).U32(0).U32(0).U32(0);
    phdr.Append(Name20("EOP")).U16(0).U16(0).U16(1).U32(0).U32(0).U32(0);
    ByteWriter pbag = ByteWriter().U16(0).U16(0).U16(1).U16(0);
    ByteWriter pmod = ByteWriter().Fill(10, 0);
    ByteWriter pgen = ByteWriter().U16(41).U16(0).U16(0).U16(0);  // instrument 0, then the terminal
    ByteWriter inst;
    inst.Append(Name20("Sine")).U16(0);
    inst.Append(Name20("EOI")).U16(1);
    ByteWriter ibag = ByteWriter().U16(0).U16(0).U16(2).U16(0);
    ByteWriter imod = ByteWriter().Fill(10, 0);
    // sampleModes 1 (loop), then sampleID 0 (last in a zone), then the terminal.
    ByteWriter igen = ByteWriter().U16(54).U16(1).U16(53).U16(0).U16(0).U16(0);
    ByteWriter shdr;
    shdr.Append(Name20("Sine")).U32(0).U32(n).U32(static_cast<uint32_t>(periodSamples)).U32(n);
    shdr.U32(static_cast<uint32_t>(nRate)).U8(static_cast<uint8_t>(key)).U8(0).U16(0).U16(1);
    shdr.Append(Name20("EOS")).U32(0).U32(0).U32(0).U32(0).U32(0).U8(0).U8(0).U16(0).U16(0);
    ByteWriter pdta;
    pdta.Append(Chunk("phdr", phdr)).Append(Chunk("pbag", pbag)).Append(Chunk("pmod", pmod));
    pdta.Append(Chunk("pgen", pgen)).Append(Chunk("inst", inst)).Append(Chunk("ibag", ibag));
    pdta.Append(Chunk("imod", imod)).Append(Chunk("igen", igen)).Append(Chunk("shdr", shdr));

    ByteWriter body;
    body.Bytes("sfbk").Append(List("INFO", info)).Append(List("sdta", sdta)).Append(List("pdta", pdta));
    return Chunk("RIFF", body);
}
