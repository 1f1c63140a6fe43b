// tests/objects/chara_draw_test.cpp
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "content/database.h"
#include "graphics/library_core.h"
#include "objects/chara.h"
#include "objects/draw_modes.h"
#include "objects/graphic_ref.h"
#include "records/project_switches.h"
#include "tests/graphics/drawing_session.h"
#include "tests/objects/recording_play_scene.h"
#include "tests/objects/session_table.h"

namespace {

// Character effect records 0 to 16 whose kind is their number, for the test's lifetime.
class EffectKinds {
public:
    // The records in use are moved out, which leaves the vector empty, so the resize creates fresh
    // default records and no test sees parameters from loaded data.
    EffectKinds() : m_Saved(std::move(g_Database.m_vCharaEffect)) {
        g_Database.m_vCharaEffect.resize(kDrawModes);
        for (int n = 0; n < kDrawModes; ++n) g_Database.m_vCharaEffect[n].m_nKind = n;
    }
    ~EffectKinds() { g_Database.m_vCharaEffect = std::move(m_Saved); }
    // Two copies would each put saved records back on destruction, and the later one would
    // overwrite the database with the wrong set.
    EffectKinds(const EffectKinds&) = delete;
    EffectKinds& operator=(const EffectKinds&) = delete;

private:
    std::vector<cCharaEffectRecord> m_Saved;
};

// Starts an effect of the kind on the character at value v that ends after nFrames
// advances, with the record's parameters.
void StartEffect(cChara& c, int nKind, double v, int nFrames, std::initializer_list<int32_t> params = {}) {
    // The instance keeps a pointer to this record inside the database vector, so the vector must
    // not be resized while the effect is in use. The EffectKinds object must be alive before this
    // is called, since it provides the records.
    cCharaEffectRecord& rec = g_Database.m_vCharaEffect[nKind];
    // The record is shared by all uses of its kind, so parameters from an earlier case are cleared
    // before the new ones are copied in.
    std::fill(std::begin(rec.m_anParam), std::end(rec.m_anParam), 0);
    std::copy(params.begin(), params.end(), rec.m_anParam);
    cCharaEffectInstance& e = c.m_Effect;
    e.m_nNumber = nKind;
    e.m_lpRecord = &rec;
    e.m_nStart = e.m_nEnd = 0;
    e.m_dValue = v;
    e.m_dSpeed = 1;
    e.m_dTime = 0;
    // The last advance is the one that finds the duration used up, hence one less: nFrames 2
    // stores 1, survives the first advance and ends on the second.
    e.m_nDuration = nFrames - 1;
    e.m_nPhase = e.m_nToggle = 0;
    e.m_nLoop = 0;
    e.m_nType = 0;
}

// A 32 x 32 character at (8, 6) of a 96 x 80 back buffer; its cell 0 is blue in the
// top 8 rows, then red on the left half and green on the right; cell 4 is black.
struct DrawRig {
    explicit DrawRig(const cGraphicsMode& mode) : session(mode, 96, 80) {}
    // Returns false when the mode could not start or a sheet failed to load, so callers wrap it in
    // ASSERT_TRUE before drawing. The sprite surfaces are selected only after the sheets are in
    // their slots.
    bool Load() {
        if (!session.Started()) return false;
        // The sheet is five cells of 32 dots. The loop below paints the blue band into cell 0,
        // makes cells 1 to 3 fully transparent and cell 4 black, so a wrong pattern number shows
        // up as white or black.
        std::vector<uint32_t> cells = Sheet(160, 32, 16, 8, 32, 32, kGreen, kRed);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 160; ++x) {
                if (y < 8 && x < 32) cells[y * 160 + x] = kBlue;
                if (x >= 32) cells[y * 160 + x] = x >= 128 ? kBlack : kKey;
            }
        for (int slot : {4, 5, 22, 23})
            if (!session.LoadSheet(table.Slot(slot), 160, 32, cells)) return false;
        for (int slot = 67; slot <= 70; ++slot)
            if (!session.LoadSheet(table.Slot(slot), 256, 256, std::vector<uint32_t>(256 * 256, kKey)))
                return false;
        SelectSpriteSurfaces();
        chara.SetGraphic(1, 1, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, 0, 0, 0);
        chara.m_Def.m_byGraphicKind = 1;
        chara.m_dX = 8;
        chara.m_dY = 6;
        return true;
    }
    // The scale and the size must change together: Draw goes by the character's fields, while
    // CharaRow and PlainRow take their width from m_nWidth and the colour borders from m_chScale.
    void Scale(int k) {
        chara.m_Def.m_chScale = static_cast<int8_t>(k);
        chara.m_nWidth = chara.m_nHeight = 32 * k;
    }
    void Clear() { DDFillRect(&BackBuffer, 0, 0, 96, 80, kWhite); }
    // The row y of the character's picture from one dot left of it to one dot past it.
    std::vector<uint32_t> CharaRow(int y) const { return cDrawingSession::Row(7, 6 + y, chara.m_nWidth + 2); }
    // What the plain cell shows on that row.
    std::vector<uint32_t> PlainRow(int y) const {
        // At scale 2 the blue band is 16 rows high and red gives way to green after 32 dots. One
        // white dot on each side matches the margins that CharaRow reads, so a picture that is too
        // wide or shifted fails the comparison.
        const int k = chara.m_Def.m_chScale, w = chara.m_nWidth;
        std::vector<uint32_t> v(1, kColours[kWhite]);
        for (int x = 0; x < w; ++x) v.push_back(kColours[y < 8 * k ? kBlue : (x < 16 * k ? kRed : kGreen)]);
        v.push_back(kColours[kWhite]);
        return v;
    }

