// tests/tools/music_render_test.cpp
// The musicrender tool's render, in process: a looping MIDI song goes on from its
// start on the very sample its end falls on, and an Ogg file renders without the
// synthesizer.
#include "tools/musicrender/music_render.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tests/support/midi_writer.h"
#include "tests/support/ogg_writer.h"
#include "tests/support/sf2_writer.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kRate = 48000;

// The output frames of the note-ons (90 3C) in a listing of "tick frame word" lines.
std::vector<uint64_t> NoteOnFrames(const std::string& listing) {
    std::vector<uint64_t> frames;
    std::istringstream in(listing);
    std::string line;
    while (std::getline(in, line)) {
        unsigned long long tick = 0, frame = 0;
        unsigned word = 0;
        if (std::sscanf(line.c_str(), "%llu %llu %x", &tick, &frame, &word) == 3 && (word & 0xFFFF) == 0x3C90)
            frames.push_back(frame);
    }
    return frames;
}

// The first frame at or after nFrom whose left sample is louder than the threshold.
size_t FirstSound(const std::vector<int16_t>& stereo, size_t nFrom) {
    for (size_t f = nFrom; 2 * f < stereo.size(); ++f)
        if (std::abs(int(stereo[2 * f])) > 300) return f;
    return SIZE_MAX;
}

}  // namespace

TEST(MusicRender, ALoopingMidiSongStartsEachPassOnTheSampleItsEndFallsOn) {
    TempDir dir;
    // One second a pass at 96 ticks a quarter and 500000 us: a quarter-second note,
    // then silence up to the end at tick 192.
    MidiTrackWriter t;
    t.Event(0, {0x90, 0x3C, 0x7F}).Event(48, {0x80, 0x3C, 0x00}).End(144);
    ASSERT_TRUE(MidiFile(0, 96, {t}).WriteTo(dir.File("loop.mid")));
    ASSERT_TRUE(TinySoundFont(kRate).WriteTo(dir.File("tiny.sf2")));

    char* text = nullptr;
    size_t size = 0;
    FILE* listing = open_memstream(&text, &size);
    ASSERT_NE(listing, nullptr);
    cMusicRenderOptions options;
    options.nRate = kRate;
    options.dSeconds = 3.5;
    options.bLoop = true;
    options.soundFont = dir.File("tiny.sf2");
    options.lpListing = listing;
    std::vector<int16_t> frames;
    std::string error;
    const bool bRendered = RenderMusicFile(dir.File("loop.mid"), options, &frames, &error);
    std::fclose(listing);
    const std::string lines(text, size);
    std::free(text);
    ASSERT_TRUE(bRendered) << error;

    EXPECT_EQ(NoteOnFrames(lines), (std::vector<uint64_t>{0, 48000, 96000, 144000}));
    // The synthesizer's first voice starts from a fresh state, so its sound may cross
    // the threshold a few frames apart from later ones; every later pass sounds at the
    // same offset from its start, within one of the synthesizer's 64-frame blocks of the first.
    const size_t nFirst = FirstSound(frames, 0);
    ASSERT_LT(nFirst, size_t(64));
    const size_t nSecond = FirstSound(frames, 48000 - 4000);
    ASSERT_GE(nSecond, size_t(48000)) << "the first pass still sounds at its end";
    EXPECT_LT(nSecond - 48000, nFirst + 64);
    for (size_t pass = 2; pass <= 3; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(FirstSound(frames, pass * 48000 - 4000), nSecond + (pass - 1) * 48000);
    }
}

// A sound font that cannot be loaded does not matter to an Ogg file: the synthesizer
// is made only for MIDI.
TEST(MusicRender, AnOggFileRendersWithoutTheSynthesizer) {
    TempDir dir;
    ASSERT_TRUE(WriteOggSine(dir.File("tune.ogg"), 44100, 1, 441.0, 44100));
    ASSERT_TRUE(ByteWriter().Bytes("not a sound font").WriteTo(dir.File("broken.sf2")));
    cMusicRenderOptions options;
    options.nRate = kRate;
    options.soundFont = dir.File("broken.sf2");
    std::vector<int16_t> frames;
    std::string error;
    ASSERT_TRUE(RenderMusicFile(dir.File("tune.ogg"), options, &frames, &error)) << error;
    EXPECT_NEAR(double(frames.size() / 2), double(kRate), 2048.0);
    EXPECT_LT(FirstSound(frames, 0), size_t(kRate / 10));

    ASSERT_TRUE(MidiFile(0, 96, {MidiTrackWriter().Event(0, {0x90, 0x3C, 0x7F}).End(96)})
                    .WriteTo(dir.File("tune.mid")));
    EXPECT_FALSE(RenderMusicFile(dir.File("tune.mid"), options, &frames, &error));
    EXPECT_EQ(error, "the sound font cannot be loaded: " + dir.File("broken.sf2"));
}
