// tests/support/midi_writer.h
// Builds standard MIDI files from their layout: big-endian chunk fields and
// variable-length delta times, written here independently of the reader.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/byte_writer.h"

class MidiTrackWriter {
public:
    // A delta time as a variable-length quantity (any value below 2^28).
    MidiTrackWriter& Delta(uint32_t v) {
        uint8_t groups[4];
        int n = 0;
        do {
            groups[n++] = v & 0x7F;
            v >>= 7;
        } while (v && n < 4);
        for (int i = n - 1; i >= 0; --i) m_Bytes.push_back(groups[i] | (i ? 0x80 : 0));
        return *this;
    }
    MidiTrackWriter& Raw(std::initializer_list<uint8_t> bytes) {
        m_Bytes.insert(m_Bytes.end(), bytes);
        return *this;
    }
    // Delta time then the event's bytes.
    MidiTrackWriter& Event(uint32_t delta, std::initializer_list<uint8_t> bytes) {
        return Delta(delta).Raw(bytes);
    }
    MidiTrackWriter& Tempo(uint32_t delta, uint32_t usPerQuarter) {
        return Event(delta, {0xFF, 0x51, 0x03, uint8_t(usPerQuarter >> 16), uint8_t(usPerQuarter >> 8),
                             uint8_t(usPerQuarter)});
    }
    MidiTrackWriter& End(uint32_t delta) { return Event(delta, {0xFF, 0x2F, 0x00}); }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

inline void PutBE16(ByteWriter& w, uint16_t v) {
    w.U8(v >> 8).U8(v & 0xFF);
}
inline void PutBE32(ByteWriter& w, uint32_t v) {
    PutBE16(w, v >> 16);
    PutBE16(w, v & 0xFFFF);
}

// "MThd", 6, format, track count, division, then each track as an "MTrk" chunk.
inline ByteWriter MidiFile(uint16_t format, uint16_t division, const std::vector<MidiTrackWriter>& tracks) {
    ByteWriter w;
    w.Bytes("MThd");
    PutBE32(w, 6);
    PutBE16(w, format);
    PutBE16(w, static_cast<uint16_t>(tracks.size()));
    PutBE16(w, division);
    for (const auto& t : tracks) {
        w.Bytes("MTrk");
        PutBE32(w, static_cast<uint32_t>(t.Bytes().size()));
        for (uint8_t b : t.Bytes()) w.U8(b);
    }
    return w;
}

// The image a format-0 rebuild must give: the 22-byte header and the track bytes.
inline std::vector<uint8_t> Format0Image(uint16_t division, const MidiTrackWriter& track) {
    return MidiFile(0, division, {track}).Data();
}
