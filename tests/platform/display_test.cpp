// tests/platform/display_test.cpp
#include "platform/display.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/support/wait_limit.h"

namespace {

// A w x h picture of one colour.
cPixelBuffer Uniform(int w, int h, uint32_t rgb) {
    cPixelBuffer p;
    p.Allocate(w, h, LayoutX8R8G8B8());
    p.Fill(0, 0, w, h, rgb);
    return p;
}

TEST(DisplayFrames, ATakenFrameStaysAsItWasWhileNewerOnesArrive) {
    DisplayReset();
    const uint32_t* shown = nullptr;
    int w = 0, h = 0;
    EXPECT_FALSE(DisplayTakeFrame(shown, w, h));
    DisplaySubmitFrame(Uniform(4, 3, 0x112233), nullptr);
    ASSERT_TRUE(DisplayTakeFrame(shown, w, h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
    EXPECT_FALSE(DisplayTakeFrame(shown, w, h));  // nothing new
    for (uint32_t c : {0x445566u, 0x778899u, 0xAABBCCu, 0x00FF00u}) {
        DisplaySubmitFrame(Uniform(5, 2, c), nullptr);
        // The lent frame is untouched by every later hand-off...
        for (int i = 0; i < 12; ++i) ASSERT_EQ(shown[i], 0x112233u);
        // ...and the last frame is always the newest.
        std::vector<uint32_t> last;
        int lw = 0, lh = 0;
        ASSERT_TRUE(DisplayLastFrame(last, lw, lh));
        EXPECT_EQ(lw, 5);
        EXPECT_EQ(last, std::vector<uint32_t>(10, c));
    }
    // Only the newest of the frames handed over meanwhile is taken.
    ASSERT_TRUE(DisplayTakeFrame(shown, w, h));
    EXPECT_EQ(w, 5);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(shown[i], 0x00FF00u);
    EXPECT_FALSE(DisplayTakeFrame(shown, w, h));
    DisplayReset();
    std::vector<uint32_t> last;
    EXPECT_FALSE(DisplayLastFrame(last, w, h));
}

// The game thread hands over frames of one colour each while the window thread takes
// them: every frame it takes must be whole (one colour throughout), and the colours
// it sees never go back.
TEST(DisplayFrames, FramesTakenOnAnotherThreadAreWholeAndInOrder) {
    DisplayReset();
    constexpr int kW = 64, kH = 32, kFrames = 300;
    std::atomic<bool> done{false};
    std::thread game([&] {
        for (uint32_t n = 1; n <= kFrames; ++n) DisplaySubmitFrame(Uniform(kW, kH, n), nullptr);
        done = true;
    });
    uint32_t seen = 0;
    int torn = 0, backwards = 0;
    const wait_limit::cHangGuard guard("the game thread's frames, every one handed over and taken");
    for (;;) {
        const bool finished = done.load();
        const uint32_t* shown = nullptr;
        int w = 0, h = 0;
        if (DisplayTakeFrame(shown, w, h)) {
            backwards += shown[0] < seen;
            seen = shown[0];
            for (int i = 0; i < w * h; ++i) torn += shown[i] != seen;
        } else if (finished) {
            break;
        }
    }
    game.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(backwards, 0);
    EXPECT_EQ(seen, static_cast<uint32_t>(kFrames));
    DisplayReset();
}

}  // namespace
