// tests/objects/expression_test.cpp
#include "objects/expression.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "content/stage_data.h"
#include "objects/chara.h"
#include "platform/message_box.h"
#include "platform/random.h"
#include "records/project_switches.h"
#include "tests/objects/recording_play_scene.h"

namespace {

// Texts of the message boxes in the order they were raised. Tests that check them per case clear
// the list first.
std::vector<std::string> g_vBoxes;

class ExpressionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Takes the place of real boxes, so a failing expression can't block the run. The second
        // argument is dropped and the text is kept.
        SetHeadlessBoxSink([](const char* text, const char*) { g_vBoxes.push_back(text); });
        g_vBoxes.clear();
        // These globals outlive the fixture, so they are copied before being overwritten and put
        // back in TearDown.
        m_SavedVars = CommonVariables();
        m_nSavedScore = ProgressScore();
        m_nSavedLives = ProgressLives();
        m_nSavedScrollX = g_Stage.m_nAutoScrollSpeedX;
        CommonVariables().assign(256, 0);
        // Many tests use this 4 as a marker: C1 still reading 4 shows that a failed text stored
        // nothing.
        CommonVariables()[1] = 4;
        m_Scene.m_vStageVar.assign(16, 0);
        // The three characters share their limits but get different hp below, 80, 30 and 60, so
        // reading through the wrong prefix changes the result.
        for (cChara* c : {&m_Me, &m_Target, &m_Hero}) {
            c->m_vVar.assign(kCharaVars, 0);
            c->m_Def.m_nMaxHp = 100;
            c->m_Def.m_nMaxSp = 50;
            c->m_nSp = 20;
        }
        m_Me.m_nHp = 80;
        m_Me.m_vVar[2] = 5;
        m_Me.m_nSide = 1;
        m_Target.m_nHp = 30;
        m_Target.m_nSide = 1;
        m_Hero.m_nHp = 60;
        m_Hero.m_nSide = 0;
        m_Me.m_lpTarget = &m_Target;
        m_Scene.m_lpHero = &m_Hero;
    }
    void TearDown() override {
        SetHeadlessBoxSink(nullptr);
        // Needed because the test of this switch leaves it at 1, which would change how later
        // tests reduce their chains.
        KeepRightOperandSwitch() = 0;
        CommonVariables() = m_SavedVars;
        ProgressScore() = m_nSavedScore;
        ProgressLives() = m_nSavedLives;
        g_Stage.m_nAutoScrollSpeedX = m_nSavedScrollX;
        m_Me.m_lpTarget = nullptr;
    }
    int32_t C(int n) { return CommonVariables()[n]; }

    cRecordingPlayScene m_Scene;
    cChara m_Me, m_Target, m_Hero;
    std::vector<int32_t> m_SavedVars;
    int32_t m_nSavedScore = 0, m_nSavedLives = 0, m_nSavedScrollX = 0;
};

struct ValueCase {
    const char* text;
    int32_t value;
};

TEST_F(ExpressionTest, OperatorsApplyByLevelLeftToRightWithWrappingIntegers) {
    // Traced by level: 2 * 3 - 4 / 2 + 7 % 4 becomes 6 - 2 + 3, which is 7. 65536 * 65536 is 2 to
    // the power 32 and wraps to 0. An hp without a prefix is that of the character passed in,
    // hence 4 + 80 = 84 for the dropped prefix.
    const ValueCase cases[] = {
        {"2 + 3 * 4", 14},
        {"10 - 3 - 2", 5},
        {"20 / 2 / 5", 2},
        {"2 * 3 - 4 / 2 + 7 % 4", 7},
        {"-7 / 2", -3},
        {"-7 % 3", -1},
        {"7 % -3", 1},
        {"2147483647 + 1", INT_MIN},
        {"65536 * 65536", 0},
        {"-2147483648 / -1", INT_MIN},
        {"-2147483648 % -1", 0},
        {"-5", -5},
        {"3 -5", -5},  // two numbers and no operator: the last token's value
        {"abc", 0},
        {"12abc", 12},
        {"99999999999", INT_MAX},
        {"", 0},
        {"     ", 0},
        {"C1=5", 4},  // one word: common variable 1
        {"C1 + S0", 4},
        {"(1 + 2) * (3 + 4)", 21},
        {"((2 + 1) * 2) - 1", 5},
        {"x(1) + 2", 2},  // an unknown function's word stays and reads as 0
        {"my.v2 * 2", 10},
        {"tg.hp + pl.hp", 90},
        {"C1 + foo.hp", 84},  // an unknown prefix after a finished word is dropped
        {"sys.time + hp", 80},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared per case, so a flag raised by one text isn't blamed on the next.
        g_bExprError = 0;
        // This entry point returns the value itself, whereas EvaluateExpression returns 1 for
        // success and 0 for failure and leaves its result in the assigned target.
        EXPECT_EQ(EvaluateParentheses(c.text, &m_Me), c.value);
        EXPECT_EQ(g_bExprError, 0);
    }
    EXPECT_TRUE(g_vBoxes.empty());
}