    // Declared first and so destroyed last: the slot table, the scene, the effect records and the
    // character are gone before the graphics session ends.
    cDrawingSession session;
    SessionTable table;
    cRecordingPlayScene scene;
    EffectKinds kinds;
    cChara chara;
};

// Equal rows of colours, each channel within the precision a 16-bit layout keeps.
bool SameColours(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    // Five bits to a channel drop the low three, which can lose up to 7 of 255, so a difference of
    // up to 8 a channel passes.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                         static_cast<int>((b[i] >> shift) & 0xFF)) > 8)
                return false;
    return true;
}

}  // namespace

// Each case pairs a mode with a value and parameters at which it has no visible effect, so the
// drawing path of that mode must reproduce the plain cell. Mode 7 is compared at scale 1 only.
TEST(CharaDraw, ModesWhoseValueChangesNothingDrawThePlainCellAtEveryScale) {
    struct Case {
        int kind;
        double v;
        std::initializer_list<int32_t> params;
        bool stretchedToo;
    };
    const Case kCases[] = {
        {0, 0, {}, true},
        {1, 0, {}, true},
        {2, 0, {0, 0, 0, 2}, true},
        {3, 0, {0, 0, 0, 2}, true},
        {4, 0, {0, 0, 0, 1, 4}, true},
        {5, 0, {0, 0, 0, 1, 4}, true},
        {6, 0, {0, 100}, true},
        {7, 0, {}, false},
        {8, 0, {}, true},
        {9, 0, {}, true},
        {10, 200, {0, 0, 0, 1}, true},
        {11, 32, {}, true},
        {15, 1, {}, true},
    };
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        DrawRig r(mode);
        ASSERT_TRUE(r.Load());
        for (const Case& c : kCases) {
            for (int k : {1, 2}) {
                if (k == 2 && !c.stretchedToo) continue;
                // The trace number holds both loop values: 112 means kind 11 at scale 2.
                SCOPED_TRACE(c.kind * 10 + k);
                r.Scale(k);
                // With 100 frames the effect cannot end during the single Draw, which does advance
                // it.
                StartEffect(r.chara, c.kind, c.v, 100, c.params);
                r.chara.m_Effect.m_nToggle = 1;  // the blink shows
                r.Clear();
                r.chara.Draw(&BackBuffer, 0);
                // The software loops of 16-bit full-screen Direct3D keep five bits of green.
                for (int y : {2, 12 * k, 30 * k}) EXPECT_TRUE(SameColours(r.CharaRow(y), r.PlainRow(y))) << y;
                // Reads the dot just above the picture and, on the next line, the one just below
                // it, since CharaRow covers only the left and right margins.
                EXPECT_EQ(cDrawingSession::Row(8, 5, 1), cDrawingSession::Colours({kWhite}));
                EXPECT_EQ(cDrawingSession::Row(8, 6 + 32 * k, 1), cDrawingSession::Colours({kWhite}));
            }
        }
    }
}

