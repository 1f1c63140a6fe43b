// tests/play/ranking_drawing_test.cpp
// The ranking board and the result panel on a headless screen of each back end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/stage_data.h"
#include "play/ranking_drawing.h"
#include "records/game_fonts.h"
#include "records/progress_state.h"
#include "records/ranking.h"
#include "records/system_data.h"
#include "shell/scene_manager.h"
#include "shell/system_ini.h"
#include "tests/graphics/drawing_session.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace ranking_drawing_test {

namespace {

constexpr int kTextIndex = 241, kFrameIndex = 240;
constexpr uint32_t kText = 0xFFFF00, kFrame = 0x00FF80;
const char* const kGothic = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック

struct cPicture {
    std::vector<uint32_t> Pixels;
    int nWidth = 0, nHeight = 0;
    uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * nWidth + x] & 0xFFFFFF; }
    int Count(int x, int y, int w, int h, uint32_t colour) const {
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) n += At(i, j) == colour ? 1 : 0;
        return n;
    }
    // The 16-dot cells from x along the row at y holding text ink.
    std::vector<int> InkedCells(int x, int y, int cells) const {
        std::vector<int> out;
        for (int c = 0; c < cells; ++c)
            if (Count(x + 16 * c, y, 16, 16, kText) > 0) out.push_back(c);
        return out;
    }
};

// A 640 x 480 screen of one back end at 32 bits, the second game font with an icon
// strip whose letters a, b, c are red cells, and surface 49 of the system table whose
// new-entry cell is blue. The settings, progress and stage a test changes are put back.
class RankingDrawing : public ::testing::TestWithParam<cGraphicsMode> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Session.Started());
        g_Palette[kTextIndex] = PALETTEENTRY{0xFF, 0xFF, 0x00, 0};
        g_Palette[kFrameIndex] = PALETTEENTRY{0x00, 0xFF, 0x80, 0};
        std::copy(std::begin(g_Palette), std::end(g_Palette), std::begin(g_ScreenPalette));
        ASSERT_TRUE(DDCreateSurface(&m_Icons, 26 * 16, 16, TRUE));
        DDFillRect(&m_Icons, 0, 0, 26 * 16, 16, kRed);
        ASSERT_EQ(g_Font[1].Create(kGothic, 0, 16, 16, 16, kTextIndex, nullptr, 1, kFrameIndex, &m_Icons, 0),
                  1);
        m_Table.resize(50);
        ASSERT_TRUE(DDCreateSurface(&m_Table[49], 64, 64, TRUE));
        DDFillRect(&m_Table[49], 0, 0, 64, 64, kKey);
        DDFillRect(&m_Table[49], 16, 48, 16, 16, kBlue);
        g_lpSurfaceTable = m_Table.data();
        g_nSurfaceTableCount = 50;
        CurrentPlayMode() = 1;
        for (int g = 0; g < 5; ++g)
            g_SystemData.m_vecText[5 + g] = std::string(static_cast<size_t>(g + 1), 'A' + g);
        g_SystemData.m_vecText[24] = "NEXT";
        SetGenres(1, {1, 0, 0, 0, 0});
        Clear();
    }
    void TearDown() override {
        g_Font[1].Release();
        DDReleaseSurface(&m_Table[49]);
        DDReleaseSurface(&m_Icons);
        g_lpSurfaceTable = nullptr;
        g_nSurfaceTableCount = 0;
        CurrentPlayMode() = 0;
        g_bDirectPlay = 0;
        g_SystemData = m_SavedSettings;
        g_Progress = m_SavedProgress;
        g_Stage.m_vRankingGenre.assign(5, 1);
    }

    static void SetGenres(int mode, std::vector<uint8_t> genres) {
        cRankingModeRecord& r = g_SystemData.m_vecRankingGenre[static_cast<size_t>(mode)];
        r.m_bEnabled = 1;
        r.m_vecGenre = genres;
    }
    static void Clear() { DDFillRect(&BackBuffer, 0, 0, 640, 480, kBlack); }
    static cPicture Grab() {
        cPicture p;
        EXPECT_TRUE(DDReadBackBufferPicture(p.Pixels, p.nWidth, p.nHeight));
        return p;
    }
    static cRankingTable Table(int higherIsBetter, std::vector<std::pair<std::string, int>> rows) {
        cRankingTable t;
        t.m_bHigherIsBetter = higherIsBetter;
        for (size_t i = 0; i < rows.size(); ++i) {
            t.m_vEntries[i].m_bUsed = 1;
            t.m_vEntries[i].m_strName = rows[i].first;
            t.m_vEntries[i].m_nScore = rows[i].second;
        }
        return t;
    }

    cDrawingSession m_Session{GetParam(), 640, 480};
    DDSURFACEDATA m_Icons{};
    std::vector<DDSURFACEDATA> m_Table;
    cSystemData m_SavedSettings = g_SystemData;
    cProgressState m_SavedProgress = g_Progress;
};