TEST_F(ExpressionTest, AssignmentStoresTheClampedValueIntoItsLeftmostTarget) {
    // The product comes first: 4 + 5 * 3 = 19. The next text reads that stored 19, so (19 + 1) * 2
    // gives 40.
    EXPECT_EQ(EvaluateExpression("C1 = C1 + my.v2 * 3", &m_Me), 1);
    EXPECT_EQ(C(1), 19);
    EXPECT_EQ(EvaluateExpression("C1 = (C1 + 1) * 2", &m_Me), 1);
    EXPECT_EQ(C(1), 40);
    // Variables are held within -999999 and 999999. A value outside is stored as the nearer limit
    // and the text still succeeds.
    EXPECT_EQ(EvaluateExpression("S3 = 2000000", &m_Me), 1);
    EXPECT_EQ(m_Scene.m_vStageVar[3], 999999);
    EXPECT_EQ(EvaluateExpression("my.v8 = -2000000", &m_Me), 1);
    EXPECT_EQ(m_Me.m_vVar[8], -999999);
    EXPECT_EQ(EvaluateExpression("tg.v1 = my.v2", &m_Me), 1);
    EXPECT_EQ(m_Target.m_vVar[1], 5);
    EXPECT_EQ(EvaluateExpression("pl.power = 7", &m_Me), 1);
    EXPECT_EQ(m_Hero.m_Def.m_nPower, 7);
    // The unknown prefix is dropped because a finished word comes before it, leaving the
    // character's own hp of 80. Standing first in a text, the same foo.hp is an error with a box.
    EXPECT_EQ(EvaluateExpression("C2 = foo.hp", &m_Me), 1);
    EXPECT_EQ(C(2), 80);
}

TEST_F(ExpressionTest, StatusStoresClampToTheirRangesAndWidths) {
    struct StatusCase {
        const char* text;
        int32_t stored;
        // The readers capture nothing, so they convert to plain function pointers. They return
        // int32_t so that narrow fields compare and print as numbers.
        int32_t (*read)(const cChara&);
    };
    // The rows run in order on one character and keep their effects. The sp row needs the maximum
    // of 50 from SetUp, so the row that lowers that maximum to 1 has to come after it.
    const StatusCase cases[] = {
        {"my.hp = 2000000", 100, [](const cChara& c) { return c.m_nHp; }},
        {"my.hp = -4", 0, [](const cChara& c) { return c.m_nHp; }},
        {"my.sp = 70", 50, [](const cChara& c) { return c.m_nSp; }},
        {"my.cid = 300", 99, [](const cChara& c) { return int32_t{c.m_Def.m_byCharaId}; }},
        {"my.z = 9", 7, [](const cChara& c) { return int32_t{c.m_Def.m_chZ}; }},
        {"my.mark = -1", 0, [](const cChara& c) { return int32_t{c.m_Def.m_nMark}; }},
        {"my.imp = -100", -20, [](const cChara& c) { return int32_t{c.m_Def.m_chImpact}; }},
        {"my.impd = 25", 20, [](const cChara& c) { return int32_t{c.m_Def.m_chImpactResist}; }},
        {"my.stop = 500", 200, [](const cChara& c) { return int32_t{c.m_Def.m_nStop}; }},
        {"my.def = -1", 0, [](const cChara& c) { return c.m_Def.m_nDefence; }},
        {"my.getsc = 1000000", 999999, [](const cChara& c) { return c.m_Def.m_nScore; }},
        {"my.msp = 0", 1, [](const cChara& c) { return c.m_Def.m_nMaxSp; }},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EvaluateExpression(c.text, &m_Me), 1);
        EXPECT_EQ(c.read(m_Me), c.stored);
    }
    // A byte status reads sign-extended.
    m_Me.m_Def.m_chImpact = -3;
    EXPECT_EQ(EvaluateParentheses("my.imp", &m_Me), -3);
}