// An invincible character uses pattern 4, the black cell, in every mode. The colour state is
// handed over only when the switch is on and the mode uses Direct3D; otherwise bState is 0.
TEST(CharaDraw, InvincibleCharactersRaiseTheirPatternAndTakeTheShowStateOnlyWithDirect3D) {
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        DrawRig r(mode);
        ASSERT_TRUE(r.Load());
        r.chara.m_Def.m_byInvincible = 1;
        r.chara.m_Def.m_byInvincibleShow = 2;
        InvincibleShowState(2) = INVINCIBLESHOW{0xFF102030u, 10};
        for (int bSwitch : {0, 1}) {
            InvincibleColourSwitch() = bSwitch;
            cDrawParams p;
            EXPECT_EQ(r.chara.GetDrawPattern(&p), 4);
            EXPECT_EQ(p.bState, bSwitch && mode.bD3D ? 1 : 0);
            if (p.bState) {
                EXPECT_EQ(p.dwDiffuse, 0xFF102030u);
                EXPECT_EQ(p.dwColorOp, 10u);
            }
        }
        // The switch and the show state are reached by reference and outlive the rig, so both are
        // put back before the next mode and before the drawing below.
        InvincibleColourSwitch() = 0;
        InvincibleShowState(2) = INVINCIBLESHOW{};
        r.Clear();
        r.chara.Draw(&BackBuffer, 1);
        EXPECT_EQ(r.CharaRow(20)[1], kColours[kBlack]);  // cell 4
        r.chara.m_Def.m_byInvincible = 0;
        cDrawParams p;
        // The flag is set beforehand to show that GetDrawPattern clears it, so parameters that are
        // used again do not carry the state of another character.
        p.bState = 1;
        EXPECT_EQ(r.chara.GetDrawPattern(&p), 0);
        EXPECT_EQ(p.bState, 0);
    }
}

// The white square starts 12 dots into the mark's cell and is 8 wide, so at scale 1 it covers x 8
// + 12 = 20 to 27. At scale 2 it covers 24 to 39 dots from the character's left edge.
TEST(CharaDraw, TheMarkIsDrawnOverTheCellAndStretchedWithTheCharacter) {
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        DrawRig r(mode);
        ASSERT_TRUE(r.Load());
        // Mark 16 at (32, 32): a white square of 8 dots in the middle of its cell.
        const std::vector<uint32_t> marks = Sheet(64, 64, 44, 44, 52, 52, kWhite, kKey);
        ASSERT_TRUE(r.session.LoadSheet(r.table.Slot(43), 64, 64, marks));
        ASSERT_TRUE(r.session.LoadSheet(r.table.Slot(44), 64, 64, marks));
        r.chara.m_Def.m_byMarkDisplay = 1;
        r.chara.m_Def.m_nMark = 16;
        r.Clear();
        r.chara.Draw(&BackBuffer, 1);
        EXPECT_EQ(cDrawingSession::Row(8 + 11, 6 + 14, 3), cDrawingSession::Colours({kRed, kWhite, kWhite}));
        EXPECT_EQ(cDrawingSession::Row(8 + 20, 6 + 14, 2), cDrawingSession::Colours({kGreen, kGreen}));
        r.Scale(2);
        r.Clear();
        r.chara.Draw(&BackBuffer, 1);
        EXPECT_EQ(cDrawingSession::Row(8 + 23, 6 + 28, 2), cDrawingSession::Colours({kRed, kWhite}));
        EXPECT_EQ(cDrawingSession::Row(8 + 39, 6 + 28, 2), cDrawingSession::Colours({kWhite, kGreen}));
        // With display value 2 the mark is left out. Row 28 crosses the place where the doubled
        // square was, so it must match the plain cell.
        r.chara.m_Def.m_byMarkDisplay = 2;
        r.Clear();
        r.chara.Draw(&BackBuffer, 1);
        EXPECT_EQ(r.CharaRow(28), r.PlainRow(28));
    }
}

