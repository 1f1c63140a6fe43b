// tools/makegame/audio.cpp
#include "tools/makegame/audio.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "tools/makegame/canvas.h"

namespace {

namespace fs = std::filesystem;

// The voices of the synthesiser, all in integer steps so every machine makes the
// same samples.
enum eWave { kSquare, kTriangle, kNoise, kSaw };

// A voice from f0 to f1 Hz over the sound's length, with a linear attack and a
// linear release to silence, at peak amplitude amp.
struct cVoice {
    // The sound tables fill these fields by position, so their order must not change without
    // changing the tables.
    eWave wave = kSquare;
    // Start and end frequency; equal values hold a steady pitch.
    int f0 = 440, f1 = 440;
    int ms = 100;
    int attackMs = 5;
    int amp = 9000;
    // Silence before the voice, which turns a list of voices into a sequence. In "Decide" the
    // second voice starts at 50 ms while the first runs to 60, so they overlap by 10 ms.
    int delayMs = 0;
};

// Adds one voice to what out already holds, so voices can be mixed in turn into the same buffer.
void Mix(std::vector<int16_t>& out, const cVoice& v, uint32_t seed) {
    const int start = v.delayMs * kSampleRate / 1000;
    const int n = v.ms * kSampleRate / 1000;
    // At least one attack sample, so the envelope of sample 0 is 0 and the voice starts from
    // silence.
    const int attack = std::max(1, v.attackMs * kSampleRate / 1000);
    // Only ever grows the buffer: a short voice must not cut off a longer one mixed earlier.
    if (static_cast<int>(out.size()) < start + n) out.resize(start + n, 0);
    uint32_t phase = 0;  // 16.16 fraction of a period
    // The xorshift below maps 0 to 0 for ever, so the lowest bit is set to keep the state
    // non-zero.
    uint32_t noise = seed | 1u;
    int held = 0;
    for (int i = 0; i < n; ++i) {
        // The frequency moves in a straight line: from 440 to 220 Hz it is 330 halfway through.
        // The product is taken in 64 bits to leave room for long voices.
        const int64_t f = v.f0 + static_cast<int64_t>(v.f1 - v.f0) * i / n;
        // The part of a period that passes in one sample, in 65536ths. A frequency of a quarter of
        // the sample rate adds 16384, so the wave repeats every four samples.
        phase += static_cast<uint32_t>((f << 16) / kSampleRate);
        const uint32_t p = phase & 0xFFFF;
        int s;
        switch (v.wave) {
            case kSquare:
                s = p < 0x8000 ? 32767 : -32767;
                break;
            case kTriangle:
                s = p < 0x8000 ? -32767 + static_cast<int>(p) : 32767 - static_cast<int>(p - 0x8000);
                break;
            case kSaw:
                s = static_cast<int>(p) - 32768;
                break;
            default:
                // A new noise value each time the phase wraps: f sets its colour.
                if (phase >> 16 != static_cast<uint32_t>(held)) {
                    // The whole part of the phase counts finished periods. Remembering it keeps
                    // the same noise value until the next period begins.
                    held = static_cast<int>(phase >> 16);
                    noise ^= noise << 13;
                    noise ^= noise >> 17;
                    noise ^= noise << 5;
                }
                s = static_cast<int>(noise & 0xFFFF) - 32768;
                break;
        }
        // The envelope runs from 0 to 256 and has no sustain: the release starts as soon as the
        // attack ends. With n 1000 and attack 100, sample 50 gets 128, sample 100 gets 256 and
        // sample 550 is back at 128.
        const int env = i < attack ? 256 * i / attack : 256 * (n - i) / std::max(1, n - attack);
        // Scales to the peak first and then by the envelope: full scale 32767 at amp 7000 and
        // envelope 128 gives 3500.
        const int64_t value = static_cast<int64_t>(s) * v.amp / 32767 * env / 256;
        // Summed as int and then clamped, so loud overlaps flatten at the limit and do not wrap
        // round: 30000 plus 9000 becomes 32767.
        const int mixed = out[start + i] + static_cast<int>(value);
        out[start + i] = static_cast<int16_t>(std::clamp(mixed, -32767, 32767));
    }
}

cSoundFile MakeSound(const std::string& name, std::initializer_list<cVoice> voices, uint32_t seed = 1) {
    cSoundFile s;
    s.strPath = "wave\\" + name + ".wav";
    uint32_t k = seed;
    // Each voice of a sound gets its own seed, so two noise voices would differ. The product wraps
    // modulo 2^32, which is defined for unsigned values. Voices other than noise ignore it.
    for (const cVoice& v : voices) Mix(s.vSample, v, k++ * 2654435761u);
    return s;
}

}  // namespace

