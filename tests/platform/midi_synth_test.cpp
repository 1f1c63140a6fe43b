// tests/platform/midi_synth_test.cpp
// The synthesizer over a byte-written sound font: one looped sine, 441 Hz at key 60.
#include "platform/midi_synth.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/sf2_writer.h"
#include "tests/support/temp_dir.h"

namespace {

class MidiSynthTest : public ::testing::Test {
protected:
    TempDir m_Dir;
    std::string m_Font;
    void SetUp() override {
        m_Font = m_Dir.File("tiny.sf2");
        ASSERT_TRUE(TinySoundFont().WriteTo(m_Font));
    }
};

// The word holds the status in its low byte and the data bytes above it: 0x7F3C90 is status 0x90
// (note on, channel 0), key 0x3C = 60, velocity 0x7F = 127.
MIDISINKEVENT Short(DWORD word) {
    return {0, 0, word, nullptr, 0};
}

std::vector<float> Render(cMidiSink& sink, int nFrames) {
    // Two floats a frame, left and right. The 123 filled in first makes samples the sink leaves
    // unwritten show up as a huge peak instead of silence.
    std::vector<float> out(2 * nFrames, 123.0f);
    sink.Render(out.data(), nFrames);
    return out;
}

float Peak(const std::vector<float>& v, size_t from = 0) {
    float p = 0;
    for (size_t i = from; i < v.size(); ++i) p = std::max(p, std::abs(v[i]));
    return p;
}

}  // namespace

TEST_F(MidiSynthTest, ANoteSoundsAtItsPitchAndStopSilencesIt) {
    auto sink = CreateSynthSinkFrom(44100, m_Font);
    ASSERT_NE(sink, nullptr);
    EXPECT_LT(Peak(Render(*sink, 512)), 1e-4f);  // silence before any note
    sink->Event(Short(0x7F3C90));                // note 60, velocity 127
    std::vector<float> out = Render(*sink, 44100);
    EXPECT_GT(Peak(out, 2 * 4410), 0.01f);
    // Steps of two stay on one channel. The first 4410 frames, 0.1 s, are skipped, leaving 0.9 s:
    // 2 * 441 * 9 / 10 = 793 changes, so 785 to 801 pass.
    int changes = 0;
    for (size_t i = 2 * 4410 + 2; i < out.size(); i += 2)
        if ((out[i - 2] < 0) != (out[i] < 0)) ++changes;
    // 441 Hz over 0.9 s: two sign changes a period.
    EXPECT_NEAR(changes, 2 * 441 * 9 / 10, 8);
    sink->AllNotesOff();
    // This 0.1 s is thrown away to let the note fade; silence is asked for only after it.
    Render(*sink, 4410);
    EXPECT_LT(Peak(Render(*sink, 1024)), 1e-4f);
}

TEST_F(MidiSynthTest, OtherMessagesAndSysexAreTakenWithoutHarm) {
    auto sink = CreateSynthSinkFrom(48000, m_Font);
    ASSERT_NE(sink, nullptr);
    const BYTE gmOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    sink->Event({0, 0, 0x80000006, gmOn, sizeof gmOn});
    sink->Event(Short(0x0107A120));  // a tempo: ignored
    sink->Event(Short(0x40002FFF));  // the end-of-track word: no system reset
    sink->Event(Short(0x0005C0));
    sink->Event(Short(0x4000E0));
    // The note comes last, so it sounds only if none of the events before it upset the
    // synthesizer.
    sink->Event(Short(0x7F3C90));
    EXPECT_GT(Peak(Render(*sink, 4800)), 0.01f);
}

TEST_F(MidiSynthTest, TheSoundFontComesFromTheEnvironmentFirst) {
    ASSERT_EQ(setenv("PLAYER_SOUNDFONT", m_Font.c_str(), 1), 0);
    EXPECT_EQ(FindSoundFont(), m_Font);
    std::string used;
    EXPECT_NE(CreateSynthSink(44100, &used), nullptr);
    EXPECT_EQ(used, m_Font);
    // The environment belongs to the whole process, so a left-over value would point later tests
    // at a font in this test's directory.
    unsetenv("PLAYER_SOUNDFONT");
    EXPECT_EQ(CreateSynthSinkFrom(44100, m_Dir.File("missing.sf2")), nullptr);
    ASSERT_TRUE(ByteWriter().Bytes("RIFF....junk").WriteTo(m_Dir.File("bad.sf2")));
    EXPECT_EQ(CreateSynthSinkFrom(44100, m_Dir.File("bad.sf2")), nullptr);
}
