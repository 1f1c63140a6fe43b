// tests/objects/status_operation_test.cpp
#include "objects/status_operation.h"

#include <gtest/gtest.h>

#include "content/command_def.h"
#include "objects/command_dispatch.h"
#include "objects/operands.h"
#include "tests/objects/condition_fixture.h"

namespace {

// Names the parameter positions the tests use; whatever a call leaves out is 0. Designated
// initialisers must follow the declaration order, so moving a field can stop calls from compiling.
struct OP {
    int targetKind = 0, bank = 0, number = 0, object = 0, index = 0, op = 0;
    int operandKind = 0, constant = 0;
    int percent = 0, base = 0, gauge = 0, respectInvincible = 0;
};

// Spreads the fields over the 18 parameters. Positions 8 to 13 have no field and stay 0; a test
// that needs them sets them on the returned command.
cCommandDef StatusCommand(const OP& o) {
    cCommandDef c;
    c.m_byType = 22;
    c.m_vParam.assign(18, 0);
    c.m_vParam[0] = o.targetKind;
    c.m_vParam[1] = o.bank;
    c.m_vParam[2] = o.number;
    c.m_vParam[3] = o.object;
    c.m_vParam[4] = o.index;
    c.m_vParam[5] = o.op;
    c.m_vParam[6] = o.operandKind;
    c.m_vParam[7] = o.constant;
    c.m_vParam[14] = o.percent;
    c.m_vParam[15] = o.base;
    c.m_vParam[16] = o.gauge;
    c.m_vParam[17] = o.respectInvincible;
    return c;
}

class StatusOperationTest : public ConditionFixture {
protected:
    // Builds a fresh command for each call, so nothing carries over between runs except the
    // characters, scene and globals. Without a second argument m_Me runs it.
    void Run(const OP& o, cChara* lpChara = nullptr) {
        cCommandDef c = StatusCommand(o);
        CmdStatusOperation(lpChara ? lpChara : &m_Me, &c);
    }
};

// Target kind 1 addresses variables: bank 0 the common ones, bank 1 the stage's, while bank 2
// matches neither and changes nothing.
TEST_F(StatusOperationTest, VariablesAndSystemValuesChangeWithinTheirRanges) {
    CommonVariables()[3] = 10;
    Run({.targetKind = 1, .bank = 0, .number = 3, .op = 1, .constant = 5});
    EXPECT_EQ(CommonVariables()[3], 15);
    // Only the low byte of the percent switch counts, so 0x100 reads as off and the plain 50 is
    // stored.
    Run({.targetKind = 1, .bank = 0, .number = 3, .op = 0, .constant = 50, .percent = 0x100});  // low byte 0
    EXPECT_EQ(CommonVariables()[3], 50);
    Run({.targetKind = 1, .bank = 0, .number = 3, .op = 0, .constant = 50, .percent = 1});  // 50 % of 50
    EXPECT_EQ(CommonVariables()[3], 25);
    // Subtracting 2000000 passes the lower limit, so the variable stops at -999999.
    Run({.targetKind = 1, .bank = 1, .number = 2, .op = 2, .constant = 2000000});
    EXPECT_EQ(m_Scene.m_vStageVar[2], -999999);
    Run({.targetKind = 1, .bank = 2, .number = 3, .op = 0, .constant = 1});
    EXPECT_EQ(CommonVariables()[3], 25);

    m_Scene.m_nTime = 10;
    // Object 2 selects the system values. 10 x 1000 = 10000 is cut to the limit of 999.
    Run({.object = 2, .index = SYSTEM_TIME, .op = 3, .constant = 1000});
    EXPECT_EQ(m_Scene.m_nTime, 999);
    g_Stage.m_bAutoScrollX = 1;
    // -600 is held at -480, and the running scroll speed is recomputed from the limited value, not
    // from the operand.
    Run({.object = 2, .index = SYSTEM_SCROLL_X, .op = 0, .constant = -600});
    EXPECT_EQ(g_Stage.m_nAutoScrollSpeedX, -480);
    EXPECT_EQ(m_Scene.m_ScrollX.m_dSpeed, -480 * 0.1 / g_Stage.m_dStepsPerFrame);
    // A count of 999999 is left as it is, even by a plain assignment. Ordinary counts stop at 99:
    // 98 + 3 = 101 becomes 99.
    ProgressLives() = 999999;
    Run({.object = 2, .index = SYSTEM_LIVES, .op = 0, .constant = 3});
    EXPECT_EQ(ProgressLives(), 999999);
    ProgressLives() = 98;
    Run({.object = 2, .index = SYSTEM_LIVES, .op = 1, .constant = 3});
    EXPECT_EQ(ProgressLives(), 99);
}

TEST_F(StatusOperationTest, HpChangesAreForcedAndReportAnotherCharactersEnd) {
    m_Target.m_Def.m_byInvincible = 1;
    Run({.object = 1, .index = STATUS_HP, .op = 2, .constant = 20});
    EXPECT_EQ(m_Target.m_nHp, 30);  // invincibility does not stop it
    // With the last parameter set, invincibility does block the change, so HP stays at 30.
    Run({.object = 1, .index = STATUS_HP, .op = 2, .constant = 20, .respectInvincible = 1});
    EXPECT_EQ(m_Target.m_nHp, 30);
    EXPECT_EQ(m_Scene.m_bCheckStatus, 0);
    Run({.object = 1, .index = STATUS_HP, .op = 0, .constant = 0});
    EXPECT_EQ(m_Target.m_nHp, 0);
    EXPECT_EQ(m_Scene.m_bCheckStatus, 1);
    // Cleared first so that the next check sees only the effect of a character ending its own HP,
    // which raises no status check.
    m_Scene.m_bCheckStatus = 0;
    Run({.object = 0, .index = STATUS_HP, .op = 0, .constant = 0});
    EXPECT_EQ(m_Me.m_nHp, 0);
    EXPECT_EQ(m_Scene.m_bCheckStatus, 0);

    // Percent of the maximum or of the current value; another base changes nothing.
    m_Me.m_nHp = 30;
    // Base 1 takes 50 % of the maximum of 100. The gauge parameter also starts the HP gauge's
    // timer.
    Run({.index = STATUS_HP, .op = 0, .constant = 50, .base = 1, .gauge = 1});
    EXPECT_EQ(m_Me.m_nHp, 50);
    EXPECT_EQ(m_Me.m_HpGauge.nTimer, 120);
    // Base 2 takes 10 % of the current 50, and the 5 is added.
    Run({.index = STATUS_HP, .op = 1, .constant = 10, .base = 2});
    EXPECT_EQ(m_Me.m_nHp, 55);
    Run({.index = STATUS_HP, .op = 0, .constant = 1, .base = 3});
    EXPECT_EQ(m_Me.m_nHp, 55);
    Run({.index = STATUS_SP, .op = 1, .constant = 100});
    EXPECT_EQ(m_Me.m_nSp, 50);
}

// Lowering a maximum pulls the current value down with it, 80 to 60; raising it to 200 leaves HP
// at 60.
TEST_F(StatusOperationTest, MaximumsLowerButNeverRaiseTheirValues) {
    m_Me.m_nHp = 80;
    Run({.index = STATUS_MAX_HP, .op = 0, .constant = 60});
    EXPECT_EQ(m_Me.m_Def.m_nMaxHp, 60);
    EXPECT_EQ(m_Me.m_nHp, 60);
    Run({.index = STATUS_MAX_HP, .op = 0, .constant = 200});
    EXPECT_EQ(m_Me.m_nHp, 60);
    Run({.index = STATUS_MAX_SP, .op = 0, .constant = 10});
    EXPECT_EQ(m_Me.m_nSp, 10);
    // A maximum of 0 on another character ends its HP.
    Run({.object = 1, .index = STATUS_MAX_HP, .op = 0, .constant = 0});
    EXPECT_EQ(m_Target.m_nHp, 0);
    EXPECT_EQ(m_Scene.m_bCheckStatus, 1);
}

TEST_F(StatusOperationTest, NarrowStatusesTruncateTheOperandAndSaturate) {
    m_Me.m_Def.m_chImpact = 20;
    // 20 x 20 = 400 must be limited before it is narrowed, since 400 cut to a signed byte would be
    // -112.
    Run({.index = STATUS_IMPACT, .op = 3, .constant = 20});
    EXPECT_EQ(m_Me.m_Def.m_chImpact, 20);
    // 300 is cut to a byte, 300 - 256 = 44, rather than limited to the top of the range.
    Run({.index = STATUS_CHARA_ID, .op = 0, .constant = 300});
    EXPECT_EQ(m_Me.m_Def.m_byCharaId, 44);
    m_Me.m_Def.m_nMark = 100;
    Run({.index = STATUS_MARK, .op = 0, .constant = 50, .percent = 1});  // 50 % of 100
    EXPECT_EQ(m_Me.m_Def.m_nMark, 50);
    // The brake is derived from the stop value, so a change has to update both.
    Run({.index = STATUS_STOP, .op = 0, .constant = 40});
    EXPECT_EQ(m_Me.m_Def.m_nStop, 40);
    EXPECT_EQ(m_Me.m_dBrake, 40 * 0.01 / g_Stage.m_dStepsPerFrameSq);
    Run({.number = 4, .index = STATUS_VAR, .op = 1, .constant = 9});
    EXPECT_EQ(m_Me.m_vVar[4], 9);
}

// The call list is compared as a whole: the refused change on m_Me must not rebuild the zoom
// surfaces, and the hero's must do so exactly once.
TEST_F(StatusOperationTest, SightChangesOnlyForPlayerCharactersAndRebuildsTheZoom) {
    Run({.index = STATUS_SIGHT, .op = 0, .constant = 5});
    EXPECT_EQ(m_Me.m_Def.m_chSight, 0);
    Run({.index = STATUS_SIGHT, .op = 0, .constant = 5}, &m_Hero);
    EXPECT_EQ(m_Hero.m_Def.m_chSight, 5);
    EXPECT_EQ(m_Hero.m_nZoom, 80);
    EXPECT_EQ(m_Scene.m_vCalls, std::vector<std::string>{"CreateZoomSurfaces"});
}

TEST_F(StatusOperationTest, MissingTargetsAndOutOfTableValuesChangeNothing) {
    m_Me.m_lpTarget = nullptr;
    // If the absent target fell back to the running character, m_Me would drop to 1 HP and the
    // final check would catch it.
    Run({.object = 1, .index = STATUS_HP, .op = 0, .constant = 1});
    // Operand kind 2 reads the operand from another object's status, chosen by parameters 12 and
    // 13. An unreadable operand must cancel the operation; counting it as 0 would empty m_Me's HP.
    cCommandDef c = StatusCommand({.index = STATUS_HP, .op = 0, .operandKind = 2});
    c.m_vParam[12] = 1;  // the operand is the missing target's HP
    c.m_vParam[13] = STATUS_HP;
    CmdStatusOperation(&m_Me, &c);
    Run({.targetKind = 2, .index = STATUS_HP, .op = 0, .constant = 1});
    Run({.index = 15, .op = 0, .constant = 1});
    EXPECT_EQ(m_Me.m_nHp, 50);
}

TEST_F(StatusOperationTest, BothCommandTablesReachTheOperation) {
    cCommandDef c = StatusCommand({.index = STATUS_HP, .op = 0, .constant = 7});
    cCommandInstance inst;
    inst.m_lpCmd = &c;
    // The character table takes an instance that points to the command, the system table the
    // command itself. Number 22 there is 7 here, and the value changes from 7 to 9 so that the
    // second call shows.
    CharaCommandHandlers[22](&m_Me, &inst);
    EXPECT_EQ(m_Me.m_nHp, 7);
    c.m_vParam[7] = 9;
    c.m_bSystemCommand = 1;
    c.m_byType = 7;
    EXPECT_EQ(SystemCommandHandlers[7](&m_Me, &c), 0);
    EXPECT_EQ(m_Me.m_nHp, 9);
}

}  // namespace
