// tests/platform/synth_loader_test.cpp
// The synthesizer's load on its own thread: the line it leaves, a load given up, and
// the sound font search read when the load starts.
#include "platform/synth_loader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>

#include "platform/midi_stream.h"
#include "platform/midi_synth.h"
#include "tests/support/sf2_writer.h"
#include "tests/support/temp_dir.h"

namespace {

std::mutex g_LinesMutex;
std::vector<std::string> g_Lines;

void RecordLine(const char* line) {
    std::lock_guard<std::mutex> lock(g_LinesMutex);
    g_Lines.push_back(line);
}

std::vector<std::string> TakeLines() {
    std::lock_guard<std::mutex> lock(g_LinesMutex);
    return std::exchange(g_Lines, {});
}

class SynthLoaderTest : public ::testing::Test {
protected:
    TempDir m_Dir;
    std::vector<std::string> m_Search;
    void SetUp() override {
        ASSERT_TRUE(TinySoundFont().WriteTo(m_Dir.File("tiny.sf2")));
        ASSERT_TRUE(ByteWriter().Bytes("RIFF not a sound font").WriteTo(m_Dir.File("broken.sf2")));
        unsetenv("PLAYER_SOUNDFONT");
        SetSoundFontSearchForTests(&m_Search);
        TakeLines();
    }
    void TearDown() override { SetSoundFontSearchForTests(nullptr); }
};

}  // namespace

// A raised cancel flag stops the read of the samples; the synth's own loaders do not
// take the file up again.
TEST_F(SynthLoaderTest, ALoadWithItsCancelFlagRaisedGivesUp) {
    std::atomic<bool> bCancel{true};
    EXPECT_EQ(CreateSynthSinkFrom(44100, m_Dir.File("tiny.sf2"), &bCancel), nullptr);
    bCancel = false;
    EXPECT_NE(CreateSynthSinkFrom(44100, m_Dir.File("tiny.sf2"), &bCancel), nullptr);
}

TEST_F(SynthLoaderTest, TheLoadTriesTheSoundFontsInOrderAndSaysWhichOneItUsed) {
    struct Case {
        const char* what;
        std::vector<std::string> search;
        bool bStarts;
        bool bSynth;
        std::vector<std::string> lines;
    };
    const std::string tiny = m_Dir.File("tiny.sf2"), broken = m_Dir.File("broken.sf2");
    const Case cases[] = {
        {"a broken one, then one that loads", {m_Dir.File("missing.sf2"), broken, tiny}, true, true,
         {"Midi SoundFont " + tiny}},
        {"none loads", {broken}, true, false,
         {"Midi SoundFont " + broken + " cannot be loaded; MIDI music is silent"}},
        {"none exists", {m_Dir.File("missing.sf2")}, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Search = c.search;
        cSynthLoader loader;
        EXPECT_EQ(loader.Start(44100, RecordLine), c.bStarts);
        m_Search.clear();  // the search was read when the load started
        loader.Wait();
        EXPECT_EQ(loader.HasEnded(), c.bStarts);
        EXPECT_EQ(loader.Take() != nullptr, c.bSynth);
        EXPECT_FALSE(loader.IsPending());
        EXPECT_EQ(TakeLines(), c.lines);
    }
}

// The installed General MIDI font (when there is one) takes seconds to load: a cancel
// right after the start ends the thread without a result or a line.
TEST_F(SynthLoaderTest, ACancelEndsALoadUnderWayWithoutItsResult) {
    SetSoundFontSearchForTests(nullptr);
    if (FindSoundFont().empty()) GTEST_SKIP() << "no General MIDI sound font installed";
    cSynthLoader loader;
    ASSERT_TRUE(loader.Start(48000, RecordLine));
    loader.Cancel();
    EXPECT_FALSE(loader.IsPending());
    EXPECT_EQ(loader.Take(), nullptr);
    EXPECT_TRUE(TakeLines().empty());
}