std::vector<cSoundFile> SystemSounds() {
    // Each voice reads wave, start and end frequency, length, attack, peak and delay, with the
    // delay 0 when left out. The notes of "Clear" start at 0, 120, 240 and 360 ms and the last
    // sounds for 400, so the whole lasts 760 ms.
    return {
        MakeSound("Cursor", {{kSquare, 880, 880, 40, 2, 6000}}),
        MakeSound("Decide", {{kSquare, 660, 660, 60, 2, 7000}, {kSquare, 990, 990, 90, 2, 7000, 50}}),
        MakeSound("Cancel", {{kSquare, 440, 220, 120, 2, 7000}}),
        MakeSound("Error", {{kSaw, 160, 150, 200, 2, 8000}}),
        MakeSound("Pause", {{kTriangle, 1320, 1320, 60, 2, 9000}, {kTriangle, 990, 990, 80, 2, 9000, 60}}),
        MakeSound("Save", {{kTriangle, 523, 523, 90, 3, 9000}, {kTriangle, 784, 784, 160, 3, 9000, 90}}),
        MakeSound("Switch", {{kSquare, 1200, 1000, 50, 2, 5000}}),
        MakeSound("Start", {{kSquare, 392, 784, 300, 5, 7000}}),
        MakeSound("Damage", {{kNoise, 3000, 800, 200, 2, 9000}, {kSquare, 300, 120, 200, 2, 5000}}),
        MakeSound("Death", {{kTriangle, 660, 110, 700, 5, 11000}}),
        MakeSound("Clear", {{kSquare, 523, 523, 120, 3, 6000},
                            {kSquare, 659, 659, 120, 3, 6000, 120},
                            {kSquare, 784, 784, 120, 3, 6000, 240},
                            {kSquare, 1047, 1047, 400, 3, 7000, 360}}),
        MakeSound("GameOver", {{kTriangle, 392, 392, 250, 5, 9000},
                               {kTriangle, 330, 330, 250, 5, 9000, 250},
                               {kTriangle, 262, 196, 600, 5, 9000, 500}}),
        MakeSound("ExtraLife", {{kSquare, 784, 784, 80, 2, 6000}, {kSquare, 1568, 1568, 160, 2, 6000, 80}}),
        MakeSound("Item", {{kSquare, 988, 988, 50, 2, 6000}, {kSquare, 1319, 1319, 120, 2, 6000, 50}}),
        MakeSound("Message", {{kTriangle, 1760, 1760, 30, 1, 7000}}),
        MakeSound("Ranking", {{kTriangle, 784, 1568, 250, 3, 9000}}),
        MakeSound("Warp", {{kSaw, 200, 1600, 350, 5, 6000}}),
    };
}

std::vector<cSoundFile> UserSounds() {
    // The number after the voices is the first seed. "Roar" starts from 5, so its noise, as the
    // second voice, uses 6.
    return {
        MakeSound("Jump", {{kSquare, 300, 900, 150, 2, 6000}}),
        MakeSound("Coin", {{kSquare, 1319, 1319, 60, 1, 6000}, {kSquare, 1760, 1760, 160, 1, 6000, 60}}),
        MakeSound("Shot", {{kNoise, 6000, 2000, 90, 1, 7000}, {kSquare, 900, 300, 90, 1, 4000}}),
        MakeSound("Explosion", {{kNoise, 2000, 200, 600, 3, 12000}}, 9),
        MakeSound("Spring", {{kTriangle, 200, 1200, 200, 2, 11000}}),
        MakeSound("Roar", {{kSaw, 110, 70, 500, 20, 9000}, {kNoise, 400, 200, 500, 20, 5000}}, 5),
    };
}

