// tests/objects/conditions_test.cpp
#include "objects/conditions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "content/condition_def.h"
#include "content/key_condition_def.h"
#include "objects/operands.h"
#include "platform/random.h"
#include "content/flow_def.h"
#include "content/flow_switches.h"
#include "graphics/fill.h"
#include "shell/input_state.h"
#include "tests/graphics/drawing_session.h"
#include "tests/objects/session_table.h"
#include "tests/objects/condition_fixture.h"

namespace {

using StatusConditionTest = ConditionFixture;

// Tests the conditions that decide whether flows run: status comparisons, switches and states,
// distance areas and key states, together with the drawing of distance areas as guides. The
// fixture supplies a computer character with a target, a hero and cleared variables, and a test
// fills in a condition record and asks the character about it. Several record fields change
// meaning with the kind of condition, so m_byStatus may name a status, a switch or a guide colour.
// The drawing tests open a real back buffer and compare pixels, and they depend on a blink counter
// that persists between calls.
cConditionDef StatusCond(int nLeftType, int nTarget, int nStatus, int nCompare, int32_t nValue) {
    cConditionDef c;
    c.m_byKind = 4;
    c.m_byLeftType = static_cast<int8_t>(nLeftType);
    c.m_byTarget = static_cast<int8_t>(nTarget);
    c.m_byStatus = static_cast<int8_t>(nStatus);
    c.m_byCompare = static_cast<int8_t>(nCompare);
    c.m_nValue = nValue;
    return c;
}

TEST_F(StatusConditionTest, LeftSidesCompareWithTheConstantInTheirWidth) {
    m_Me.m_Def.m_byCharaId = 44;
    m_Me.m_vVar[3] = -6;
    m_Target.m_Def.m_nMark = 7;
    CommonVariables()[2] = 10;
    m_Scene.m_vStageVar[1] = 5;
    ProgressScore() = 300;
    const struct {
        cConditionDef cond;
        bool holds;
    } cases[] = {
        {StatusCond(0, 0, STATUS_HP, 0, 50), true},
        {StatusCond(0, 0, STATUS_HP, 4, 50), false},
        {StatusCond(0, 0, STATUS_CHARA_ID, 0, 300), true},  // 300 is 44 as a byte
        {StatusCond(0, 0, STATUS_VAR, 6, 3), true},         // v3 = -6 is a multiple of 3
        {StatusCond(0, 1, STATUS_MARK, 2, 7), true},
        {StatusCond(0, 2, SYSTEM_SCORE, 4, 299), true},
        {StatusCond(0, 0, 15, 0, 0), false},  // no such status
        {StatusCond(0, 2, 5, 0, 0), false},   // no such system value
        {StatusCond(2, 0, STATUS_HP, 0, 50), false},
    };
    for (const auto& c : cases) {
        // Works on a copy, because testing a condition can write the computed operand into its
        // m_nValue.
        cConditionDef cond = c.cond;
        // Only the variable status looks at this index; it selects variable 3, which holds -6.
        cond.m_nVarIndex = 3;
        SCOPED_TRACE(std::to_string(cond.m_byTarget) + "/" + std::to_string(cond.m_byStatus));
        EXPECT_EQ(TestStatusCondition(cond, m_Me), c.holds);
    }
    cConditionDef var = StatusCond(1, 0, 0, 0, 10);
    // Bank 0 holds the common variables and bank 1 the stage's. A bank outside the known ones
    // makes a condition false when it stands on the left side.
    var.m_byLeftBank = 0;
    var.m_nVarIndex = 2;
    EXPECT_TRUE(TestStatusCondition(var, m_Me));
    var.m_byLeftBank = 1;
    var.m_nVarIndex = 1;
    var.m_nValue = 5;
    EXPECT_TRUE(TestStatusCondition(var, m_Me));
    var.m_byLeftBank = 2;
    EXPECT_FALSE(TestStatusCondition(var, m_Me));
    // With the percent switch a variable compares with 0.
    var.m_byLeftBank = 0;
    var.m_nVarIndex = 5;
    // Variable 5 is 0 from the fixture, so the condition can hold only if the 77 is replaced by 0.
    var.m_nValue = 77;
    var.m_bPercent = 1;
    EXPECT_TRUE(TestStatusCondition(var, m_Me));
}

TEST_F(StatusConditionTest, PercentSwitchTakesHpOfTheMaximumAndZeroElsewhere) {
    cConditionDef hp = StatusCond(0, 0, STATUS_HP, 3, 50);  // HP at most 50 % of max
    hp.m_bPercent = 1;
    // The maximum is 100, so 50 percent allows exactly 50 HP and 51 is too many.
    m_Me.m_nHp = 50;
    EXPECT_TRUE(TestStatusCondition(hp, m_Me));
    m_Me.m_nHp = 51;
    EXPECT_FALSE(TestStatusCondition(hp, m_Me));
    cConditionDef power = StatusCond(0, 0, STATUS_POWER, 0, 50);
    power.m_bPercent = 1;
    // Power has no maximum to take a share of, so the 50 becomes 0 and a power of 0 equals it. The
    // time below behaves alike with its 40.
    m_Me.m_Def.m_nPower = 0;
    EXPECT_TRUE(TestStatusCondition(power, m_Me));
    cConditionDef time = StatusCond(0, 2, SYSTEM_TIME, 0, 40);
    time.m_bPercent = 1;
    m_Scene.m_nTime = 0;
    EXPECT_TRUE(TestStatusCondition(time, m_Me));
}

TEST_F(StatusConditionTest, OperandsAreComputedAndKept) {
    cConditionDef cond = StatusCond(1, 0, 0, 0, 0);
    cond.m_nVarIndex = 1;
    cond.m_byRightType = 1;  // random, passed as stored
    cond.m_nRandMin = 9;
    cond.m_nRandMax = 3;
    // Seeding twice with the same number makes the draw inside the test repeat this one. The
    // bounds stay in the order 9, 3, because sorting them first could give another draw.
    SRand(5);
    const int32_t drawn = RandRange(9, 3);
    SRand(5);
    CommonVariables()[1] = drawn;
    EXPECT_TRUE(TestStatusCondition(cond, m_Me));
    // The operand stays in the record after the test, so a condition's constant is overwritten
    // whenever its right side is computed.
    EXPECT_EQ(cond.m_nValue, drawn);

    cond.m_byRightType = 2;  // the target's HP
    cond.m_byRightTarget = 1;
    cond.m_byRightStatus = STATUS_HP;
    m_Target.m_nHp = 33;
    CommonVariables()[1] = 33;
    EXPECT_TRUE(TestStatusCondition(cond, m_Me));
    EXPECT_EQ(cond.m_nValue, 33);
    m_Me.m_lpTarget = nullptr;
    // An operand that cannot be read makes the condition false, although the variable still equals
    // the 33 left from the previous test.
    EXPECT_FALSE(TestStatusCondition(cond, m_Me));

    // Sight of a computer character as an operand fails; a player character's reads.
    cond.m_byRightTarget = 0;
    cond.m_byRightStatus = STATUS_SIGHT;
    // Target 0 is the character being tested: m_Me is on side 1 and fails, while m_Hero on side 0
    // reads its sight of 4.
    EXPECT_FALSE(TestStatusCondition(cond, m_Me));
    m_Hero.m_Def.m_chSight = 4;
    CommonVariables()[1] = 4;
    EXPECT_TRUE(TestStatusCondition(cond, m_Hero));

    // Reading the stop value sets the brake.
    cond.m_byRightStatus = STATUS_STOP;
    m_Me.m_Def.m_nStop = 20;
    // Cleared first, so that the value checked below can only come from the reading itself.
    // Testing this condition therefore changes the character.
    m_Me.m_dBrake = 0;
    CommonVariables()[1] = 20;
    EXPECT_TRUE(TestStatusCondition(cond, m_Me));
    EXPECT_EQ(m_Me.m_dBrake, 20 * 0.01 / g_Stage.m_dStepsPerFrameSq);

    // Time without a limit and unlimited lives read 0; another bank or kind gives 0.
    cond.m_byRightTarget = 2;
    cond.m_byRightStatus = SYSTEM_TIME;
    m_Scene.m_nTime = 80;
    // The 80 left on the clock is ignored once the stage has no limit, and variable 1 was set to 0
    // to match.
    m_Scene.m_bNoTimeLimit = 1;
    CommonVariables()[1] = 0;
    EXPECT_TRUE(TestStatusCondition(cond, m_Me));
    cond.m_byRightStatus = SYSTEM_LIVES;
    // 999999 is the value that stands for unlimited lives.
    ProgressLives() = 999999;
    EXPECT_TRUE(TestStatusCondition(cond, m_Me));
    cond.m_byRightType = 3;
    cond.m_byRightBank = 2;
    // Unlike an unknown bank on the left, which fails, one on the right counts as 0, and variable
    // 1 is 0.
    EXPECT_TRUE(TestStatusCondition(cond, m_Me));
    cond.m_byRightType = 4;
    EXPECT_TRUE(TestStatusCondition(cond, m_Me));
    // Lives on the left are false while unlimited.
    cConditionDef lives = StatusCond(0, 2, SYSTEM_LIVES, 1, 5);
    // Operator 1 is unequal, which 999999 against 5 would satisfy, so the false comes from the
    // lives being unlimited. With 3 lives the same condition holds.
    EXPECT_FALSE(TestStatusCondition(lives, m_Me));
    ProgressLives() = 3;
    EXPECT_TRUE(TestStatusCondition(lives, m_Me));
}

using CharaConditionTest = ConditionFixture;

TEST_F(CharaConditionTest, SwitchesAndStatesOfSelfTargetAndStage) {
    cConditionDef c;
    c.m_byKind = 5;
    c.m_byStatus = 4;  // invincible
    // For this kind the index field holds the setting that the switch is compared with, here 2.
    c.m_nVarIndex = 2;
    m_Me.m_Def.m_byInvincible = 2;
    EXPECT_TRUE(m_Me.TestStatusCondition2(c));
    c.m_byTarget = 1;
    EXPECT_FALSE(m_Me.TestStatusCondition2(c));
    c.m_byStatus = 0;
    EXPECT_FALSE(m_Me.TestStatusCondition2(c));
    // Target 2 asks about the stage, where status 0 is its horizontal automatic scrolling.
    c.m_byTarget = 2;
    c.m_nVarIndex = 1;
    g_Stage.m_bAutoScrollX = 1;
    EXPECT_TRUE(m_Me.TestStatusCondition2(c));
    c.m_byStatus = 2;
    EXPECT_FALSE(m_Me.TestStatusCondition2(c));

    cConditionDef s;
    s.m_byKind = 6;
    m_Me.m_nDir = 1;
    s.m_byStatus = 1;
    EXPECT_TRUE(m_Me.TestStatusCondition3(s));
    // Compare 1 reverses the answer for the same direction.
    s.m_byCompare = 1;
    EXPECT_FALSE(m_Me.TestStatusCondition3(s));
    s.m_byCompare = 0;
    s.m_byStatus = 2;  // standing
    m_Me.m_bAirborne = 1;
    EXPECT_FALSE(m_Me.TestStatusCondition3(s));
    // Riding counts as standing even while the airborne flag is set, but flying overrules both.
    m_Me.m_bRiding = 1;
    EXPECT_TRUE(m_Me.TestStatusCondition3(s));
    m_Me.m_Def.m_byFlying = 1;
    EXPECT_FALSE(m_Me.TestStatusCondition3(s));
    s.m_byStatus = 3;
    m_Me.m_bOnScreen = 1;
    EXPECT_TRUE(m_Me.TestStatusCondition3(s));
    s.m_byTarget = 1;
    // Without a target the state is false; there is no character left to read the on-screen flag
    // from.
    m_Me.m_lpTarget = nullptr;
    EXPECT_FALSE(m_Me.TestStatusCondition3(s));
}

TEST_F(CharaConditionTest, DistanceAreasAroundTheCharacter) {
    // With 32 dots of width and a reach of 16, the area starts at 84. A hero at 60 covers 60 to 91
    // and so touches it, while one at 150 begins past its front edge.
    PlaceAt(m_Me, 100, 100);
    m_Me.m_nDir = 1;
    cConditionDef c;
    c.m_byKind = 7;
    c.m_nValue = 1;  // 16 dots
    const struct {
        int shape;
        double heroX, heroY;
        bool inside;
    } cases[] = {
        {0, 140, 300, true},   // beside: 84..148 across
        {0, 150, 300, false},  // beside: past the front
        {0, 60, 300, true},    // beside: behind
        {1, 60, 300, false},   // in front: the back is not covered
        {1, 140, 300, true},  {2, 60, 300, true},
        {2, 140, 300, false}, {3, 500, 140, true},  // above or below: 84..148 down
        {3, 500, 160, false}, {6, 112, 112, true},  // circle: 16.97 dots apart
        {6, 116, 116, false}, {7, 100, 100, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.shape) + " " + std::to_string(k.heroX) + "," + std::to_string(k.heroY));
        c.m_byShape = static_cast<int8_t>(k.shape);
        // The distance is 16 times the value plus the remaining dots, 16 + 1 = 17. The offset of
        // 12 by 12 is 16.97 long and falls inside; 16 by 16 is about 22.6 and does not.
        if (k.shape == 6) c.m_nValue = 1, c.m_nRightIndex = 1;  // 17 dots
        PlaceAt(m_Hero, k.heroX, k.heroY);
        c.m_byCompare = 0;
        EXPECT_EQ(m_Me.TestDistanceCondition(c), k.inside);
        c.m_byCompare = 1;
        // Shape 7 is unknown and covers nothing, so the reversed comparison is true for it.
        EXPECT_EQ(m_Me.TestDistanceCondition(c), !k.inside);
    }
    // Facing left turns the front around.
    m_Me.m_nDir = 0;
    // The hero at 60 was behind for this shape a moment ago. Turned to the left, the same spot
    // lies in front.
    c.m_byShape = 1;
    c.m_byCompare = 0;
    // Takes away the extra dot that the circle cases left in the record, so the reach is 16 again.
    c.m_nRightIndex = 0;
    PlaceAt(m_Hero, 60, 300);
    EXPECT_TRUE(m_Me.TestDistanceCondition(c));
    // The target instead of the hero; none makes it false either way.
    c.m_byTarget = 1;
    PlaceAt(m_Target, 60, 300);
    EXPECT_TRUE(m_Me.TestDistanceCondition(c));
    m_Me.m_lpTarget = nullptr;
    EXPECT_FALSE(m_Me.TestDistanceCondition(c));
    c.m_byCompare = 1;
    // Reversing does not apply when there is nobody to measure to: a missing target is false for
    // both comparisons.
    EXPECT_FALSE(m_Me.TestDistanceCondition(c));
}

