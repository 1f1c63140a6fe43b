// tests/objects/param_ranges_test.cpp
#include "objects/param_ranges.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "content/command_def.h"
#include "objects/chara.h"
#include "objects/flow.h"
#include "objects/param_change.h"
#include "records/project_switches.h"
#include "tests/objects/recording_play_scene.h"

namespace {

// Checks the per-kind lists of command parameter ranges, the setter and getter tables beside them,
// and the code that changes a command from a variable's value. The global range lists are built
// once for the suite, while each test gets a fresh scene, actor and zeroed variables of known
// counts. Some tests write through the setters and read back through the getters or the command's
// records. Others pass five-number entries to ApplyParamChange, or lists of them through a flow or
// the hero, and look at the clamped result.
class ParamRangeTest : public ::testing::Test {
protected:
    // Once is enough for the suite because the tests only read these global lists.
    static void SetUpTestSuite() { BuildCommandParamRanges(); }
    // The common variables are global, so they are copied before being overwritten. The count of
    // 256 matters: it makes index 256 the first one past the end, which a test below relies on.
    void SetUp() override {
        m_SavedVars = CommonVariables();
        CommonVariables().assign(256, 0);
        m_Scene.m_vStageVar.assign(8, 0);
        m_Actor.m_vVar.assign(kCharaVars, 0);
    }
    void TearDown() override { CommonVariables() = m_SavedVars; }

    // Builds a command with 16 zero parameters; nKind and bSystem are narrowed to a signed byte,
    // so they must stay within -128..127.
    static cCommandDef Command(int nKind, int bSystem = 0) {
        cCommandDef c;
        c.m_byType = static_cast<int8_t>(nKind);
        c.m_bSystemCommand = static_cast<int8_t>(bSystem);
        c.m_vParam.assign(16, 0);
        // Both records are made whatever the kind, since the setters of some kinds write to the
        // move or shot record and not to m_vParam.
        c.CreateMove();
        c.CreateShot();
        return c;
    }
    // [kind, index, operator, source, variable]
    static std::vector<int32_t> Entry(int nKind, int nIndex, int nOp, int nSource, int nVar) {
        // Source 0 is the common variables, 1 the stage's and 2 the character's own. Operator 0
        // assigns, 1 adds, 3 multiplies, 4 and 5 are the dividing ones and 6 takes a percentage.
        return {nKind, nIndex, nOp, nSource, nVar};
    }