// Builds a 44-byte header followed by the samples.
std::vector<uint8_t> WaveImage(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> v;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    v.insert(v.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 1000 samples are 2000 data bytes, so 2036
    // stands here and the file has 2044.
    PutU32(v, 36 + dataBytes);
    v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(v, 16);
    // Format 1 is plain PCM; the next 1 is the channel count.
    PutU16(v, 1);
    PutU16(v, 1);
    PutU32(v, kSampleRate);
    // Bytes per second, then bytes per sample frame and bits per sample. All three follow from
    // 16-bit mono and must change together.
    PutU32(v, kSampleRate * 2);
    PutU16(v, 2);
    PutU16(v, 16);
    v.insert(v.end(), {'d', 'a', 't', 'a'});
    PutU32(v, dataBytes);
    for (int16_t s : samples) PutU16(v, static_cast<uint16_t>(s));
    return v;
}

namespace {

// A tune as notes: each note a key, a start and a length in sixteenths.
struct cNote {
    // Keys are MIDI note numbers. RenderTune does not use velocity, so it matters only in
    // MidiImage.
    int key, start, length, velocity;
};
struct cPart {
    // Channels count from 0, so 9 is the General MIDI drum channel, where keys choose instruments
    // instead of pitches.
    int channel, program;
    std::vector<cNote> notes;
};
struct cTune {
    int bpm;
    int sixteenths;  // the length; the tune loops from its end to its start
    std::vector<cPart> parts;
};

// Writes a MIDI variable-length number: seven bits a byte, highest group first, bit 7 set on all
// but the last. 1920 becomes 8F 00. Four bytes hold 28 bits, so larger values do not fit.
void PutVlq(std::vector<uint8_t>& v, uint32_t x) {
    uint8_t bytes[4];
    int n = 0;
    // Runs at least once, because 0 must still produce one byte.
    do {
        bytes[n++] = static_cast<uint8_t>(x & 0x7F);
        x >>= 7;
    } while (x && n < 4);
    for (int i = n - 1; i >= 0; --i) v.push_back(static_cast<uint8_t>(bytes[i] | (i ? 0x80 : 0)));
}

// MIDI files store the high byte first: 480 gives 00 00 01 E0.
void PutBE32(std::vector<uint8_t>& v, uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<uint8_t>(x >> s));
}

// The id must have at least four characters. The length counts the body alone, not the id or
// itself.
void PutChunk(std::vector<uint8_t>& file, const char* id, const std::vector<uint8_t>& body) {
    file.insert(file.end(), id, id + 4);
    PutBE32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
}

constexpr int kTicksPerSixteenth = 120;  // 480 a quarter

std::vector<uint8_t> MidiImage(const cTune& tune, const std::string& title) {
    std::vector<uint8_t> file;
    // Format 1, a track count filled in below, and 0x01E0, which is 480 ticks a quarter and must
    // agree with kTicksPerSixteenth.
    std::vector<uint8_t> head = {0, 1, 0, 0, 0x01, 0xE0};
    // One track more than the parts, for the tempo track. Only the low byte is written, which
    // allows up to 255 tracks.
    head[3] = static_cast<uint8_t>(1 + tune.parts.size());
    PutChunk(file, "MThd", head);
    // The tempo track: name, tempo, four-four time, and its end at the loop point.
    std::vector<uint8_t> t;
    PutVlq(t, 0);
    // The length is a variable-length number written as one byte, so a title must stay under 128
    // bytes.
    t.insert(t.end(), {0xFF, 0x03, static_cast<uint8_t>(title.size())});
    t.insert(t.end(), title.begin(), title.end());
    // Tempo is stored as microseconds a quarter in three bytes: 120 bpm gives 500000, or 07 A1 20.
    const uint32_t usPerQuarter = 60000000u / static_cast<uint32_t>(tune.bpm);
    PutVlq(t, 0);
    t.insert(t.end(), {0xFF, 0x51, 0x03, static_cast<uint8_t>(usPerQuarter >> 16),
                       static_cast<uint8_t>(usPerQuarter >> 8), static_cast<uint8_t>(usPerQuarter)});
    PutVlq(t, 0);
    // The denominator is a power of two, so 4 and 2 mean four-four. Then come 24 clocks a
    // metronome click and 8 thirty-seconds a quarter.
    t.insert(t.end(), {0xFF, 0x58, 0x04, 4, 2, 24, 8});
    // The end event waits for the full length: 8 bars are 128 sixteenths, or 15360 ticks.
    PutVlq(t, static_cast<uint32_t>(tune.sixteenths * kTicksPerSixteenth));
    t.insert(t.end(), {0xFF, 0x2F, 0x00});
    PutChunk(file, "MTrk", t);
    for (const cPart& part : tune.parts) {
        struct cEvent {
            uint32_t time;
            int order;  // note-offs before note-ons at the same time
            uint8_t status, a, b;
        };
        std::vector<cEvent> events;
        const uint8_t ch = static_cast<uint8_t>(part.channel);
        for (const cNote& n : part.notes) {
            events.push_back({static_cast<uint32_t>(n.start * kTicksPerSixteenth), 1,
                              static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(n.key),
                              static_cast<uint8_t>(n.velocity)});
            // Ends 10 ticks early, so a note of one sixteenth sounds for 110 ticks and a repeated
            // key is released before it is struck again.
            events.push_back({static_cast<uint32_t>((n.start + n.length) * kTicksPerSixteenth) - 10, 0,
                              static_cast<uint8_t>(0x80 | ch), static_cast<uint8_t>(n.key), 0});
        }
        // Events are stored as the time since the previous one, an unsigned difference, so they
        // must be in rising order before the loop below.
        std::stable_sort(events.begin(), events.end(), [](const cEvent& x, const cEvent& y) {
            return x.time != y.time ? x.time < y.time : x.order < y.order;
        });
        std::vector<uint8_t> tr;
        PutVlq(tr, 0);
        // Controller 7 sets the channel volume.
        tr.insert(tr.end(), {static_cast<uint8_t>(0xB0 | ch), 7, 100});
        if (part.channel != 9) {
            PutVlq(tr, 0);
            tr.insert(tr.end(), {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(part.program)});
        }
        uint32_t now = 0;
        for (const cEvent& e : events) {
            PutVlq(tr, e.time - now);
            now = e.time;
            tr.insert(tr.end(), {e.status, e.a, e.b});
        }
        // Fills up to the loop point so that all tracks end together. Notes must end within the
        // tune, or this unsigned difference would wrap.
        PutVlq(tr, static_cast<uint32_t>(tune.sixteenths * kTicksPerSixteenth) - now);
        tr.insert(tr.end(), {0xFF, 0x2F, 0x00});
        PutChunk(file, "MTrk", tr);
    }
    return file;
}

// A tune of bars over a chord progression: a melody drawn from the chord and scale
// with a fixed seed, a bass on the roots and a drum beat.
cTune Compose(int bpm, int root, const std::vector<int>& chords, bool minor, uint32_t seed, int leadProgram,
              int bassProgram, bool drums) {
    cTune tune;
    tune.bpm = bpm;
    // Each chord lasts one bar of 16 sixteenths.
    tune.sixteenths = static_cast<int>(chords.size()) * 16;
    const int majorScale[7] = {0, 2, 4, 5, 7, 9, 11};
    const int minorScale[7] = {0, 2, 3, 5, 7, 8, 10};
    const int* scale = minor ? minorScale : majorScale;
    // The seed fixes the melody, but so does the order of the draws: adding, removing or moving
    // one changes the notes that follow.
    cToolRandom rnd(seed);
    cPart lead{0, leadProgram, {}}, bass{1, bassProgram, {}}, pad{2, 48, {}}, drum{9, 0, {}};
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const int b = static_cast<int>(bar) * 16;
        const int degree = chords[bar];
        const auto scaleKey = [&](int step) {
            // Rounds down for negative steps too, so the scale continues below the root: step -1
            // gives octave -1 and index 6, which in major is root - 1. Step 9 gives octave 1 and
            // index 2, or root + 16.
            const int octave = step >= 0 ? step / 7 : -((-step + 6) / 7);
            return root + 12 * octave + scale[((step % 7) + 7) % 7];
        };
        // Two bass notes a bar, two octaves below the chord root.
        for (int k = 0; k < 16; k += 8) bass.notes.push_back({scaleKey(degree) - 24, b + k, 6, 90});
        // Every second scale step makes a triad: degree 5 in C major, root 60, gives keys 69, 72
        // and 76.
        for (int tone : {0, 2, 4}) pad.notes.push_back({scaleKey(degree + tone), b, 16, 50});
        int pos = 0;
        // Starts each bar on a chord tone, at least an octave above the chord root: draws of 0, 1
        // and 2 give the root, third and fifth.
        int step = degree + 7 + 2 * rnd.Below(3);
        while (pos < 16) {
            const int len = (rnd.Below(4) == 0) ? 4 : 2;
            // A draw of 0 leaves a rest; the position and step still advance below. The length is
            // cut at the bar line, so a 4 drawn at position 14 sounds for 2.
            if (rnd.Below(6) != 0)
                lead.notes.push_back({scaleKey(step), b + pos, std::min(len, 16 - pos), 96});
            step += rnd.Below(5) - 2;
            // Holds the wandering line to a range of eight steps that moves with the chord.
            step = std::clamp(step, degree + 4, degree + 11);
            pos += len;
        }
        if (drums) {
            // In General MIDI 36 is the bass drum, on the first and third beats, 38 the snare on
            // the second and fourth, and 42 the closed hi-hat on every eighth.
            for (int k = 0; k < 16; k += 4) drum.notes.push_back({k % 8 == 0 ? 36 : 38, b + k, 1, 100});
            for (int k = 0; k < 16; k += 2) drum.notes.push_back({42, b + k, 1, 60});
        }
    }
    tune.parts = {lead, bass, pad};
    if (drums) tune.parts.push_back(drum);
    return tune;
}