// Makes the newest state of each listed pattern held (dir patterns 0-9, buttons 10-18).
cInputState Holding(std::initializer_list<int> slots) {
    cInputState input;
    for (int s : slots) {
        auto& list = s < 10 ? input.m_vecDirEvents[s] : input.m_vecButtonEvents[s - 10];
        // Changes the newest entry alone and leaves its length as it was. front() requires a
        // freshly built input to hold an entry in each list already.
        list.front().bState = 1;
    }
    return input;
}

TEST(KeyCondition, ModesCombineTheTestedSlots) {
    cKeyConditionDef k;
    k.m_vKey.assign(kKeySlotCount, 0);
    k.m_vKey[2] = 1;   // right held
    k.m_vKey[11] = 1;  // button 1 held
    k.m_vKey[12] = 2;  // button 2 not held
    // Mode 0 wants all three slots to match, mode 1 at least one, mode 2 exactly one, and mode 3
    // is unknown and false. With nothing held, button 2 still matches because it is asked to be
    // up; with 2 and 12 held, just the direction matches.
    const struct {
        std::initializer_list<int> held;
        int mode;
        bool holds;
    } cases[] = {
        {{2, 11}, 0, true}, {{2}, 0, false},     {{2, 11, 12}, 0, false}, {{}, 1, true},
        {{12}, 1, false},   {{2, 12}, 1, true},  {{2, 12}, 2, true},      {{2, 11, 12}, 2, false},
        {{11}, 2, false},   {{2, 11}, 3, false},
    };
    for (const auto& c : cases) {
        k.m_byMode = static_cast<int8_t>(c.mode);
        const cInputState input = Holding(c.held);
        EXPECT_EQ(TestKeyCondition(input, k), c.holds) << "mode " << c.mode << " held " << c.held.size();
    }
}