TEST_F(ExpressionTest, MaximumHpClampsHpBothWaysAndStartsOneGauge) {
    // Lowering the maximum from 100 to 50 pulls hp from 80 down to 50, and the gauge records the
    // loss of 30.
    EXPECT_EQ(EvaluateExpression("my.mhp = 50", &m_Me), 1);
    EXPECT_EQ(m_Me.m_Def.m_nMaxHp, 50);
    EXPECT_EQ(m_Me.m_nHp, 50);
    EXPECT_EQ(m_Me.m_HpGauge.nTimer, 120);
    EXPECT_EQ(m_Me.m_HpGauge.dDelta, -30.0);

    // The other direction: setting a maximum lifts an hp of 0 to 1.
    m_Target.m_nHp = 0;
    EXPECT_EQ(EvaluateExpression("tg.mhp = 40", &m_Me), 1);
    EXPECT_EQ(m_Target.m_nHp, 1);

    // Two stores in one text: the gauge shows the total change once.
    m_Me.m_Def.m_nMaxHp = 100;
    m_Me.m_nHp = 80;
    // Cleared so that the values checked next can't be left over from the first store.
    m_Me.m_HpGauge = cGaugeAnim{};
    // The inner store yields its value 50, so the outer one stores 50 - 10 = 40. The gauge runs
    // from the 80 before the text, not from the 50 in between: a loss of 40 out of 100 shows as
    // 20, where 30 out of 50 showed as 30.
    EXPECT_EQ(EvaluateExpression("my.hp = (my.hp = 50) - 10", &m_Me), 1);
    EXPECT_EQ(m_Me.m_nHp, 40);
    EXPECT_EQ(m_Me.m_HpGauge.dDelta, -20.0);
    EXPECT_EQ(m_Me.m_HpGauge.nLength, 20);
}

TEST_F(ExpressionTest, HpOfAnotherCharacterAtZeroAsksForTheStatusCheck) {
    // The own hp goes first because the flag would stay set after the other case, as nothing here
    // clears it.
    EXPECT_EQ(EvaluateExpression("my.hp = 0", &m_Me), 1);
    EXPECT_EQ(m_Scene.m_bCheckStatus, 0);
    EXPECT_EQ(EvaluateExpression("tg.hp = 0", &m_Me), 1);
    EXPECT_EQ(m_Target.m_nHp, 0);
    EXPECT_EQ(m_Scene.m_bCheckStatus, 1);
}

TEST_F(ExpressionTest, SightOfAPlayerCharacterRebuildsTheZoom) {
    EXPECT_EQ(EvaluateExpression("my.sight = 3", &m_Me), 1);
    // The recording scene logs calls by name, so an empty list shows that a character on side 1
    // left the zoom surfaces alone.
    EXPECT_EQ(m_Scene.m_vCalls.size(), 0u);
    EXPECT_EQ(EvaluateExpression("pl.sight = 3", &m_Me), 1);
    EXPECT_EQ(m_Hero.m_nZoom, 48);
    EXPECT_EQ(m_Scene.m_vCalls, std::vector<std::string>{"CreateZoomSurfaces"});
}

TEST_F(ExpressionTest, SystemValuesClampAndScrollSpeedsRestartTheAutoScroll) {
    m_Scene.m_nTime = 50;
    // 50 + 2000 = 2050, which is held to 999.
    EXPECT_EQ(EvaluateExpression("time = time + 2000", &m_Me), 1);
    EXPECT_EQ(m_Scene.m_nTime, 999);
    g_Stage.m_bAutoScrollX = 1;
    EXPECT_EQ(EvaluateExpression("scrlx = 1000", &m_Me), 1);
    EXPECT_EQ(g_Stage.m_nAutoScrollSpeedX, 480);
    EXPECT_EQ(m_Scene.m_ScrollX.m_bAuto, 1);
    // The speed is given in tenths per frame and divided over the steps of a frame, after it has
    // been held to 480.
    EXPECT_EQ(m_Scene.m_ScrollX.m_dSpeed, 480 * 0.1 / g_Stage.m_dStepsPerFrame);
    // Put back by hand, since TearDown restores the scroll speed but not this flag.
    g_Stage.m_bAutoScrollX = 0;
    ProgressScore() = 10;
    EXPECT_EQ(EvaluateExpression("score = score - 20", &m_Me), 1);
    EXPECT_EQ(ProgressScore(), 0);
    ProgressLives() = 3;
    EXPECT_EQ(EvaluateExpression("life = 500", &m_Me), 1);
    EXPECT_EQ(ProgressLives(), 99);
}