constexpr int kX = 20, kY = 10;

}  // namespace

TEST_P(RankingDrawing, ValuesAlignRightOnTheTopValuesDigits) {
    DrawRankingBoard(Table(1, {{"AA", 12345}, {"BB", 123}}), &BackBuffer, kX, kY, 0, -1);
    const cPicture p = Grab();
    // The top value fills five cells from x + 144; the three-digit one starts two
    // cells further right and ends with it.
    EXPECT_EQ(p.InkedCells(kX + 144, kY + 16, 6), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(p.InkedCells(kX + 144, kY + 32, 6), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(p.InkedCells(kX + 16, kY + 32, 2), (std::vector<int>{0}));  // rank "2"
    EXPECT_EQ(p.InkedCells(kX + 64, kY + 32, 3), (std::vector<int>{0, 1}));
    EXPECT_EQ(p.Count(kX, kY + 48, 270, 16 * 18, kText), 0);  // empty rows draw nothing

    // The time genre: the fixed column at x + 144, "MM:SS.hh" in eight cells.
    Clear();
    DrawRankingBoard(Table(0, {{"AA", 123456}}), &BackBuffer, kX, kY, 2, -1);
    EXPECT_EQ(Grab().InkedCells(kX + 144, kY + 16, 9), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_P(RankingDrawing, HintOnlyWhenTheModeRecordsTwoGenres) {
    const int hintY = kY + 16 * 20 + 16, hintX = kX + 136 - 8 * 4;
    const cRankingTable t = Table(1, {{"AA", 5}});
    DrawRankingBoard(t, &BackBuffer, kX, kY, 0, -1);
    EXPECT_EQ(Grab().Count(kX, hintY, 270, 16, kText), 0);

    SetGenres(1, {1, 0, 0, 1, 0});
    Clear();
    DrawRankingBoard(t, &BackBuffer, kX, kY, 0, -1);
    EXPECT_EQ(Grab().InkedCells(hintX - 16, hintY, 6), (std::vector<int>{1, 2, 3, 4}));

    g_SystemData.m_vecRankingGenre[1].m_bEnabled = 0;  // rankings off for the mode
    Clear();
    DrawRankingBoard(t, &BackBuffer, kX, kY, 0, -1);
    EXPECT_EQ(Grab().Count(kX, hintY, 270, 16, kText), 0);
}

TEST_P(RankingDrawing, NewRowIsMarkedAtItsLeftEdge) {
    cRankingFile file;
    file.m_vTables[3] = Table(1, {{"AA", 9}, {"BB", 8}, {"CC", 7}});
    DrawRankingBoard(file, &BackBuffer, kX, kY, 3, 1);
    cPicture p = Grab();
    EXPECT_EQ(p.Count(kX, kY + 32, 16, 16, kColours[kBlue]), 256);
    EXPECT_EQ(p.Count(0, 0, 640, 480, kColours[kBlue]), 256);

    Clear();
    DrawRankingBoard(file, &BackBuffer, kX, kY, 3, -1);
    EXPECT_EQ(Grab().Count(0, 0, 640, 480, kColours[kBlue]), 0);

    // A genre without a table (a saved genre out of range) draws nothing at all.
    Clear();
    const cPicture blank = Grab();
    DrawRankingBoard(file, &BackBuffer, kX, kY, 7, 0);
    DrawRankingBoard(file, &BackBuffer, kX, kY, -1, 0);
    EXPECT_EQ(Grab().Pixels, blank.Pixels);
}

TEST_P(RankingDrawing, NamesStayLettersWhileTheProjectDrawsIconLetters) {
    const cRankingTable t = Table(1, {{"abc", 5}});
    const int nameX = kX + 64, nameY = kY + 16;
    // Without the project setting the font's icon letters apply to names.
    DrawRankingBoard(t, &BackBuffer, kX, kY, 0, -1);
    EXPECT_EQ(Grab().Count(nameX, nameY, 48, 16, kColours[kRed]), 256 * 3);

    g_SystemData.m_bIconLetters = 1;
    Clear();
    DrawRankingBoard(t, &BackBuffer, kX, kY, 0, -1);
    cPicture p = Grab();
    EXPECT_EQ(p.Count(0, 0, 640, 480, kColours[kRed]), 0);
    EXPECT_EQ(p.InkedCells(nameX, nameY, 4), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(g_Font[1].m_bIcon, 1);  // back on for the rest of the game

    // The English title keeps its letters too.
    g_SystemIni.nEnglish = 1;
    g_SystemData.m_vecText[5] = "abc";
    Clear();
    DrawRankingBoard(t, &BackBuffer, kX, kY, 0, -1);
    g_SystemIni.nEnglish = 0;
    p = Grab();
    EXPECT_EQ(p.Count(0, 0, 640, 480, kColours[kRed]), 0);
    EXPECT_EQ(p.InkedCells(kX, kY, 17),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 12, 13, 14}));  // "Ranking     abc"
}

TEST_P(RankingDrawing, ResultPanelShowsTheGenresTheStageKeepsAndTheModeRecords) {
    struct Case {
        const char* what;
        std::vector<int32_t> stage;
        std::vector<uint8_t> mode;
        int directPlay;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {"stage and mode", {1, 1, 1, 1, 1}, {1, 0, 1, 0, 0}, 0, {0, 2}},
        {"stage switch off", {1, 0, 1, 0, 1}, {1, 1, 1, 0, 0}, 0, {0, 2}},
        {"direct play: the stage alone", {0, 1, 0, 1, 0}, {0, 0, 0, 0, 0}, 1, {1, 3}},
        {"none", {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, 0, {}},
    };
    g_Progress.m_nTotalScore = 12345;
    g_Progress.m_nTotalTime = 7;
    g_Progress.m_nTotalClearTime = 6000;
    g_Progress.m_nTotalHp = 42;
    g_Progress.m_nTotalSp = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_Stage.m_vRankingGenre = c.stage;
        SetGenres(1, c.mode);
        g_bDirectPlay = c.directPlay;
        Clear();
        const cPicture blank = Grab();
        DrawResultPanel(&BackBuffer, kX, kY, nullptr);
        const cPicture p = Grab();
        if (c.shown.empty()) {
            EXPECT_EQ(p.Pixels, blank.Pixels);
            continue;
        }
        // Labels are g + 1 letters; the value column follows the widest label.
        const int labelWidth = c.shown.back() + 1;
        for (size_t row = 0; row < 5; ++row) {
            SCOPED_TRACE(row);
            const int y = kY + 16 * static_cast<int>(row);
            std::vector<int> label;
            if (row < c.shown.size()) {
                for (int k = 0; k <= c.shown[row]; ++k) label.push_back(k);
            }
            EXPECT_EQ(p.InkedCells(kX + 16, y, labelWidth), label);
            EXPECT_EQ(p.InkedCells(kX + 16 * labelWidth + 32, y, 1).size(), row < c.shown.size() ? 1u : 0u);
        }
    }
}

TEST_P(RankingDrawing, ResultPanelMarksOneRowPerNewRank) {
    SetGenres(1, {1, 1, 1, 1, 1});
    const std::vector<int> ranks = {-1, 3, -1, 0, -1};
    DrawResultPanel(&BackBuffer, kX, kY, &ranks);
    const cPicture p = Grab();
    EXPECT_EQ(p.Count(kX, kY, 16, 32, kColours[kBlue]), 512);
    EXPECT_EQ(p.Count(0, 0, 640, 480, kColours[kBlue]), 512);
    // The box: value width 8 (the time) + label width 5 + 3 cells wide, five rows tall,
    // its outline just outside.
    EXPECT_EQ(p.At(kX + 16 * 16, kY + 40), kFrame);
    EXPECT_EQ(p.Count(kX + 16 * 16 - 8, kY + 40, 8, 1, kFrame), 0);
    EXPECT_EQ(p.At(kX + 40, kY + 16 * 5), kFrame);
    EXPECT_EQ(p.Count(kX + 40, kY + 16 * 5 - 8, 1, 8, kFrame), 0);
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, RankingDrawing, ::testing::Values(kAllModes[2], kAllModes[7]),
                         [](const ::testing::TestParamInfo<cGraphicsMode>& info) {
                             return std::string(info.param.bD3D ? "D3D32" : "DD32");
                         });

}  // namespace ranking_drawing_test