// The tune rendered with the tool's own voices: each note a triangle (lead) or a
// square (bass) with a short release, mixed into 16-bit mono.
std::vector<int16_t> RenderTune(const cTune& tune) {
    std::vector<int16_t> out;
    // A sixteenth is a quarter of 60000 / bpm. The division drops the fraction, so 90 bpm gives
    // 166 ms; starts, lengths and the final size all use this same value and stay in step.
    const int msPerSixteenth = 15000 / tune.bpm;
    for (const cPart& part : tune.parts) {
        // Drum keys are not pitches, so they cannot be turned into frequencies.
        if (part.channel == 9) continue;
        for (const cNote& n : part.notes) {
            // Equal temperament from key 69 at 440 Hz: 12 keys up doubles it, so key 81 gives 880.
            const double freq = 440.0 * std::pow(2.0, (n.key - 69) / 12.0);
            cVoice v;
            v.wave = part.channel == 0 ? kTriangle : kSquare;
            v.f0 = v.f1 = static_cast<int>(freq + 0.5);
            v.ms = n.length * msPerSixteenth;
            v.delayMs = n.start * msPerSixteenth;
            v.attackMs = 8;
            v.amp = part.channel == 0 ? 7000 : (part.channel == 1 ? 3500 : 1500);
            Mix(out, v, 1);
        }
    }
    // Cuts or pads to the tune's exact length, so that it loops on the bar.
    out.resize(static_cast<size_t>(tune.sixteenths) * msPerSixteenth * kSampleRate / 1000, 0);
    return out;
}