TEST_F(ExpressionTest, UnlimitedLivesReadAsZeroAndStayUnlimited) {
    // 999999 marks unlimited lives. An expression reads it as 0, and a store reports success but
    // leaves the mark in place.
    ProgressLives() = 999999;
    EXPECT_EQ(EvaluateExpression("C1 = life", &m_Me), 1);
    EXPECT_EQ(C(1), 0);
    EXPECT_EQ(EvaluateExpression("life = 5", &m_Me), 1);
    EXPECT_EQ(ProgressLives(), 999999);
}

TEST_F(ExpressionTest, KeepRightOperandReducesChainsAroundTheRightOperand) {
    // With the switch on, the next operator of a chain takes the previous right operand instead of
    // the result: 10 - 3 - 2 ends as 3 - 2 = 1, and 2 * 3 * 4 as 3 * 4 = 12. With one operator per
    // level nothing changes.
    const struct {
        const char* text;
        int32_t normal, keepRight;
    } cases[] = {
        {"10 - 3 - 2", 5, 1},
        {"2 * 3 * 4", 24, 12},
        {"10 - 3", 7, 7},
        {"1 + 2 * 3", 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        KeepRightOperandSwitch() = 0;
        EXPECT_EQ(EvaluateParentheses(c.text, &m_Me), c.normal);
        KeepRightOperandSwitch() = 1;
        EXPECT_EQ(EvaluateParentheses(c.text, &m_Me), c.keepRight);
    }
    EXPECT_EQ(EvaluateExpression("C5 = 2 + 3", &m_Me), 1);
    EXPECT_EQ(C(5), 5);
}

TEST_F(ExpressionTest, RandDrawsBetweenItsArgumentsInTextOrder) {
    // Seeding again before each side of a comparison makes both draw the same numbers, so no drawn
    // value has to be written into the test.
    SRand(77);
    const int32_t a = RandRange(1, 6);
    SRand(77);
    // The bounds are given in reverse and must still draw as RandRange(1, 6) does.
    EXPECT_EQ(EvaluateExpression("C1 = rand(6,1)", &m_Me), 1);
    EXPECT_EQ(C(1), a);
    // The arguments draw first, in order; an empty argument is skipped.
    SRand(77);
    // Declarators in one declaration are evaluated from left to right, so the draws happen in the
    // order x, y, inner. As arguments of a single call their order would be unspecified.
    const int32_t x = RandRange(1, 6), y = RandRange(10, 20), inner = RandRange(x, y);
    SRand(77);
    EXPECT_EQ(EvaluateExpression("C2 = rand(rand(1,6),,rand(10,20)) * 10", &m_Me), 1);
    EXPECT_EQ(C(2), inner * 10);
    // A span beyond 32 bits draws without dividing by zero.
    g_bExprError = 0;
    EvaluateParentheses("rand(-2147483648,2147483647)", &m_Me);
    EXPECT_EQ(g_bExprError, 0);
}

TEST_F(ExpressionTest, ErrorsShowTheirMessagesAndKeepEarlierStores) {
    // In these strings a hex escape takes in every hex digit that follows it, so a byte that would
    // read as such a digit is written as an escape too. Keep to this when editing a message.
    const struct {
        const char* text;
        const char* box;
    } cases[] = {
        {"C1 = (1 + 2", "\")\"\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81I"},
        {"C1 = rand(1)",
         "\x8A\xD6\x90\x94 rand \x82\xCC\x88\xF8\x90\x94\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7\x81I"},
        {"C1 = rand()",
         "\x8A\xD6\x90\x94 rand \x82\xCC\x88\xF8\x90\x94\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7\x81I"},
        {"foo.hp",
         "\x83I\x83u\x83W\x83\x46\x83N\x83g \"foo.\" \x82\xAA\x94\x46\x8E\xAF\x82\xC5\x82\xAB\x82\xDC"
         "\x82\xB9\x82\xF1\x81I"},
        {"C1 = 5 / 0",
         "0\x8F\x9C\x8EZ\x82\xAA\x8Ds\x82\xED\x82\xEA\x82\xDC\x82\xB5\x82\xBD\x81I(C1 = 5 / 0)"},
        {"C1 = 5 % C0",
         "0\x8F\x9C\x8EZ\x82\xAA\x8Ds\x82\xED\x82\xEA\x82\xDC\x82\xB5\x82\xBD\x81I(C1 = 5 % C0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        g_vBoxes.clear();
        EXPECT_EQ(EvaluateExpression(c.text, &m_Me), 0);
        EXPECT_EQ(g_bExprError, 1);
        // Comparing the whole list also proves that one failing text raises one box, not several.
        EXPECT_EQ(g_vBoxes, std::vector<std::string>{c.box});
        EXPECT_EQ(C(1), 4);
    }
    // A parenthesised store is done before the flat text fails.
    EXPECT_EQ(EvaluateExpression("C1 = (C2 = 7) + 1 / 0", &m_Me), 0);
    EXPECT_EQ(C(2), 7);
    EXPECT_EQ(C(1), 4);
    // An inner error yields 0 there, and the outer text still runs to its end.
    EXPECT_EQ(EvaluateExpression("C1 = (1 / 0) + 2", &m_Me), 0);
    // A result of 0 therefore doesn't mean that nothing was stored: the failed part counts as 0,
    // and 0 + 2 is still written to C1.
    EXPECT_EQ(C(1), 2);
    // No gauge after an error.
    m_Me.m_HpGauge = cGaugeAnim{};
    EXPECT_EQ(EvaluateExpression("my.hp = (my.hp = 10) / 0", &m_Me), 0);
    EXPECT_EQ(m_Me.m_nHp, 10);
    EXPECT_EQ(m_Me.m_HpGauge.nTimer, 0);
}

TEST_F(ExpressionTest, MalformedTextsFailQuietlyWithoutStoring) {
    std::string deep = "1";
    // Wraps the 1 in 200 balanced pairs, 401 characters in all, which is expected to be refused
    // without a box.
    for (int i = 0; i < 200; ++i) deep = "(" + deep + ")";
    // A sign set apart by a space is an operator that lacks its left operand, unlike the number
    // -5. The texts with 3 or C1 + 2 on the left have no target to store into, and the sys ones
    // ask that prefix for a name it doesn't offer. The last pointer stays valid only while deep is
    // unchanged.
    const char* texts[] = {
        "- 5", "C1 = 5 -", "C1 = + 3", "3 = 4", "C1 + 2 = 3", "sys.hp = 5", "C1 = sys.v1", deep.c_str(),
    };
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        g_vBoxes.clear();
        EXPECT_EQ(EvaluateExpression(t, &m_Me), 0);
        EXPECT_TRUE(g_vBoxes.empty());
        EXPECT_EQ(C(1), 4);
    }
    // Without a target or a hero, the tg and pl prefixes have no character to work on, so the text
    // fails with 0 and no box.
    m_Me.m_lpTarget = nullptr;
    EXPECT_EQ(EvaluateExpression("C1 = tg.hp", &m_Me), 0);
    EXPECT_EQ(EvaluateExpression("tg.hp = 0", &m_Me), 0);
    m_Scene.m_lpHero = nullptr;
    EXPECT_EQ(EvaluateExpression("C1 = pl.hp", &m_Me), 0);
    EXPECT_EQ(C(1), 4);
    EXPECT_TRUE(g_vBoxes.empty());
}

TEST(ExpressionText, SubstringAndTruncationFollowTheirRules) {
    // A count of -1 runs to the end of the text. Positions before the start use up the count: from
    // -2 with 4, two fall outside and "ab" remains.
    const struct {
        const char* source;
        int32_t start, count;
        const char* part;
    } cases[] = {
        {"abcdef", 1, 3, "bcd"}, {"abcdef", 2, -1, "cdef"}, {"abcdef", 4, 10, "ef"}, {"abcdef", -2, 4, "ab"},
        {"abcdef", 7, 1, ""},    {"abcdef", 3, 0, ""},      {"abcdef", -1, 0, ""},   {"abcdef", 6, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + std::to_string(c.start) + " " + std::to_string(c.count));
        std::string s = c.source;
        EXPECT_EQ(StrSubstring(s, c.start, c.count), c.part);
        // The part is also left in this global, which the next call overwrites.
        EXPECT_EQ(g_strSubstring, c.part);
    }
    // The explicit length 5 keeps the characters after the NUL, where the plain constructor would
    // stop.
    std::string s("ab\0cd", 5);
    EXPECT_EQ(StrSubstring(s, 0, -1), "ab");
    // The call cuts its source at the NUL as a side effect, so callers have to pass a string they
    // can afford to lose the tail of.
    EXPECT_EQ(s, "ab");
    std::string u("ab\0cd", 5);
    // A count of 0 leaves the source uncut, as the size check shows.
    EXPECT_EQ(StrSubstring(u, -1, 0), "");
    EXPECT_EQ(u.size(), 5u);
    std::string big(6000, '1');
    // Text without a NUL is limited as well: of 6000 characters, 5119 count.
    EXPECT_EQ(StrTruncateAtNul(big), 5119);
}

}  // namespace