// The interval is the second parameter, here 2. After three hidden frames the toggle changes every
// two frames, which gives the pattern ...xx..xx.
TEST(CharaDraw, ABlinkHidesThreeFramesThenShowsAndHidesByTurnsOfItsInterval) {
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        DrawRig r(mode);
        ASSERT_TRUE(r.Load());
        StartEffect(r.chara, 6, 0, 1000, {0, 2});
        std::string shown;
        for (int frame = 0; frame < 9; ++frame) {
            r.Clear();
            r.chara.Draw(&BackBuffer, 0);
            // Row 20 lies below the blue band, and its entry 1 is the picture's first dot, so red
            // there means the cell was drawn.
            shown += r.CharaRow(20)[1] == kColours[kRed] ? 'x' : '.';
        }
        EXPECT_EQ(shown, "...xx..xx");
        // Without advancing nothing changes.
        const cCharaEffectInstance before = r.chara.m_Effect;
        // A second argument of 1 draws without advancing, so the phase, the toggle and the time
        // must all stay the same over any number of calls.
        for (int frame = 0; frame < 5; ++frame) r.chara.Draw(&BackBuffer, 1);
        EXPECT_EQ(r.chara.m_Effect.m_nPhase, before.m_nPhase);
        EXPECT_EQ(r.chara.m_Effect.m_nToggle, before.m_nToggle);
        EXPECT_EQ(r.chara.m_Effect.m_dTime, before.m_dTime);
    }
}

TEST(CharaDraw, WavesLandOnTheBackBufferAndSplitStripsAreAShareOfTheHeight) {
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        DrawRig r(mode);
        ASSERT_TRUE(r.Load());
        StartEffect(r.chara, 4, 0, 100, {0, 0, 0, 1, 4});
        r.Clear();
        // The target passed is slot 70, yet the row read back is from the back buffer: the wave
        // has to arrive there whichever target is named.
        r.chara.Draw(r.table.Slot(70), 0);
        EXPECT_EQ(r.CharaRow(20), r.PlainRow(20));
        EXPECT_EQ(r.chara.m_Effect.m_nPhase, 1);

        // A character 32 wide and 24 high in 5 column strips: strips of ceil(24 / 5) = 5
        // dots, so 30 columns are drawn and the last 2 are lost.
        r.chara.m_nHeight = 24;
        StartEffect(r.chara, 3, 0, 100, {0, 0, 0, 5});
        r.Clear();
        r.chara.Draw(&BackBuffer, 0);
        // Columns 28 and 29 are the last of the sixth strip and column 30 is already background.
        EXPECT_EQ(cDrawingSession::Row(8 + 28, 6 + 20, 3),
                  cDrawingSession::Colours({kGreen, kGreen, kWhite}));
        // A count of 0 from the data splits nothing.
        StartEffect(r.chara, 3, 0, 100, {0, 0, 0, 0});
        r.Clear();
        r.chara.Draw(&BackBuffer, 0);
        EXPECT_EQ(cDrawingSession::Row(8 + 31, 6 + 20, 2), cDrawingSession::Colours({kGreen, kWhite}));
    }
}

// A character with m_bTransparent set draws nothing, so a null target will do and no graphics
// session is needed. Two calls without advance leave the two-frame effect running; the second call
// with advance ends it and sets its number to 0.
TEST(CharaDraw, HiddenCharactersStillAdvanceTheirEffectAndNoAdvanceNeverEndsIt) {
    cRecordingPlayScene scene;
    EffectKinds kinds;
    cChara c;
    c.SetGraphic(1, 1, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, 0, 0, 0);
    StartEffect(c, 1, 0, 2);
    c.m_Def.m_bTransparent = 1;
    c.Draw(nullptr, 1);
    c.Draw(nullptr, 1);
    EXPECT_EQ(c.m_Effect.m_nNumber, 1);
    c.Draw(nullptr, 0);
    EXPECT_EQ(c.m_Effect.m_nNumber, 1);
    c.Draw(nullptr, 0);
    EXPECT_EQ(c.m_Effect.m_nNumber, 0);  // ended
    c.Draw(nullptr, 0);                  // the plain mode never ends anything
    EXPECT_EQ(c.StepEffectNoDraw(0), 0);

    // A data kind outside the table draws plainly.
    StartEffect(c, 5, 0, 1);
    // Kind 40 lies beyond the draw modes, so mode 0 is used. The effect was given one frame and
    // would end on its first advance, but the plain mode does not end it and StepEffectNoDraw
    // returns 0. EffectKinds discards the changed record afterwards.
    g_Database.m_vCharaEffect[5].m_nKind = 40;
    EXPECT_EQ(DrawModeOf(c), 0);
    EXPECT_EQ(c.StepEffectNoDraw(0), 0);
}

