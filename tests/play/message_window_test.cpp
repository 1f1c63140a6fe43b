// tests/play/message_window_test.cpp
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "graphics/fill.h"
#include "objects/chara.h"
#include "play/message_window.h"
#include "play/picture_instance.h"
#include "play/play_graphics.h"
#include "records/game_fonts.h"
#include "records/project_switches.h"
#include "tests/graphics/drawing_session.h"
#include "tests/objects/recording_play_scene.h"

namespace {

// The common variables of the game in progress, put back afterwards.
class CommonVars {
public:
    // The assign gives the moved-from list a defined content again: 256 zeros, so that indices up
    // to 255 exist.
    CommonVars() : m_Saved(std::move(CommonVariables())) { CommonVariables().assign(256, 0); }
    ~CommonVars() { CommonVariables() = std::move(m_Saved); }
    // A copy would put its own saved list back over the first one's when it is destroyed.
    CommonVars(const CommonVars&) = delete;
    CommonVars& operator=(const CommonVars&) = delete;

private:
    std::vector<int32_t> m_Saved;
};

// A window of the kind at the anchor; the other settings as the arguments say.
cMessageWindow Window(int nKind, int nAnchor, int bKeepInside = 0, int bScreenFixed = 1,
                      int nDurationMode = 0, int nFrames = 0, int bCountFrozen = 0, int32_t nAnchorId = 0,
                      const std::string* lpText = nullptr, int bExpand = 0, int bRefresh = 0,
                      int nInterval = 0) {
    // The ninth and tenth arguments, the window's x and y offset, are 0 here. Tests that need a
    // place of their own call the constructor directly.
    return cMessageWindow(nKind, lpText, 0, 0, 0, nAnchor, 0, 0, 0, 0, bKeepInside, bScreenFixed,
                          nDurationMode, nFrames, bCountFrozen, nAnchorId, 0, bExpand, bRefresh, nInterval, 0,
                          0, 0, 0);
}

}  // namespace

