// tests/frontend/front_drawing_test.cpp
// The system-text box and the save-slot list on a small headless screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frontend/save_slot_drawing.h"
#include "records/game_fonts.h"
#include "records/progress_state.h"
#include "records/system_data.h"
#include "tests/graphics/drawing_session.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace front_drawing_test {

namespace {

constexpr int kTextIndex = 241, kFrameIndex = 240;
const char* const kGothic = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック

// A 400 x 200 DirectDraw screen in 32 bits with the second game font made (no box
// picture: a framed box in the frame colour).
class FrontDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Session.Started());
        g_Palette[kTextIndex] = PALETTEENTRY{255, 255, 0, 0};
        g_Palette[kFrameIndex] = PALETTEENTRY{0, 255, 0, 0};
        std::copy(std::begin(g_Palette), std::end(g_Palette), std::begin(g_ScreenPalette));
        ASSERT_EQ(g_Font[1].Create(kGothic, 0, 16, 16, 16, kTextIndex, nullptr, 1, kFrameIndex, nullptr, 0),
                  1);
        Clear();
    }
    void TearDown() override { g_Font[1].Release(); }

    static void Clear() { DDFillRect(&BackBuffer, 0, 0, 400, 200, kBlack); }
    static std::vector<uint32_t> Picture() {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(DDReadBackBufferPicture(pixels, w, h));
        return pixels;
    }
    // Pixels of the rectangle that are neither the background nor the frame colour.
    static int Inked(const std::vector<uint32_t>& p, int x, int y, int w, int h) {
        int n = 0;
        for (int j = y; j < y + h; ++j) {
            for (int i = x; i < x + w; ++i) {
                const uint32_t c = p[static_cast<size_t>(j) * 400 + i] & 0xFFFFFF;
                n += c != kColours[kBlack] && c != 0x00FF00 ? 1 : 0;
            }
        }
        return n;
    }

    cDrawingSession m_Session{kAllModes[7], 400, 200};
    cSystemData m_Settings;
};

}  // namespace

TEST_F(FrontDrawing, SystemTextBoxDrawsItsTextsLiterally) {
    const std::vector<uint32_t> blank = Picture();
    m_Settings.DrawSystemTextBox(&BackBuffer, 10, 10, 10, 0, 1);
    EXPECT_EQ(Picture(), blank);

    m_Settings.m_vecText[10] = "50%d%%";
    m_Settings.m_vecText[11] = "ab";
    m_Settings.DrawSystemTextBox(&BackBuffer, 10, 10, 10, 2, 1);
    const std::vector<uint32_t> drawn = Picture();
    EXPECT_GT(Inked(drawn, 10, 10, 7 * 16, 32), 0);
    EXPECT_EQ(Inked(drawn, 10 + 7 * 16 + 2, 0, 400 - 7 * 16 - 12, 200), 0);

    // The same box as one literal text, a blank before each line for the cursor.
    Clear();
    g_Font[1].DrawTextRect(&BackBuffer, 10, 10, 7 * 16, 32, " 50%d%%\n ab\n");
    EXPECT_EQ(drawn, Picture());
}

TEST_F(FrontDrawing, SaveSlotListStopsAfterTheLastSlot) {
    std::vector<cSaveSlotInfo> slots(3);
    slots[1].m_bPresent = 1;
    slots[1].m_Time = SYSTEMTIME{2026, 12, 6, 12, 14, 35, 0, 0};
    DrawSaveSlots(&BackBuffer, 20, 20, slots, 1, 4);
    const std::vector<uint32_t> p = Picture();
    // Separators under every row but the last, in the frame colour.
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(p[static_cast<size_t>(20 + 16 * r + 15) * 400 + 200] & 0xFFFFFF,
                  r < 3 ? 0x00FF00u : kColours[kBlack]);
    }
    EXPECT_GT(Inked(p, 36, 20, 48, 15), 0);   // "2"
    EXPECT_GT(Inked(p, 84, 20, 200, 15), 0);  // its date
    EXPECT_GT(Inked(p, 36, 36, 48, 15), 0);   // "3"
    EXPECT_EQ(Inked(p, 84, 36, 200, 15), 0);  // absent: no date
    EXPECT_EQ(Inked(p, 36, 52, 250, 30), 0);  // no slot 4
}

}  // namespace front_drawing_test