// DrawDeath returns 1 once the display is over. Without an effect, the character on side 1 is done
// at once; with a two-frame effect it is done on the second call, which also clears the effect.
TEST(CharaDraw, TheDeathDisplayLastsTheEffectAndForAPlayerOneSecondMore) {
    cRecordingPlayScene scene;
    EffectKinds kinds;
    const int32_t savedRate = g_nPlayFrameRate;
    // A rate of 3 makes the player's extra second last only a few calls. It is a global, so the
    // saved value is restored at the end.
    g_nPlayFrameRate = 3;
    cChara computer;
    computer.m_nSide = 1;
    EXPECT_EQ(computer.DrawDeath(nullptr, 0), 1);
    StartEffect(computer, 6, 0, 2, {0, 100});
    EXPECT_EQ(computer.DrawDeath(nullptr, 0), 0);
    EXPECT_EQ(computer.DrawDeath(nullptr, 0), 1);
    EXPECT_EQ(computer.m_Effect.m_nNumber, 0);

    cChara player;
    player.m_nSide = 0;
    StartEffect(player, 6, 0, 2, {0, 100});
    std::string done;
    // The effect takes calls 1 and 2, and the wait takes calls 3 to 6, so the sixth call is the
    // first to return 1. Later calls go on returning 1.
    for (int frame = 0; frame < 7; ++frame) done += player.DrawDeath(nullptr, 0) ? '1' : '0';
    EXPECT_EQ(done, "0000011");  // 2 frames of effect, then 3 + 1 more
    player.m_nDeathWait = 0;
    // Without advance the wait counter must not move, so the display cannot finish however often
    // it is drawn.
    EXPECT_EQ(player.DrawDeath(nullptr, 1), 0);
    EXPECT_EQ(player.m_nDeathWait, 0);
    g_nPlayFrameRate = savedRate;
}

// The bar is 50 dots wide, so a loss of 10 out of 100 HP is a segment of 5 dots. It follows the 45
// dots of remaining HP, which cover x 21 to 65, and fills x 66 to 70.
TEST(CharaGauge, ALossShowsItsShrinkingSegmentThenTheBarAlone) {
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        DrawRig r(mode);
        ASSERT_TRUE(r.Load());
        // Rows of 16 dots from y 128: background black, bar green, warning red, loss
        // blue, gain white.
        std::vector<uint32_t> gauge(128 * 208, kKey);
        const int rows[] = {kBlack, kGreen, kRed, kBlue, kWhite};
        // Only the first two dots of each 16-dot row are painted, one colour a row, so the colour
        // read from the screen tells which part of the gauge was drawn.
        for (int r0 = 0; r0 < 5; ++r0)
            for (int y = 128 + 16 * r0; y < 128 + 16 * r0 + 2; ++y)
                for (int x = 0; x < 128; ++x) gauge[y * 128 + x] = rows[r0];
        ASSERT_TRUE(r.session.LoadSheet(r.table.Slot(49), 128, 208, gauge));
        cChara& c = r.chara;
        c.m_Def.m_nMaxHp = 100;
        c.m_nHp = 100;
        c.m_rcScreen[0] = 30;
        c.m_rcScreen[1] = 20;
        c.AddHp(-10, 1, 1);
        EXPECT_EQ(c.m_HpGauge.nTimer, 120);
        r.Clear();
        c.DrawHpGauge(&BackBuffer);
        // x = 30 + 16 - 25 = 21, y = 17: 45 dots of bar, 5 of loss.
        EXPECT_EQ(cDrawingSession::Row(20, 17, 2), cDrawingSession::Colours({kWhite, kGreen}));
        EXPECT_EQ(cDrawingSession::Row(65, 18, 3), cDrawingSession::Colours({kGreen, kBlue, kBlue}));
        EXPECT_EQ(cDrawingSession::Row(70, 17, 2), cDrawingSession::Colours({kBlue, kWhite}));
        // The segment shrinks by a sixtieth of its 5 dots on each draw, and the first draw has
        // already taken its share.
        EXPECT_DOUBLE_EQ(c.m_HpGauge.dDelta, -5 + 5.0 / 60);
        // These 60 draws make 61 with the first, one more than the segment needs, so the value
        // must have stopped at exactly 0 and not run past it.
        for (int frame = 1; frame < 61; ++frame) c.DrawHpGauge(&BackBuffer);
        EXPECT_EQ(c.m_HpGauge.dDelta, 0);
        r.Clear();
        c.DrawHpGauge(&BackBuffer);
        // The segment is gone, so x 66 shows the black background of the gauge.
        EXPECT_EQ(cDrawingSession::Row(65, 17, 2), cDrawingSession::Colours({kGreen, kBlack}));
        // 1 + 60 + 1 draws have been made so far. Each one takes 1 from the timer, so the total
        // when it reaches 0 must equal the 120 set by AddHp.
        int nDraws = 62;
        for (; c.m_HpGauge.nTimer > 0; ++nDraws) c.DrawHpGauge(&BackBuffer);
        EXPECT_EQ(nDraws, 120);
        r.Clear();
        c.DrawHpGauge(&BackBuffer);
        // Once the timer is 0 the gauge draws nothing, and a dot that lay inside the bar stays
        // white.
        EXPECT_EQ(cDrawingSession::Row(30, 17, 1), cDrawingSession::Colours({kWhite}));

        // The SP bar, 4 dots higher: a gain of 10 of 50 ends at the bar's length.
        c.m_Def.m_nMaxSp = 50;
        c.m_nSp = 40;
        // SP rises from 40 to the maximum of 50. The 40 old points fill x 21 to 60 in green and
        // the gain follows from x 61.
        c.AddSp(10, 1);
        r.Clear();
        c.DrawSpGauge(&BackBuffer);
        EXPECT_EQ(cDrawingSession::Row(21, 12, 1), cDrawingSession::Colours({kWhite}));
        EXPECT_EQ(cDrawingSession::Row(21, 13, 1), cDrawingSession::Colours({kGreen}));
        EXPECT_EQ(cDrawingSession::Row(60, 14, 2), cDrawingSession::Colours({kGreen, kWhite}));
        EXPECT_EQ(cDrawingSession::Row(70, 14, 2), cDrawingSession::Colours({kWhite, kWhite}));
    }
}

