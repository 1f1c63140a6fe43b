// tests/records/replay_test.cpp
#include "records/replay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/record_file.h"
#include "tests/content/record_image_helpers.h"
#include "tests/records/replay_fixtures.h"

namespace {

// Records the frames given as {direction, button} pairs.
cReplay Recorded(const std::vector<std::pair<uint16_t, uint16_t>>& frames) {
    cReplay r;
    for (const auto& [dir, button] : frames) {
        // The direction word goes first and the button word second, the same order in which
        // PlayFrame hands them back in the playback tests.
        const uint16_t words[2] = {dir, button};
        r.RecordFrame(words);
    }
    return r;
}

// Braces around the size would pick the initializer-list constructor, so the parentheses are
// needed to get n copies of the {0, 0} pair.
std::vector<std::pair<uint16_t, uint16_t>> Idle(int n) {
    return std::vector<std::pair<uint16_t, uint16_t>>(static_cast<size_t>(n), {0, 0});
}

}  // namespace

TEST(ReplayRecording, IdleFramesMakeOneEntryPerStream) {
    const cReplay r = Recorded(Idle(100));
    // Both streams are run-length coded: 100 equal words become one value with a run of 100.
    EXPECT_EQ(r.m_vecDir, std::vector<int16_t>{0});
    EXPECT_EQ(r.m_vecDirRun, std::vector<int32_t>{100});
    EXPECT_EQ(r.m_vecButton, std::vector<int16_t>{0});
    EXPECT_EQ(r.m_vecButtonRun, std::vector<int32_t>{100});
}

TEST(ReplayRecording, AOneFramePressAddsEntriesToItsStreamAlone) {
    auto frames = Idle(100);
    // Runs split around the changed frame and still add up to the recording's length: 50 + 1 + 49
    // = 100 for the buttons and 70 + 1 + 29 = 100 for the directions.
    frames[50].second = 0x20;
    frames[70].first = 0x8000;  // a word with the high bit is stored as it is
    const cReplay r = Recorded(frames);
    EXPECT_EQ(r.m_vecButton, (std::vector<int16_t>{0, 0x20, 0}));
    EXPECT_EQ(r.m_vecButtonRun, (std::vector<int32_t>{50, 1, 49}));
    EXPECT_EQ(r.m_vecDir, (std::vector<int16_t>{0, INT16_MIN, 0}));
    EXPECT_EQ(r.m_vecDirRun, (std::vector<int32_t>{70, 1, 29}));
}

TEST(ReplayPlayback, RepeatsTheRecordedWordsThenEndsWithoutWriting) {
    // The streams change on different frames, so each must keep its own place: the directions run
    // 1 x2, 2 x3, 0 x1, 0xFFFF x1, the buttons 0 x3, 5 x3, 0 x1.
    std::vector<std::pair<uint16_t, uint16_t>> frames = {{1, 0}, {1, 0}, {2, 0},     {2, 5},
                                                         {2, 5}, {0, 5}, {0xFFFF, 0}};
    cReplay r = Recorded(frames);
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        // The filler is not a word of any frame, so a PlayFrame that returned 0 without writing
        // would be caught.
        uint16_t words[2] = {0xAAAA, 0xAAAA};
        ASSERT_EQ(r.PlayFrame(words), 0);
        EXPECT_EQ(words[0], frames[i].first);
        EXPECT_EQ(words[1], frames[i].second);
    }
    // Two different fillers show that the end of the replay leaves both words alone. The second
    // call shows that the end is a lasting state which returns 1 again, until Rewind.
    uint16_t words[2] = {0xAAAA, 0xBBBB};
    EXPECT_EQ(r.PlayFrame(words), 1);
    EXPECT_EQ(r.PlayFrame(words), 1);
    EXPECT_EQ(words[0], 0xAAAA);
    EXPECT_EQ(words[1], 0xBBBB);

    r.Rewind();
    EXPECT_EQ(r.PlayFrame(words), 0);
    EXPECT_EQ(words[0], 1);
}

TEST(ReplayPlayback, ListsAlteredToUnequalLengthsEndAtTheShorter) {
    // Values without runs, and runs without values: never read past either list.
    cReplay r = Recorded({{1, 1}, {2, 2}});
    // The directions now have two values and one run, the buttons one value and two runs. Frame
    // one is whole in both streams; frame two lacks a part in each, so playback ends there.
    r.m_vecDirRun.pop_back();
    r.m_vecButton.pop_back();
    uint16_t words[2] = {};
    EXPECT_EQ(r.PlayFrame(words), 0);
    EXPECT_EQ(r.PlayFrame(words), 1);
}