    cRecordingPlayScene m_Scene;
    cChara m_Actor;
    std::vector<int32_t> m_SavedVars;
};

TEST_F(ParamRangeTest, EveryKindHasItsListOfRanges) {
    // Kinds missing from this map are expected to have an empty list.
    const std::map<int, size_t> sizes = {{2, 6},  {5, 6},  {6, 6},  {11, 29}, {12, 4}, {13, 6}, {14, 8},
                                         {15, 7}, {17, 5}, {19, 5}, {20, 6},  {21, 3}, {22, 2}, {24, 1},
                                         {26, 2}, {29, 5}, {32, 6}, {33, 4},  {34, 1}};
    // Fatal on purpose: the loop below indexes the table up to 39.
    ASSERT_EQ(CommandParamRangeTable.size(), 40u);
    for (int k = 0; k < 40; ++k) {
        SCOPED_TRACE(k);
        const auto it = sizes.find(k);
        EXPECT_EQ(CommandParamRangeTable[k].size(), it == sizes.end() ? 0u : it->second);
        // Kinds 3, 4 and 7 have a setter and a getter but no ranges, so a non-null setter does not
        // mean that a kind can be changed by an entry.
        const bool bHasPlaces = it != sizes.end() || k == 3 || k == 4 || k == 7;
        EXPECT_EQ(ParamSetterTable[k] != nullptr, bHasPlaces);
        EXPECT_EQ(ParamGetterTable[k] != nullptr, bHasPlaces);
    }
    // Labels are compared as bytes; the escapes keep them independent of the encoding this source
    // is saved in.
    const struct {
        int kind, index;
        const char* label;
        int32_t min, max;
    } spots[] = {
        {2, 0, "\x96\xDA\x95WX(bl)", -640, 640},
        {6, 0, "\x97U\x93\xB1\x90\xAB\x94\x5C\x82\xCC\x88\xAB\x82\xB3", 0, 10},
        {11, 5, "\x94\xAD\x8E\xCB\x90\x94", 1, 127},
        {11, 27, "\x88\xD0\x97\xCD", -999999, 999999},
        {11, 28, "\x8F\xD5\x8C\x82", -20, 20},
        {14, 0, "\x91\xB6\x8D\xDD\x8E\x9E\x8A\xD4(1/10s)", 1, 9999},
        {17, 0, "\x8E\x9F\x82\xCC\x83X\x83\x65\x81[\x83W\x82\xCC\x94\xD4\x8D\x86", 1, 99},
        {19, 2, "\x8D\xC0\x95WY(bl)", 0, 15},
        {29, 4, "\x95\x5C\x8E\xA6\x94{\x97\xA6(%)", 1, 1000},
        {33, 3, "%", 0, 100},
        {34, 0, "\x94w\x8Ci\x94\xD4\x8D\x86", 1, 8},
    };
    for (const auto& s : spots) {
        SCOPED_TRACE(std::to_string(s.kind) + "/" + std::to_string(s.index));
        const cCommandParamRange& r = CommandParamRangeTable[s.kind][s.index];
        EXPECT_EQ(r.strLabel, s.label);
        EXPECT_EQ(r.nMin, s.min);
        EXPECT_EQ(r.nMax, s.max);
    }
}

TEST_F(ParamRangeTest, EachParameterReachesItsOwnPlace) {
    // Writing index i of a kind changes what index i reads and no other index of it.
    for (int k = 0; k < 40; ++k) {
        for (size_t i = 0; i < CommandParamRangeTable[k].size(); ++i) {
            if (k == 32 && i == 0) continue;  // the picture number has no place
            SCOPED_TRACE(std::to_string(k) + "/" + std::to_string(i));
            // A new command for each index, so that a 7 read back can only come from the write
            // just below.
            cCommandDef c = Command(k);
            ParamSetterTable[k](7, static_cast<int32_t>(i), c);
            for (size_t j = 0; j < CommandParamRangeTable[k].size(); ++j) {
                // The -1 shows whether the getter wrote at all: for kind 32, index 0 it must still
                // be there afterwards.
                int32_t v = -1;
                ParamGetterTable[k](&v, static_cast<int32_t>(j), c);
                EXPECT_EQ(v, i == j ? 7 : (k == 32 && j == 0 ? -1 : 0)) << j;
            }
        }
    }
    // A few places checked against the records themselves.
    cCommandDef c = Command(11);
    ParamSetterTable[11](-300, 27, c);
    EXPECT_EQ(c.m_spShot->m_nPower, -300);
    // The setter itself does not clamp: 200 is above the maximum of 127, yet it is stored as 200 -
    // 256 = -56. Keeping to the range is the work of ApplyParamChange.
    ParamSetterTable[11](200, 5, c);
    EXPECT_EQ(c.m_spShot->m_byCount, -56);  // truncated to the byte
    int32_t v = 0;
    ParamGetterTable[11](&v, 5, c);
    EXPECT_EQ(v, -56);
    ParamSetterTable[11](3, 16, c);
    EXPECT_EQ(c.m_spShot->m_nTrajectoryParam[1], 3);
    cCommandDef w = Command(20);
    ParamSetterTable[20](9, 4, w);
    EXPECT_EQ(w.m_spMove->m_nTargetDotX, 9);
    cCommandDef s = Command(17);
    // An index into the range list is not a position in m_vParam: here index 1 lands in element 6,
    // and for kind 32 below index 5 lands in element 7.
    ParamSetterTable[17](11, 1, s);
    EXPECT_EQ(s.m_vParam[6], 11);
    cCommandDef p = Command(32);
    ParamSetterTable[32](11, 5, p);
    EXPECT_EQ(p.m_vParam[7], 11);
}

TEST_F(ParamRangeTest, ChangesCombineWithAVariableAndClampIntoTheRange) {
    // 999999 x 999999 is about 10^12, far beyond 32 bits, so a wrapped product could come out with
    // the wrong sign.
    CommonVariables()[3] = 999999;
    cCommandDef c = Command(11);
    c.m_spShot->m_nPower = 999999;
    ApplyParamChange(c, Entry(11, 27, 3, 0, 3), &m_Actor);  // x: overflow saturates high
    EXPECT_EQ(c.m_spShot->m_nPower, 999999);
    c.m_spShot->m_nPower = -999999;
    ApplyParamChange(c, Entry(11, 27, 3, 0, 3), &m_Actor);  // signs differ: low
    EXPECT_EQ(c.m_spShot->m_nPower, -999999);

    // Dividing by a variable holding 0 leaves the value, still clamped.
    c.m_spShot->m_byCount = 0;
    ApplyParamChange(c, Entry(11, 5, 4, 0, 4), &m_Actor);
    EXPECT_EQ(c.m_spShot->m_byCount, 1);
    c.m_spShot->m_byCount = 0;
    ApplyParamChange(c, Entry(11, 5, 5, 0, 4), &m_Actor);
    EXPECT_EQ(c.m_spShot->m_byCount, 1);
    // A byte parameter stays inside its range.
    CommonVariables()[5] = 1000;
    // 1 + 1000 = 1001 must be clamped before it is stored. Cut to a byte first it would be -23,
    // and the clamp would then give 1 instead of 127.
    ApplyParamChange(c, Entry(11, 5, 1, 0, 5), &m_Actor);
    EXPECT_EQ(c.m_spShot->m_byCount, 127);

    // The percentage of the current value.
    m_Scene.m_vStageVar[2] = 50;
    c.m_spShot->m_nSpeed = 15;
    // 50 per cent of 15 is 7.5, which rounds up to 8.
    ApplyParamChange(c, Entry(11, 18, 6, 1, 2), &m_Actor);
    EXPECT_EQ(c.m_spShot->m_nSpeed, 8);
    // Character variable 0 is a source; common and stage variable 0 are not.
    m_Actor.m_vVar[0] = 4;
    ApplyParamChange(c, Entry(11, 18, 0, 2, 0), &m_Actor);
    EXPECT_EQ(c.m_spShot->m_nSpeed, 4);
    CommonVariables()[0] = 9;
    // None of these four entries may act, so one check after the last is enough: once the speed
    // had changed, nothing here would bring the 4 back.
    ApplyParamChange(c, Entry(11, 18, 0, 0, 0), &m_Actor);
    ApplyParamChange(c, Entry(11, 18, 0, 1, 0), &m_Actor);
    ApplyParamChange(c, Entry(11, 18, 0, 2, 9), &m_Actor);
    ApplyParamChange(c, Entry(11, 18, 0, 0, 256), &m_Actor);
    EXPECT_EQ(c.m_spShot->m_nSpeed, 4);
}

TEST_F(ParamRangeTest, FormationAndTrajectoryValuesTakeTheirDescriptorsRange) {
    // 500 is above both formation maxima below but inside 0..999, so the same variable shows a
    // clamped and an unclamped result.
    CommonVariables()[1] = 500;
    cCommandDef c = Command(11);
    c.m_spShot->m_byFormation = 3;  // 間隔 0..40, 列の数 1..50
    ApplyParamChange(c, Entry(11, 2, 0, 0, 1), &m_Actor);
    ApplyParamChange(c, Entry(11, 3, 0, 0, 1), &m_Actor);
    EXPECT_EQ(c.m_spShot->m_nFormationParam[0], 40);
    EXPECT_EQ(c.m_spShot->m_nFormationParam[1], 50);
    c.m_spShot->m_byTrajectory = 4;  // 誘導終了 0..999
    ApplyParamChange(c, Entry(11, 16, 0, 0, 1), &m_Actor);
    EXPECT_EQ(c.m_spShot->m_nTrajectoryParam[1], 500);
    cCommandDef s = Command(15);
    s.m_spShot->m_byFormation = 2;  // 角度 0..180
    // Kind 15 reaches the first formation value by index 1, where kind 11 uses index 2; the range
    // still follows the record's formation.
    ApplyParamChange(s, Entry(15, 1, 0, 0, 1), &m_Actor);
    EXPECT_EQ(s.m_spShot->m_nFormationParam[0], 180);
}

TEST_F(ParamRangeTest, EntriesApplyOnlyToTheKindTheyName) {
    CommonVariables()[1] = 30;
    // A system command's kind counts 15 on: system 7 is character kind 22.
    cCommandDef sys = Command(7, 1);
    ApplyParamChange(sys, Entry(22, 0, 0, 0, 1), &m_Actor);
    EXPECT_EQ(sys.m_vParam[8], 30);
    cCommandDef other = Command(22);
    // The entry names kind 21 and the command is 22, so no parameter may change.
    ApplyParamChange(other, Entry(21, 0, 0, 0, 1), &m_Actor);
    EXPECT_EQ(other.m_vParam, std::vector<int32_t>(16, 0));
    // Kinds without ranges are refused.
    cCommandDef circle = Command(4);
    // Copied by value, because the record is reached through a pointer and would otherwise change
    // along with the command.
    const cEdMove before = *circle.m_spMove;
    ApplyParamChange(circle, Entry(4, 0, 0, 0, 1), &m_Actor);
    EXPECT_EQ(circle.m_spMove->m_nRadius, before.m_nRadius);
    EXPECT_EQ(circle.m_spMove->m_nAngle, before.m_nAngle);

    // A flow's entries apply in queuing order; the hero's list likewise.
    cFlow flow;
    flow.m_lstParamChange = {Entry(33, 0, 0, 0, 1), Entry(33, 0, 1, 0, 1), Entry(33, 0, 3, 0, 1)};
    cCommandDef colour = Command(33);
    ApplyParamChanges(colour, &m_Actor, &flow);
    EXPECT_EQ(colour.m_vParam[0], 255);  // (30 + 30) x 30 kept in 0..255
    // A null flow is accepted and leaves the command as it was.
    ApplyParamChanges(colour, &m_Actor, nullptr);
    EXPECT_EQ(colour.m_vParam[0], 255);
    cCommandDef heroColour = Command(18, 1);
    // Variable 2 still holds 0 here; the second call after it becomes 12 shows that the value is
    // read when the change is applied. System kind 18 matches entry kind 18 + 15 = 33.
    ApplyHeroParamChanges(heroColour, m_Actor, {Entry(33, 1, 0, 2, 2)});
    m_Actor.m_vVar[2] = 12;
    ApplyHeroParamChanges(heroColour, m_Actor, {Entry(33, 1, 0, 2, 2)});
    EXPECT_EQ(heroColour.m_vParam[1], 12);
}

}  // namespace