// An escape is C or S for a common or stage variable, its number, and options after an underscore:
// a width, Z for leading zeros, P for a plus sign. A closing dot is swallowed. Numbers 1 to 255
// are valid; 0 and 256 leave the text as written, though entry 0 exists.
TEST(MessageText, EscapesShowVariablesAsTheirOptionsSay) {
    CommonVars vars;
    cRecordingPlayScene scene;
    // ExpandText gets just the text, so it reads the stage variables from the scene that is in
    // place.
    scene.m_vStageVar.assign(256, 0);
    struct Case {
        const char* text;
        int32_t nCommon1, nCommon12, nStage1;
        const char* expected;
    };
    // The sign stands in front of the padded field and is not part of its width: -5 at width 4
    // gives a minus and four places, "-0005". The width is a minimum, so 123 at width 2 is not
    // cut. INT_MIN has no positive counterpart in 32 bits, so its digits cannot come from a plain
    // negation.
    const Case cases[] = {
        {"HP #C12_3Z.", 0, 7, 0, "HP 007"},
        {"#C12_3", 0, 7, 0, "  7"},
        {"#S1_P", 0, 0, 12, "+12"},
        {"#s1_p.!", 0, 0, -12, "-12!"},
        {"#C0", 0, 0, 0, "#C0"},
        {"#C256", 5, 0, 0, "#C256"},
        {"#X5", 5, 0, 0, "#X5"},
        {"#C", 5, 0, 0, "#C"},
        {"#12", 0, 7, 0, "#12"},
        {"#C1_2", 123, 0, 0, "123"},
        {"#C1_4Z", -5, 0, 0, "-0005"},
        {"#C1_4", -5, 0, 0, "-   5"},
        {"#C1_3", 0, 0, 0, "  0"},
        // The last width digit counts; the common switch wins over the stage one.
        {"#C1_92", 5, 0, 0, " 5"},
        {"#S1C", 5, 0, 9, "5"},
        {"#C1", INT_MIN, 0, 0, "-2147483648"},
        // An index far past 255 stays as written instead of wrapping into range.
        {"#C4294967297", 5, 0, 0, "#C4294967297"},
        // A '#' that is the trail byte of a double-byte character is no escape.
        {"\x81#C1", 5, 0, 0, "\x81#C1"},
        {"a#C1b#C12.c", 5, 7, 0, "a5b7c"},
    };
    for (const Case& c : cases) {
        CommonVariables()[1] = c.nCommon1;
        CommonVariables()[12] = c.nCommon12;
        scene.m_vStageVar[1] = c.nStage1;
        // The text is expanded in place, hence a string of its own for each case.
        std::string text = c.text;
        cMessageWindow::ExpandText(text);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

TEST(MessageWindowPlace, AnchorsFixingAndKeepInside) {
    cRecordingPlayScene scene;
    scene.m_ScrollX.m_dPos = 100.5;
    scene.m_ScrollY.m_dPos = 50;
    scene.m_ScrollX.m_nOrigin = 2;
    scene.m_ScrollY.m_nOrigin = 1;
    cChara object;
    object.m_nId = 9;
    // On the screen the object stands at 200.75 - 100.5 = 100.25, truncated to 100, and at 150 -
    // 50 = 100.
    object.m_dX = 200.75;
    object.m_dY = 150;
    object.m_nWidth = 32;
    object.m_nHeight = 48;
    object.m_nCellOffX = 4;
    object.m_nCellOffY = 6;
    // The scene keeps a pointer, so moving the object below is seen by the windows at once.
    scene.m_vCharas.push_back(&object);

    struct Case {
        int nAnchor;
        int x, y;
    };
    // A 16 x 16 window with offset (0, 0); the object on the screen at (100, 100).
    const Case cases[] = {
        {0, 312, 232},
        {1, 100 + 16 - 8 - 4, 100 - 6 - 16},
        {4, 100 + 16 - 8 - 4, 100 - 6 - 16},
        {2, 104, 100 + 48 - 6 + 1},
        {5, 104, 143},
        {3, 104, 100 + 24 - 8 - 6},
        {6, 104, 110},
        {7, 0, 0},
        // (0 + 2) x 32 - 100.5 and (0 + 1) x 32 - 50.
        {8, -36, -18},
        {9, 0, 0},
    };
    // Anchor 0 centres the window on 640 x 480: (640 - 16) / 2 = 312. The object anchors centre it
    // on the object's width less the cell offset: 100 + 16 - 8 - 4 = 104. They put it above (78),
    // below (143) or at mid-height (110). Anchor 8 gives 64 - 100.5 = -36.5, truncated towards
    // zero to -36.
    for (const Case& c : cases) {
        cMessageWindow w = Window(MESSAGE_GRAPHIC, c.nAnchor, 0, 1, 0, 0, 0, 9);
        // Starts at -1 so that an expected 0 shows that Position has written the value.
        int x = -1, y = -1;
        EXPECT_TRUE(w.Position(&x, &y)) << c.nAnchor;
        EXPECT_EQ(x, c.x) << c.nAnchor;
        EXPECT_EQ(y, c.y) << c.nAnchor;
    }

    // Screen-fixed object anchors keep their first place; unfixed ones follow.
    cMessageWindow fixed = Window(MESSAGE_GRAPHIC, 4, 0, 1, 0, 0, 0, 9);
    cMessageWindow follows = Window(MESSAGE_GRAPHIC, 4, 0, 0, 0, 0, 0, 9);
    int x = 0, y = 0;
    // The first call settles the place of a screen-fixed window, so both windows have to be asked
    // once before the object moves.
    fixed.Position(&x, &y);
    follows.Position(&x, &y);
    object.m_dX += 10;
    fixed.Position(&x, &y);
    EXPECT_EQ(x, 104);
    follows.Position(&x, &y);
    EXPECT_EQ(x, 114);
    object.m_dX -= 10;

    // Unfixed screen anchors stay at their first map place; fixed ones stay on the screen.
    cMessageWindow onMap = Window(MESSAGE_GRAPHIC, 0, 0, 0);
    cMessageWindow onScreen = Window(MESSAGE_GRAPHIC, 0, 0, 1);
    onMap.Position(&x, &y);
    scene.m_ScrollX.m_dPos = 110.5;
    // The first call turned 312 into the map place 312 + 100.5 = 412.5; with the camera at 110.5
    // that is 302 on the screen.
    onMap.Position(&x, &y);
    EXPECT_EQ(x, 302);
    onScreen.Position(&x, &y);
    EXPECT_EQ(x, 312);

    // A vanished anchor object: the icon kinds draw at (0, 0), a text window ends.
    scene.m_vCharas.clear();
    cMessageWindow icon = Window(MESSAGE_GRAPHIC, 4, 0, 1, 0, 0, 0, 9);
    EXPECT_FALSE(icon.Position(&x, &y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // The icon lives on without its object, so 0; the text window below reports its end with 1.
    EXPECT_EQ(icon.Draw(nullptr, 0, 1), 0);
    cMessageWindow text = Window(MESSAGE_TEXT, 4, 0, 1, 0, 0, 0, 9);
    EXPECT_EQ(text.Draw(nullptr, 0, 1), 1);
}

TEST(MessageWindowPlace, KeepInsideHoldsTheWindowBelowTheStatusLine) {
    cRecordingPlayScene scene;
    struct Case {
        int w, h, x, y;  // the window's size and its block-anchored place
        int xInside, yInside;
    };
    // The window is held within x 0 to 640 - width and y 20 to 480 - height. A right edge at 639
    // already counts as outside: x 589 at width 50 is set to 590, while 588 stays.
    const Case cases[] = {
        {16, 40, 100, 470, 100, 440}, {16, 40, 100, 5, 100, 20}, {16, 40, 100, 20, 100, 20},
        {16, 40, 100, 438, 100, 438}, {16, 40, -3, 100, 0, 100}, {50, 16, 589, 100, 590, 100},
        {50, 16, 588, 100, 588, 100},
    };
    for (const Case& c : cases) {
        cMessageWindow w = cMessageWindow(MESSAGE_GRAPHIC, nullptr, 0, 0, 0, 7, 0, 0, c.x, c.y, 1, 1, 0, 0, 0,
                                          0, 0, 0, 0, 0, 0, 0, 0, 0);
        // Set after construction because Position reads the size from these fields, and a graphic
        // window starts out as 16 x 16.
        w.m_nWidth = c.w;
        w.m_nHeight = c.h;
        int x = 0, y = 0;
        w.Position(&x, &y);
        EXPECT_EQ(x, c.xInside) << c.x << "," << c.y;
        EXPECT_EQ(y, c.yInside) << c.x << "," << c.y;
    }
}

TEST(MessageWindowLife, TimedWindowsCountFrozenFramesOnlyWhenAsked) {
    cRecordingPlayScene scene;
    for (int bCountFrozen : {0, 1}) {
        cMessageWindow w = Window(MESSAGE_EXTRA_LIFE, 7, 0, 1, 2, 2, bCountFrozen);
        // Two frames of life give two draws that return 0; the third reports the end, as do those
        // after it. When frozen frames do not count, five of them use up nothing, and the two
        // running draws below still return 0.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(w.Draw(nullptr, 1, 0), bCountFrozen && i >= 2 ? 1 : 0);
        if (bCountFrozen) continue;
        EXPECT_EQ(w.Draw(nullptr, 0, 0), 0);
        EXPECT_EQ(w.Draw(nullptr, 0, 0), 0);
        EXPECT_EQ(w.Draw(nullptr, 0, 0), 1);
    }
    // Other duration modes last until their owner removes them.
    cMessageWindow kept = Window(MESSAGE_EXTRA_LIFE, 7, 0, 1, 1, 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(kept.Draw(nullptr, 0, 0), 0);
}

namespace {

// The message surfaces of one test, released at its end.
struct cSurfaceLists {
    // Declared after the session in each test, so it is destroyed before it and the surfaces go
    // while the session still exists. Both lists are emptied together because they hold one entry
    // per surface side by side.
    ~cSurfaceLists() {
        DDReleaseSurfaceList(Off_Msg);
        Off_Msg.clear();
        Off_MsgLoads.clear();
    }
};

}  // namespace

TEST(MessageWindowDraw, RefreshRepaintsOnlyAChangedTextAtTheInterval) {
    CommonVars vars;
    for (const cGraphicsMode& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        ASSERT_TRUE(session.Started());
        cRecordingPlayScene scene;
        cSurfaceLists lists;
        CommonVariables()[1] = 5;
        const std::string source = "#C1";
        cMessageWindow w = Window(MESSAGE_TEXT, 7, 0, 1, 1, 0, 0, 0, &source, 1, 1, 30);
        // The window keeps the expanded text for comparing and painting, and the source with its
        // escape for expanding it again later.
        EXPECT_EQ(w.m_strText, "5");
        EXPECT_EQ(w.m_strSource, "#C1");
        ASSERT_NE(w.m_lpSurface, nullptr);
        ASSERT_EQ(Off_Msg.size(), 1u);
        const uint32_t painted = RawPixel(w.m_lpSurface, 0, 0);
        // Marks one dot directly on the window's surface. A repaint wipes the mark, so reading
        // that dot tells whether the surface was painted again even when the text is the same.
        auto scribble = [&] { DDFillRect(w.m_lpSurface, 0, 0, 1, 1, kRed); };
        scribble();
        const uint32_t marked = RawPixel(w.m_lpSurface, 0, 0);
        // Without this difference the checks below could not tell a repaint from none.
        ASSERT_NE(marked, painted);
        EXPECT_EQ(w.Draw(&BackBuffer, 0, 30), 0);  // unchanged: not repainted
        EXPECT_EQ(RawPixel(w.m_lpSurface, 0, 0), marked);
        CommonVariables()[1] = 6;
        EXPECT_EQ(w.Draw(&BackBuffer, 0, 45), 0);  // not a multiple of the interval
        EXPECT_EQ(w.m_strText, "5");
        // 60 is a multiple of 30, so the source is expanded again, differs from "5" and is
        // painted. Frame 45 left the old text although the variable had already changed.
        EXPECT_EQ(w.Draw(&BackBuffer, 0, 60), 0);
        EXPECT_EQ(w.m_strText, "6");
        EXPECT_EQ(RawPixel(w.m_lpSurface, 0, 0), painted);
        // The repaint used the window's surface again and added no second one to the list.
        EXPECT_EQ(Off_Msg.size(), 1u);
    }
}

TEST(MessageWindowDraw, OpeningShowsTheWindowInItsTenthFrameAndTheEndReleasesIt) {
    for (const cGraphicsMode& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        ASSERT_TRUE(session.Started());
        cRecordingPlayScene scene;
        cSurfaceLists lists;
        const std::string text = "A";
        cMessageWindow w = cMessageWindow(MESSAGE_TEXT, &text, 0, 0, 0, 7, 0, 0, 4, 3, 0, 1, 0, 0, 0, 0, 0, 0,
                                          0, 0, 0, 0, 0, 0);
        ASSERT_NE(w.m_lpSurface, nullptr);
        const int ww = w.m_nWidth;
        // Painting the surface red makes the expected row independent of the glyphs; only the
        // width still comes from the font.
        DDFillRect(w.m_lpSurface, 0, 0, ww, w.m_nHeight, kRed);
        for (int i = 1; i < 10; ++i) {
            EXPECT_EQ(w.Draw(&BackBuffer, 0, i), 0);
            EXPECT_EQ(cDrawingSession::Row(4, 3, 1), cDrawingSession::Colours({kWhite})) << i;
        }
        EXPECT_EQ(w.Draw(&BackBuffer, 0, 10), 0);
        // The row starts one dot left of the window and ends one dot right of it, so both edges
        // are checked along with the red between them.
        EXPECT_EQ(cDrawingSession::Row(3, 3, ww + 2), [&] {
            std::vector<uint32_t> row(static_cast<size_t>(ww) + 2, kColours[kRed]);
            row.front() = row.back() = kColours[kWhite];
            return row;
        }());

        // A timed window releases its surface when it ends; a deferred one draws nothing.
        cMessageWindow timed = cMessageWindow(MESSAGE_TEXT, &text, 0, 0, 0, 7, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0,
                                              1, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(Off_Msg.size(), 2u);
        // Duration mode 2 with 0 frames ends at the first draw, which also takes the surface out
        // of the lists.
        EXPECT_EQ(timed.Draw(&BackBuffer, 0, 1), 1);
        EXPECT_EQ(Off_Msg.size(), 1u);
        EXPECT_EQ(Off_MsgLoads.size(), 1u);
        // Windows hold plain pointers to entries of Off_Msg, so removing one entry must leave the
        // others where they are.
        EXPECT_EQ(&Off_Msg.front(), w.m_lpSurface);
        cMessageWindow deferred = cMessageWindow(MESSAGE_TEXT, &text, 0, 0, 0, 7, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                                                 0, 1, 0, 0, 0, 0, 0, 0, 1);
        // With the last argument 1 no surface is made. Draw has to cope with the null pointer, and
        // returns 0 so that the window stays alive.
        EXPECT_EQ(deferred.m_lpSurface, nullptr);
        DDFillRect(&BackBuffer, 0, 0, 32, 24, kWhite);
        EXPECT_EQ(deferred.Draw(&BackBuffer, 0, 1), 0);
        EXPECT_EQ(cDrawingSession::Row(0, 0, 4), cDrawingSession::Colours({kWhite, kWhite, kWhite, kWhite}));
        EXPECT_EQ(Off_Msg.size(), 1u);
    }
}

TEST(MessageWindowDraw, ExtraLifeIconRisesADotEveryFourFrames) {
    for (const cGraphicsMode& mode : {kAllModes[2], kAllModes[4]}) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode, 32, 48);
        ASSERT_TRUE(session.Started());
        std::vector<DDSURFACEDATA> table(50, DDSURFACEDATA{});
        // The lowest 16 of the 64 rows are blue and the rest is transparent, so blue appears only
        // when the fourth 16 x 16 cell is drawn.
        std::vector<uint32_t> sheet(16 * 64, kKey);
        for (int y = 48; y < 64; ++y)
            for (int x = 0; x < 16; ++x) sheet[static_cast<size_t>(y) * 16 + x] = kBlue;
        ASSERT_TRUE(session.LoadSheet(&table[49], 16, 64, sheet));
        // The global table is pointed at a local vector and has to be restored before that vector
        // dies. The checks in between are EXPECTs, which carry on after a failure, so the
        // restoring lines are reached.
        DDSURFACEDATA* lpSavedTable = g_lpSurfaceTable;
        const int nSavedCount = g_nSurfaceTableCount;
        g_lpSurfaceTable = table.data();
        g_nSurfaceTableCount = 50;
        cRecordingPlayScene scene;
        cMessageWindow w = cMessageWindow(MESSAGE_EXTRA_LIFE, nullptr, 0, 0, 0, 7, 0, 0, 0, 30, 0, 1, 2, 30,
                                          1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        // Frames left 29..27 draw at y 30, 26 and 25 at y 29.
        for (int frame = 1; frame <= 5; ++frame) {
            DDFillRect(&BackBuffer, 0, 0, 32, 48, kWhite);
            EXPECT_EQ(w.Draw(&BackBuffer, 1, frame), 0);
            // The icon has risen by the frames gone divided by four, rounded down: 3 / 4 = 0 in
            // the third draw, 4 / 4 = 1 in the fourth. The draws are frozen, but the window counts
            // those too.
            const int top = frame < 4 ? 30 : 29;
            EXPECT_EQ(cDrawingSession::Row(0, top - 1, 1), cDrawingSession::Colours({kWhite})) << frame;
            EXPECT_EQ(cDrawingSession::Row(0, top, 1), cDrawingSession::Colours({kBlue})) << frame;
        }
        g_lpSurfaceTable = lpSavedTable;
        g_nSurfaceTableCount = nSavedCount;
        DDReleaseSurfaceVector(table);
    }
}

TEST(PictureInstance, DrawsUnderTheCameraOrFixedAndLivesItsFrames) {
    for (const cDrawPath& path : AllDrawPaths()) {
        SCOPED_TRACE(path.Name());
        cDrawingSession session(path.mode);
        ASSERT_TRUE(session.Started());
        DDSURFACEDATA surface{};
        ASSERT_TRUE(
            session.LoadSheet(&surface, 4, 4, std::vector<uint32_t>(16, kRed), TRUE, path.nMemoryType));
        cRecordingPlayScene scene;
        scene.m_ScrollX.m_dPos = 2.75;
        scene.m_ScrollY.m_dPos = 1;

        // On the map: trunc(10.5) - trunc(2.75) = 8.
        cPictureInstance onMap(1, 10.5, 5, 4, 4, 100, 0, 2, 1, 0, 0, 0, 0);
        // This draw uses up the picture's single frame. The hundred frozen ones below take
        // nothing, and the next running draw reports the end.
        EXPECT_EQ(onMap.Draw(&BackBuffer, &surface, 0), 0);
        EXPECT_EQ(cDrawingSession::Row(7, 4, 6),
                  cDrawingSession::Colours({kWhite, kRed, kRed, kRed, kRed, kWhite}));
        // Frozen frames do not count without count-frozen.
        for (int i = 0; i < 100; ++i) EXPECT_EQ(onMap.Draw(&BackBuffer, &surface, 1), 0);
        EXPECT_EQ(onMap.Draw(&BackBuffer, &surface, 0), 1);

        // Fixed on the screen where its map place was at its start: trunc(10.5 - 2.75) = 7.
        DDFillRect(&BackBuffer, 0, 0, 32, 24, kWhite);
        cPictureInstance fixed(1, 10.5, 5, 2, 2, 50, 1, 0, 0, 0, 1, 0, 0);
        EXPECT_EQ(fixed.m_bScaled, 1);
        // The camera moves after construction. A picture that followed the map would now stand at
        // x 10; the fixed one stays at 7, as its place was settled in the constructor.
        scene.m_ScrollX.m_dPos = 0;
        EXPECT_EQ(fixed.Draw(&BackBuffer, &surface, 1), 0);
        EXPECT_EQ(cDrawingSession::Row(6, 4, 4), cDrawingSession::Colours({kWhite, kRed, kRed, kWhite}));

        cPictureInstance counted(1, 0, 0, 4, 4, 100, 0, 2, 0, 1, 0, 0, 0);
        // It has 0 frames and counts frozen ones, so even a frozen first draw ends it.
        EXPECT_EQ(counted.Draw(&BackBuffer, &surface, 1), 1);
        DDReleaseSurface(&surface);
    }
}

// "HELLO" in a font that lays its characters 16 dots apart, with and without glyph
// sheets: the window is as wide as the font draws the text, so its last letter shows.
TEST(MessageWindowDraw, ATextWindowIsAsWideAsItsFontDrawsTheText) {
    const char* const kGothic = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
    for (const cGraphicsMode& mode : {kAllModes[2], kAllModes[7]}) {
        for (int nCache : {0, 1}) {
            SCOPED_TRACE(std::string(mode.pszName) + (nCache ? " sheets" : " no sheets"));
            cDrawingSession session(mode, 640, 480);
            ASSERT_TRUE(session.Started());
            cRecordingPlayScene scene;
            cSurfaceLists lists;
            ASSERT_TRUE(g_Font[1].Create(kGothic, 0, 16, 16, 16, kRed, nullptr, 2, kBlue, nullptr, nCache));
            const std::string text = "HELLO";
            cMessageWindow w = Window(MESSAGE_TEXT, 7, 0, 1, 1, 0, 0, 0, &text);
            // Five letters of 16 dots each, plus the 2 that the height has as well: 82 wide.
            EXPECT_EQ(w.m_nWidth, 5 * 16 + 2);
            EXPECT_EQ(w.m_nHeight, 16 + 2);
            w.m_nOffsetX = w.m_nOffsetY = 100;
            ASSERT_EQ(w.Draw(&BackBuffer, 1, 0), 0);
            bool bLastLetter = false;
            // The fifth letter starts at 100 + 4 * 16 = 164 and the window ends before 182. The
            // strip from 165 to 181 thus holds nothing but that letter, and a window cut too
            // narrow would show no red there.
            for (int y = 100; y < 118; ++y)
                for (uint32_t c : cDrawingSession::Row(165, y, 17))
                    bLastLetter = bLastLetter || c == kColours[kRed];
            EXPECT_TRUE(bLastLetter);
            // Font slot 1 is global and is created anew in the next round, so the window's surface
            // and then the font are given back here.
            w.ReleaseSurface();
            g_Font[1].Release();
        }
    }
}

// A framed window whose box picture is all transparent shows nothing at all: the box's
// dots and the margin it leaves stay clear on every renderer, also after a lost surface
// is painted again (a Direct3D render target comes back as the key's opaque colour).
TEST(MessageWindowDraw, AFramedWindowsClearDotsStayClear) {
    const char* const kGothic = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
    for (const cGraphicsMode& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode, 64, 48);
        ASSERT_TRUE(session.Started());
        cRecordingPlayScene scene;
        cSurfaceLists lists;
        DDSURFACEDATA box{};
        ASSERT_TRUE(session.LoadSheet(&box, 32, 32, std::vector<uint32_t>(32 * 32, kKey)));
        ASSERT_TRUE(g_Font[1].Create(kGothic, 0, 16, 16, 16, kRed, &box, 0, kBlue, nullptr, 0));
        // A space paints no dots, so whatever shows up comes from the box or the margin.
        const std::string text = " ";
        cMessageWindow w = cMessageWindow(MESSAGE_TEXT, &text, 0, 0, 0, 7, 0, 0, 4, 3, 0, 1, 0, 0, 0, 0, 1, 0,
                                          0, 0, 1, 0, 0, 0);
        ASSERT_NE(w.m_lpSurface, nullptr);
        // Looks at the window's area and one dot around it: from the place (4, 3) that is x 3 to 4
        // + width and y 2 to 3 + height.
        auto shown = [&] {
            bool bClear = true;
            for (int y = 2; y < 3 + w.m_nHeight + 1; ++y)
                for (uint32_t c : cDrawingSession::Row(3, y, w.m_nWidth + 2))
                    bClear = bClear && c == kColours[kWhite];
            return bClear;
        };
        ASSERT_EQ(w.Draw(&BackBuffer, 0, 1), 0);
        EXPECT_TRUE(shown());
        if (mode.bD3D) {
            // Plays a lost render target: the surface is filled with the opaque key colour and
            // marked lost. The next draw has to repaint it and make those dots transparent again,
            // or the key colour would show on the white ground.
            DDFillSurfaceD3D(w.m_lpSurface, lpDTCon->dwTransmitBack_32);
            w.m_lpSurface->bLost = 1;
            ASSERT_EQ(w.Draw(&BackBuffer, 0, 2), 0);
            EXPECT_TRUE(shown());
        }
        // The font was created with a pointer to the box, so the box is released last.
        w.ReleaseSurface();
        g_Font[1].Release();
        DDReleaseSurface(&box);
    }
}