TEST(ReplayCopy, CopiesStreamsAndSeedButNotThePlaybackPosition) {
    cReplay src = Recorded({{1, 0}, {2, 0}});
    src.m_nSeed = 1234;
    uint16_t words[2];
    // One played frame gives src a playback state, which the assignment must not carry over to
    // dst.
    src.PlayFrame(words);
    cReplay dst = Recorded(Idle(3));
    // This counter belongs to the playback state of dst, so the assignment has to leave it at 2;
    // Clear is what sets it back to 0.
    dst.m_nButtonCount = 2;
    dst = src;
    EXPECT_EQ(dst.m_vecDir, src.m_vecDir);
    EXPECT_EQ(dst.m_vecButtonRun, src.m_vecButtonRun);
    EXPECT_EQ(dst.m_nSeed, 1234);
    EXPECT_EQ(dst.m_nDirPos, 0);
    EXPECT_EQ(dst.m_nButtonCount, 2);

    dst.Clear();
    EXPECT_EQ(dst.m_nSeed, 0);
    EXPECT_TRUE(dst.m_vecDir.empty() && dst.m_vecButton.empty());
    EXPECT_TRUE(dst.m_vecDirRun.empty() && dst.m_vecButtonRun.empty());
    EXPECT_EQ(dst.m_nButtonCount, 0);
}

TEST(ReplayImage, WritesTheSeedBlockThenTheFourLists) {
    auto frames = Idle(100);
    frames[50].second = 7;
    cReplay r = Recorded(frames);
    r.m_nSeed = -5;
    const ByteWriter expected = ReplayImage({-5, {0}, {0, 7, 0}, {100}, {50, 1, 49}});
    EXPECT_EQ(WrittenImage(r), expected.Data());
}

TEST(ReplayImage, ReadsTheImageAndPlaysFromTheStart) {
    // Playing a frame before the read makes the zero position and count below a result of the
    // read, not of a new object.
    cReplay r = Recorded(Idle(4));
    uint16_t words[2];
    r.PlayFrame(words);
    // Each stream covers three frames here: directions 2 + 1, buttons 3.
    ASSERT_TRUE(ReadRecordImage(r, 753, ReplayImage({99, {3, 4}, {0}, {2, 1}, {3}}))) << RecordReadError();
    EXPECT_EQ(r.m_nSeed, 99);
    EXPECT_EQ(r.m_vecDir, (std::vector<int16_t>{3, 4}));
    EXPECT_EQ(r.m_vecButtonRun, std::vector<int32_t>{3});
    EXPECT_EQ(r.m_nDirPos, 0);
    EXPECT_EQ(r.m_nDirCount, 0);
}

TEST(ReplayImage, RefusesDamagedImagesAndKeepsTheReplay) {
    struct Case {
        const char* what;
        ByteWriter image;
    };
    ByteWriter huge;
    // The direction list claims 0x7FFFFFFF values but only one int16 follows, so the count has to
    // be checked against the bytes that are left.
    huge.U32(1).I32(1).U32(0).U32(0x7FFFFFFF).I16(0);
    ByteWriter truncated = ReplayImage({1, {0, 1}, {0}, {1, 1}, {2}});
    const std::vector<uint8_t>& all = truncated.Data();
    ByteWriter cut;
    // Dropping two bytes leaves half of the last int32, the only button run.
    cut.Bytes(std::string(all.begin(), all.end() - 2));
    const Case cases[] = {
        {"a count beyond the bytes", huge},
        {"the file ends inside a list", cut},
        {"more direction values than runs", ReplayImage({1, {0, 1}, {0}, {1}, {2}})},
        {"more button runs than values", ReplayImage({1, {0}, {0}, {1}, {2, 3}})},
        {"a run of 0", ReplayImage({1, {0}, {0}, {0}, {1}})},
        {"a negative run", ReplayImage({1, {0}, {0}, {1}, {-3}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cReplay r = Recorded(Idle(5));
        // The seed of 42 and the run of 5 mark the old contents; a refused read must leave both,
        // so nothing may be stored before the whole image has passed.
        r.m_nSeed = 42;
        EXPECT_FALSE(ReadRecordImage(r, 753, c.image));
        EXPECT_FALSE(RecordReadError().empty());
        EXPECT_EQ(r.m_nSeed, 42);
        EXPECT_EQ(r.m_vecDirRun, std::vector<int32_t>{5});
    }
}