// These modes blend with what lies behind them or shift it, so exact colours differ between the
// modes. The test asks only that a dot in the middle is no longer white and, except for the lens,
// that dots outside the picture still are.
TEST(CharaDraw, MixingModesDrawOverTheCharacterOnEveryRoad) {
    struct Case {
        int kind;
        double v;
        std::initializer_list<int32_t> params;
    };
    // Lens with a 4-dot shift, colour change toward red, half transparency, blur (a
    // blend with colour 31 at 8 bits, where the blur itself draws nothing).
    const Case kCases[] = {{12, 0, {0, 0, 0, 4, 0}}, {13, 2, {0, 0, 0, 1}}, {14, 0, {0, 100}}, {16, 2, {}}};
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        DrawRig r(mode);
        ASSERT_TRUE(r.Load());
        for (const Case& c : kCases) {
            for (int k : {1, 2}) {
                SCOPED_TRACE(c.kind * 10 + k);
                r.Scale(k);
                StartEffect(r.chara, c.kind, c.v, 100, c.params);
                r.Clear();
                // Draws without advancing, so the value set by StartEffect is the one that is
                // used.
                r.chara.Draw(&BackBuffer, 1);
                const int cx = 8 + 16 * k, cy = 6 + 20 * k;
                EXPECT_NE(cDrawingSession::Row(cx, cy, 1), cDrawingSession::Colours({kWhite}));
                if (c.kind == 12) continue;  // the lens disc reaches past the character
                EXPECT_EQ(cDrawingSession::Row(7, cy, 1), cDrawingSession::Colours({kWhite}));
                EXPECT_EQ(cDrawingSession::Row(cx, 6 + 32 * k + 2, 1), cDrawingSession::Colours({kWhite}));
            }
        }
        // The half transparency blinks like the blink, shown while the other is hidden.
        r.Scale(1);
        StartEffect(r.chara, 14, 0, 1000, {0, 2});
        std::string shown;
        for (int frame = 0; frame < 9; ++frame) {
            r.Clear();
            r.chara.Draw(&BackBuffer, 0);
            // The blended dot need not be pure red, so shown means different from the white
            // background.
            shown += cDrawingSession::Row(20, 26, 1) != cDrawingSession::Colours({kWhite}) ? 'x' : '.';
        }
        // With the same interval of 2 this is the exact opposite of the plain blink, ...xx..xx.
        EXPECT_EQ(shown, "xxx..xx..");
    }
}