TEST(KeyCondition, FirstHeldDirectionPattern) {
    EXPECT_EQ(FirstHeldDirectionPattern(Holding({})), 0);
    // The lowest held pattern number wins, not the first one listed. A result of 0 means that none
    // is held, and buttons such as slot 12 do not count.
    EXPECT_EQ(FirstHeldDirectionPattern(Holding({7, 3, 9})), 3);
    EXPECT_EQ(FirstHeldDirectionPattern(Holding({12})), 0);
}

}  // namespace

namespace {

// The area display on a headless 32-bit DirectDraw and Direct3D screen: guide colour
// 216 (colour index 2, first shade) is set to red.
class ConditionAreaDraw : public ConditionFixture {
protected:
    // Builds a distance condition that is drawn as a guide. The left type is the display mode: 0
    // never, 1 shown, 2 in test play. The right type and right target of 1 let the guide appear
    // while the character is inactive or hidden.
    static cConditionDef Area(int nShape, int nMode) {
        cConditionDef c;
        c.m_byKind = 7;
        c.m_byShape = static_cast<int8_t>(nShape);
        c.m_byLeftType = static_cast<int8_t>(nMode);
        c.m_byStatus = 2;
        c.m_nRightIndex = 4;  // 4 dots
        c.m_byRightType = 1;
        c.m_byRightTarget = 1;
        return c;
    }
    // Me at (8, 8), 8 x 8 dots, in group 1 of the scene.
    void Show() {
        g_Palette[216] = g_Palette[kRed];
        g_ScreenPalette[216] = g_Palette[kRed];
        m_Me.m_nWidth = m_Me.m_nHeight = 8;
        m_Me.m_nHitWidth = m_Me.m_nHitHeight = 8;
        PlaceAt(m_Me, 8, 8);
        m_Scene.m_vCharaGroup[1] = {&m_Me};
    }
    // m_Me is declared after m_Scene and so is destroyed first; the group must drop its pointer
    // before that. The blink counter is global and would otherwise carry over into the next test.
    void TearDown() override {
        m_Scene.m_vCharaGroup[1].clear();
        g_nConditionBlink = 0;
        ConditionFixture::TearDown();
    }
};

TEST_F(ConditionAreaDraw, SpansAreDrawnAsTwoLinesInTheGuideColour) {
    for (const cGraphicsMode& mode : {kAllModes[2], kAllModes[7]}) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        ASSERT_TRUE(session.Started());
        Show();
        // Drawing in the previous mode advanced the counter, so it starts again at 0 for the first
        // shade.
        g_nConditionBlink = 0;
        // Beside, from the definition: lines at 8 - 4 and 8 + 8 + 4.
        m_Me.m_Def.m_vCondition = {Area(0, 1)};
        DrawConditionAreas(&BackBuffer);
        std::vector<uint32_t> row = session.Colours({kWhite, kWhite, kWhite, kWhite, kRed});
        // The first line is at column 4, columns 5 to 19 stay white, and the second line falls on
        // column 20, which is 8 + 8 + 4.
        row.resize(20, kColours[kWhite]);
        row.push_back(kColours[kRed]);
        row.push_back(kColours[kWhite]);
        EXPECT_EQ(session.Row(0, 3, 22), row);
        // One call moves the counter on by one.
        EXPECT_EQ(g_nConditionBlink, 1);

        // Above and below, from a flow: lines across at rows 4 and 20.
        DDFillRect(&BackBuffer, 0, 0, 32, 24, kWhite);
        // The definition's own condition has to go, or its upright lines would cross the rows
        // checked below.
        m_Me.m_Def.m_vCondition.clear();
        m_Me.m_Def.m_vFlow.assign(1, cFlowDef{});
        m_Me.m_Def.m_vFlow[0].m_vCondition = {Area(3, 1)};
        DrawConditionAreas(&BackBuffer);
        EXPECT_EQ(session.Row(0, 4, 32), std::vector<uint32_t>(32, kColours[kRed]));
        EXPECT_EQ(session.Row(0, 20, 32), std::vector<uint32_t>(32, kColours[kRed]));
        // Row 12 lies between the two lines and stays white: the area is outlined, not filled.
        EXPECT_EQ(session.Row(0, 12, 3), session.Colours({kWhite, kWhite, kWhite}));
        m_Me.m_Def.m_vFlow.clear();
    }
}