// Ogg Vorbis of 16-bit mono samples, with a fixed stream serial.
std::vector<uint8_t> OggImage(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // One channel, variable bit rate at quality 0.2. On failure the empty vector is the error
    // signal that WriteAudio tests.
    if (vorbis_encode_init_vbr(&vi, 1, kSampleRate, 0.2f) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", "Options");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // With a constant serial number, the stream does not vary from run to run on that account.
    ogg_stream_init(&os, 0x33);
    ogg_page og;
    ogg_packet op;
    const auto takePage = [&]() {
        // The page points into memory owned by the stream, so it is copied before the next call on
        // it.
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComment, &headerCode);
    // A Vorbis stream must begin with these three packets in this order. The flush after them ends
    // the page, so audio data starts on a fresh one.
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComment);
    ogg_stream_packetin(&os, &headerCode);
    while (ogg_stream_flush(&os, &og) != 0) takePage();
    const size_t chunk = 1024;
    for (size_t pos = 0;; pos += chunk) {
        // 2500 samples are fed as 1024, 1024 and 452; the next pass gets 0.
        const size_t n = pos < samples.size() ? std::min(chunk, samples.size() - pos) : 0;
        if (n == 0) {
            // A count of 0 tells the encoder that the input has ended, so it releases its last
            // blocks.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) buffer[0][i] = samples[pos + i] / 32768.0f;
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
        }
        // One write may yield no block or several, so the encoder is drained before more input is
        // given.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is taken here: packets come from the bitrate manager in the loop below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) takePage();
            }
        }
        // Leaves only after the drain above, so the last blocks are not lost.
        if (n == 0) break;
    }
    while (ogg_stream_flush(&os, &og) != 0) takePage();
    // Torn down in the reverse order of set-up, as the block depends on the encoder state and that
    // on the info.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace

std::vector<cTuneFile> Tunes() {
    // Keys: C4 60. Chords as scale degrees from 0.
    const cTune title = Compose(120, 60, {0, 5, 3, 4, 0, 5, 3, 4}, false, 11, 80, 33, true);
    // Eight chords at 100 bpm make 32 quarters, or 19.2 seconds. Each tune has its own seed.
    const cTune map = Compose(100, 62, {0, 3, 4, 0, 5, 3, 4, 0}, false, 12, 73, 32, false);
    const cTune select = Compose(112, 57, {0, 5, 3, 4}, true, 13, 11, 33, true);
    // This tune is rendered to samples, and RenderTune ignores programs, so the two instrument
    // numbers do not affect its sound.
    const cTune option = Compose(90, 65, {0, 3, 0, 4}, false, 14, 0, 32, false);
    const cTune stage = Compose(140, 64, {0, 0, 3, 4, 0, 0, 5, 4}, false, 15, 81, 38, true);
    const cTune castle = Compose(150, 57, {0, 5, 6, 4, 0, 5, 6, 4}, true, 16, 30, 34, true);
    const cTune clear = Compose(130, 60, {0, 3, 4, 0}, false, 17, 56, 33, true);
    return {
        {"Title", "bgm\\Title.mid", MidiImage(title, "Title")},
        {"World map", "bgm\\Map.mid", MidiImage(map, "World map")},
        {"Stage select", "bgm\\Select.mid", MidiImage(select, "Stage select")},
        {"Options", "bgm\\Option.ogg", OggImage(RenderTune(option))},
        {"Field", "bgm\\Field.mid", MidiImage(stage, "Field")},
        {"Castle", "bgm\\Castle.mid", MidiImage(castle, "Castle")},
        {"Fanfare", "bgm\\Fanfare.mid", MidiImage(clear, "Fanfare")},
    };
}

bool WriteAudio(const std::string& outDir) {
    const fs::path out(outDir);
    // Folders that already exist are accepted. This form throws when one cannot be made, so such a
    // failure does not come back as false.
    fs::create_directories(out / "wave");
    fs::create_directories(out / "bgm");
    const auto native = [&](const std::string& programPath) {
        std::string p = programPath;
        // Program paths use backslashes: wave\Jump.wav becomes wave/Jump.wav under the output
        // folder.
        std::replace(p.begin(), p.end(), '\\', '/');
        return (out / p).string();
    };
    std::vector<cSoundFile> sounds = SystemSounds();
    // The returned vector lives until the loop ends, so its sounds can be moved out without
    // copying the samples.
    for (cSoundFile& s : UserSounds()) sounds.push_back(std::move(s));
    for (const cSoundFile& s : sounds)
        if (!WriteFileBytes(native(s.strPath), WaveImage(s.vSample))) return false;
    for (const cTuneFile& t : Tunes()) {
        if (t.vImage.empty()) {
            std::fprintf(stderr, "makegame: cannot encode %s\n", t.strPath.c_str());
            return false;
        }
        // The first failed write ends the run; files written before it stay on disk.
        if (!WriteFileBytes(native(t.strPath), t.vImage)) return false;
    }
    return true;
}
