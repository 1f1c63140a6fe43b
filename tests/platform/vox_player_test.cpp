// tests/platform/vox_player_test.cpp
#include "platform/vox_player.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "tests/support/byte_writer.h"
#include "tests/support/ogg_writer.h"
#include "tests/support/temp_dir.h"

namespace {

struct VoxDeleter {
    void operator()(cOggVoxPlayer* p) const { p->Destroy(); }
};
using VoxPtr = std::unique_ptr<cOggVoxPlayer, VoxDeleter>;

// Renders blocks until the player stops (or nMax frames); returns the left channel.
std::vector<int32_t> RenderLeft(cOggVoxPlayer& player, int nRate, size_t nMax) {
    std::vector<int32_t> left;
    std::vector<int32_t> mix(2 * 512);
    while (player.IsPlaying() && left.size() < nMax) {
        std::fill(mix.begin(), mix.end(), 0);
        player.RenderAdd(mix.data(), 512, nRate);
        for (int i = 0; i < 512; ++i) {
            EXPECT_EQ(mix[2 * i], mix[2 * i + 1]);
            left.push_back(mix[2 * i]);
        }
    }
    // The frames past the end of the song are silent.
    while (!left.empty() && left.back() == 0) left.pop_back();
    return left;
}

int SignChanges(const std::vector<int32_t>& v, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i)
        if ((v[i - 1] < 0) != (v[i] < 0)) ++n;
    return n;
}

class VoxPlayerTest : public ::testing::Test {
protected:
    TempDir m_Dir{true};
    VoxPtr m_Player{new cOggVoxPlayer()};
    void SetUp() override {
        // 441 Hz for one second at 22050 Hz: a whole number of periods, so a loop joins smoothly.
        ASSERT_TRUE(WriteOggSine(m_Dir.File("sine.ogg"), 22050, 1, 441.0, 22050));
    }
};

}  // namespace

TEST_F(VoxPlayerTest, PlaysOnceAtTheOutputRateWithItsLengthAndPitch) {
    ASSERT_EQ(m_Player->Load("sine.ogg"), 1);
    EXPECT_EQ(m_Player->SourceRate(), 22050);
    EXPECT_EQ(m_Player->SourceChannels(), 1);
    m_Player->SetLoop(0);
    m_Player->Play();
    std::vector<int32_t> left = RenderLeft(*m_Player, 44100, 10 * 44100);
    EXPECT_FALSE(m_Player->IsPlaying());
    EXPECT_NEAR(double(left.size()), 44100.0, 64.0);
    // 441 periods a second: two sign changes a period.
    EXPECT_NEAR(SignChanges(left, 0, left.size()), 882, 4);
    int32_t peak = 0;
    for (int32_t v : left) peak = std::max(peak, std::abs(v));
    EXPECT_NEAR(peak, 16384, 1200);
}

TEST_F(VoxPlayerTest, LoopsWithoutAGap) {
    ASSERT_EQ(m_Player->Load("sine.ogg"), 1);
    m_Player->SetLoop(kVoxLoopForever);
    m_Player->Play();
    std::vector<int32_t> left = RenderLeft(*m_Player, 48000, 48000 * 7 / 2);
    EXPECT_TRUE(m_Player->IsPlaying());
    ASSERT_GE(left.size(), size_t(48000 * 3));
    // The largest step of a 441 Hz sine of amplitude 16384 at 48 kHz is about 946; a
    // gap or a jump at a loop point would show as a run of silence or a larger step.
    int32_t maxStep = 0;
    int quietRun = 0, longestQuiet = 0;
    for (size_t i = 1; i < left.size(); ++i) {
        maxStep = std::max(maxStep, std::abs(left[i] - left[i - 1]));
        quietRun = std::abs(left[i]) < 200 ? quietRun + 1 : 0;
        longestQuiet = std::max(longestQuiet, quietRun);
    }
    EXPECT_LT(maxStep, 1300);
    EXPECT_LE(longestQuiet, 3);
    EXPECT_NEAR(SignChanges(left, 0, 3 * 48000), 3 * 882, 8);
}

TEST_F(VoxPlayerTest, ALoopCountPlaysThatManyMoreTimes) {
    ASSERT_EQ(m_Player->Load("sine.ogg"), 1);
    m_Player->SetLoop(2);
    m_Player->Play();
    EXPECT_NEAR(double(RenderLeft(*m_Player, 22050, 10 * 22050).size()), 3 * 22050.0, 64.0);
}

// An empty file, and a folder in a file's place (it opens but cannot be read), are
// refused before the decoder reads from them.
TEST_F(VoxPlayerTest, FilesThatAreNotOggAreRefusedAndStayQuiet) {
    ASSERT_TRUE(ByteWriter().Bytes("OggS but not really").WriteTo(m_Dir.File("bad.ogg")));
    ASSERT_TRUE(ByteWriter().WriteTo(m_Dir.File("empty.ogg")));
    std::filesystem::create_directory(m_Dir.Path() / "folder.ogg");
    const std::pair<const char*, const char*> cases[] = {{"bad.ogg", "is not an Ogg Vorbis file"},
                                                         {"missing.ogg", "cannot be read"},
                                                         {"empty.ogg", "is empty"},
                                                         {"folder.ogg", "cannot be read"}};
    for (const auto& [name, why] : cases) {
        SCOPED_TRACE(name);
        m_Player->Reset();
        EXPECT_EQ(m_Player->Load(name), 0);
        ASSERT_NE(m_Player->LoadError(), nullptr);
        EXPECT_STREQ(m_Player->LoadError(), why);
        m_Player->Play();
        EXPECT_FALSE(m_Player->IsPlaying());
        std::vector<int32_t> mix(64, 7);
        m_Player->RenderAdd(mix.data(), 32, 44100);
        EXPECT_EQ(mix, std::vector<int32_t>(64, 7));
    }
}

TEST_F(VoxPlayerTest, StopSilencesAndResetAllowsAnotherFile) {
    ASSERT_TRUE(WriteOggSine(m_Dir.File("Two.OGG"), 44100, 2, 1000.0, 4410));
    ASSERT_EQ(m_Player->Load("sine.ogg"), 1);
    m_Player->Play();
    std::vector<int32_t> mix(2 * 256, 0);
    m_Player->RenderAdd(mix.data(), 256, 44100);
    m_Player->Stop();
    std::vector<int32_t> after(2 * 256, 0);
    m_Player->RenderAdd(after.data(), 256, 44100);
    EXPECT_EQ(after, std::vector<int32_t>(2 * 256, 0));
    m_Player->Reset();
    ASSERT_EQ(m_Player->Load("two.ogg"), 1);  // through the path mapping
    EXPECT_EQ(m_Player->SourceChannels(), 2);
    m_Player->SetLoop(0);
    m_Player->Play();
    EXPECT_NEAR(double(RenderLeft(*m_Player, 44100, 44100).size()), 4410.0, 32.0);
}