TEST_F(ConditionAreaDraw, AreasAreLeftOutByTheirSwitches) {
    cDrawingSession session(kAllModes[7]);
    ASSERT_TRUE(session.Started());
    Show();
    const std::vector<uint32_t> blank(32, kColours[kWhite]);
    cConditionDef off = Area(0, 0);
    // The return value tells whether anything was drawn, so 0 stands for an area left out.
    EXPECT_EQ(m_Me.DrawConditionArea(&BackBuffer, off, 0), 0);
    cConditionDef testPlayOnly = Area(0, 2);
    EXPECT_EQ(m_Me.DrawConditionArea(&BackBuffer, testPlayOnly, 0), g_bFromEditor ? 1 : 0);
    cConditionDef whileHidden = Area(0, 1);
    // With the right target at 0 the guide disappears together with its hidden character.
    whileHidden.m_byRightTarget = 0;
    m_Me.m_bHideNow = 1;
    EXPECT_EQ(m_Me.DrawConditionArea(&BackBuffer, whileHidden, 0), 0);
    m_Me.m_bHideNow = 0;
    cConditionDef whileInactive = Area(0, 1);
    whileInactive.m_byRightType = 0;
    // Stays at 0 for the rest of the test. The later drawings still appear, because Area asks for
    // guides of inactive characters too.
    m_Me.m_bActive = 0;
    EXPECT_EQ(m_Me.DrawConditionArea(&BackBuffer, whileInactive, 0), 0);
    EXPECT_EQ(session.Row(0, 3, 32), blank);
    // A dying character shows nothing; a latched definition hides its own conditions.
    m_Me.m_Def.m_vCondition = {Area(0, 1)};
    m_Me.m_bDying = 1;
    DrawConditionAreas(&BackBuffer);
    m_Me.m_bDying = 0;
    // The latch hides the conditions in combination with the character's flag, which is why both
    // are set. Clearing the latch alone brings them back below.
    m_Me.m_Def.m_bConditionLatch = 1;
    m_Me.m_byFlag = 1;
    DrawConditionAreas(&BackBuffer);
    EXPECT_EQ(session.Row(0, 3, 32), blank);
    // The blink adds a shade every eight frames, and wraps after 31.
    m_Me.m_Def.m_bConditionLatch = 0;
    g_Palette[217] = g_ScreenPalette[217] = g_Palette[kBlue];
    // The counter advances before the colour is chosen: 7 becomes 8, and 8 / 8 = 1 picks the
    // second shade, entry 217.
    g_nConditionBlink = 7;
    DrawConditionAreas(&BackBuffer);
    EXPECT_EQ(session.Row(4, 3, 1), session.Colours({kBlue}));
    // 31 advances to 32 and wraps to 0, so this drawing already uses the first shade, entry 216.
    g_nConditionBlink = 31;
    DrawConditionAreas(&BackBuffer);
    EXPECT_EQ(g_nConditionBlink, 0);
    EXPECT_EQ(session.Row(4, 3, 1), session.Colours({kRed}));
}

}  // namespace

namespace {

using ConditionCircleDraw = ConditionAreaDraw;

// Column x of the back buffer, rows 0..23, as palette colour numbers 0..5 (-1 other).
std::vector<int> Column(cDrawingSession& session, int x) {
    std::vector<int> out;
    for (int y = 0; y < 24; ++y) {
        // Reads one pixel at a time, since the session hands out rows and a column is needed.
        const uint32_t c = session.Row(x, y, 1)[0];
        int n = -1;
        for (int i = 0; i < 6; ++i)
            if (c == kColours[i]) n = i;
        out.push_back(n);
    }
    return out;
}

TEST_F(ConditionCircleDraw, LargeCirclesGoThroughTheWorkSurfaceInDirectDraw) {
    for (const cGraphicsMode& mode : {kAllModes[2], kAllModes[7]}) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        ASSERT_TRUE(session.Started());
        SessionTable table;
        // Slot 68 is the work surface for large circles. It is created here because the session
        // table starts without it, and it is released again further down.
        ASSERT_TRUE(DDCreateSurface(table.Slot(68), 129, 129, TRUE));
        Show();
        cConditionDef c = Area(6, 1);
        // A small circle is drawn at once: radius 10 around (16, 12).
        m_Me.m_rcScreen[0] = 12;
        m_Me.m_rcScreen[1] = 8;
        // The value is still 0, so the radius is these 10 dots alone. The rectangle at (12, 8)
        // with a size of 8 puts the centre at (16, 12).
        c.m_nRightIndex = 10;
        EXPECT_EQ(m_Me.DrawConditionArea(&BackBuffer, c, 0), 1);
        // The top of the circle is at 12 - 10 = 2, and the centre stays white because just the
        // outline is drawn.
        EXPECT_EQ(session.Row(16, 2, 1), session.Colours({kRed}));
        EXPECT_EQ(session.Row(16, 12, 1), session.Colours({kWhite}));
        // Radius 100 around (16, -88): its lowest point falls near row 12.
        DDFillRect(&BackBuffer, 0, 0, 32, 24, kWhite);
        // Half the height added to -92 gives the centre row -88. The radius is 6 * 16 + 4 = 100,
        // so the lowest point comes to -88 + 100 = 12.
        m_Me.m_rcScreen[1] = -92;
        c.m_nValue = 6;
        c.m_nRightIndex = 4;
        EXPECT_EQ(m_Me.DrawConditionArea(&BackBuffer, c, 0), 1);
        const std::vector<int> col = Column(session, 16);
        for (int y = 0; y < 24; ++y) {
            SCOPED_TRACE(y);
            // The lowest point is not pinned to one row: rows 8 to 14 may hold it, and the rest of
            // the column must be white.
            if (y < 8 || y > 14) {
                EXPECT_EQ(col[y], kWhite);
            }
        }
        // Without this check a circle that was not drawn at all would pass the loop above.
        EXPECT_NE(std::count(col.begin() + 8, col.begin() + 15, static_cast<int>(kRed)), 0);
        // DirectDraw draws a large circle only through its work surface.
        DDReleaseSurface(table.Slot(68));
        DDFillRect(&BackBuffer, 0, 0, 32, 24, kWhite);
        // The return value is left out of account here; the pixels alone show whether the circle
        // appeared.
        m_Me.DrawConditionArea(&BackBuffer, c, 0);
        const std::vector<int> again = Column(session, 16);
        // Red must be present exactly when the mode is Direct3D, which draws the circle without
        // the surface.
        EXPECT_EQ(std::count(again.begin(), again.end(), static_cast<int>(kRed)) != 0, mode.bD3D != 0);
    }
}

}  // namespace
