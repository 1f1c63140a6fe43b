// objects/command_dispatch.cpp
// The three handler tables and the flow-change command. A character command's result
// is not used by the flow (it advances by duration alone), except that the stage
// clear's result becomes the scene's end request.
#include "objects/command_dispatch.h"

#include "content/command_def.h"
#include "content/stage_data.h"
#include "objects/action_commands.h"
#include "objects/chara.h"
#include "objects/flow.h"
#include "objects/move_commands.h"
#include "objects/graphic_commands.h"
#include "objects/message_commands.h"
#include "objects/play_services.h"
#include "objects/stage_commands.h"
#include "objects/status_operation.h"
#include "platform/numeric.h"
#include "records/project_switches.h"
#include "shell/checked_access.h"

namespace {

// Drops the message flag, so that a two-argument command fits the CommandBody signature.
int StatusOperationBody(cChara* lpChara, cCommandDef* lpCmd, int) {
    return CmdStatusOperation(lpChara, lpCmd);
}

int DoNothing(cChara*, cCommandInstance*) {
    return 0;
}

// nKind indexes the table directly and must lie below kCharaHandlerCount. A null entry counts as a
// command that does nothing and gives 0.
int CallBody(int nKind, cChara* lpChara, cCommandDef* lpCmd, int bMessageOpen) {
    CommandBody body = CommandBodies[nKind];
    return body ? body(lpChara, lpCmd, bMessageOpen) : 0;
}

// Entries 17-38: the body of the kind with the instance's command.
template <int Kind>
int Forward(cChara* lpChara, cCommandInstance* lpInstance) {
    return CallBody(Kind, lpChara, lpInstance->m_lpCmd, 0);
}

int ForwardStageClear(cChara* lpChara, cCommandInstance* lpInstance) {
    const int r = CallBody(CMD_STAGE_CLEAR, lpChara, lpInstance->m_lpCmd, 0);
    // The result is stored even when it is 0, so it replaces an earlier request. Defeat tests this
    // field for 1.
    if (g_lpPlayScene) g_lpPlayScene->m_nEndRequest = r;
    return r;
}

int ForwardMessage(cChara* lpChara, cCommandInstance* lpInstance) {
    // Whether a message is already open is kept by the running flow; with no scene or no flow it
    // counts as closed.
    const cFlow* lpFlow = g_lpPlayScene ? g_lpPlayScene->m_lpFlow : nullptr;
    return CallBody(CMD_MESSAGE, lpChara, lpInstance->m_lpCmd, lpFlow ? lpFlow->m_bMessageOpen : 0);
}

// System entry k (2-23): the body of character kind k + 15; the result is dropped.
template <int Kind>
int SystemForward(cChara* lpChara, cCommandDef* lpCmd) {
    // The shift lines up the two numberings: system entry 3 runs body 18 (CmdGameWait) and entry
    // 23 runs body 38 (CmdArrange), the last one that is not null.
    CallBody(Kind + 15, lpChara, lpCmd, 0);
    return 0;
}

int SystemNothing(cChara*, cCommandDef*) {
    return 0;
}

int SystemFlowChange(cChara* lpChara, cCommandDef* lpCmd) {
    // Passing 0 for bDirect lets a change made while the hero is the actor be queued.
    CmdFlowChange(lpChara, lpCmd, 0);
    return 0;
}

int SystemStageClear(cChara* lpChara, cCommandDef* lpCmd) {
    // The body's own result is dropped: a system stage clear reports 1 whatever the body returned.
    CallBody(CMD_STAGE_CLEAR, lpChara, lpCmd, 0);
    return 1;
}

int SystemMessage(cChara* lpChara, cCommandDef* lpCmd) {
    // System commands have no running flow to ask, so the scene holds the flag. It is read before
    // it is set, so this message sees the state left by the earlier ones.
    CallBody(CMD_MESSAGE, lpChara, lpCmd, g_lpPlayScene ? g_lpPlayScene->m_bListMessageOpen : 0);
    if (g_lpPlayScene) g_lpPlayScene->m_bListMessageOpen = 1;
    return 0;
}

// Fills the unused places of the prepare table, so PrepareCommandInstance can call an entry
// without a null test.
int PrepareNothing(cCommandInstance*, cChara*) {
    return 0;
}

}  // namespace

// Bodies of kinds 17 to 38. Kinds 0-16 have their own entries in the character table
// and the loop (39) is expanded when the flows are installed: theirs are null.
// clang-format off
CommandBody CommandBodies[kCharaHandlerCount] = {
    nullptr,           nullptr,           nullptr,             nullptr,              nullptr,
    nullptr,           nullptr,           nullptr,             nullptr,              nullptr,
    nullptr,           nullptr,           nullptr,             nullptr,              nullptr,
    nullptr,           nullptr,           CmdStageClear,       CmdGameWait,          CmdMessage,
    CmdWarp,           CmdSetTarget,      StatusOperationBody, CmdStatusOperation2,  CmdVanish,
    CmdGetItem,        CmdChangeGraphic,  CmdChangeAnimeSet,   CmdRunAnime,          CmdRunEffect,
    CmdRunCharaEffect, CmdRunScreenEffect, CmdShowPicture,     CmdChangeScreenColor, CmdChangeBackground,
    CmdPlaySound,      CmdPlayBgm,        CmdExecuteCode,      CmdArrange,           nullptr,
};
// clang-format on

// Every kind from 2 to 39 has its handler; the loop (39) is expanded when the flows
// are installed and does nothing at run time.
CharaCommandHandler CharaCommandHandlers[kCharaHandlerCount] = {
    DoNothing,        DoNothing,         CmdMoveStraight, CmdMoveGroundTurn,
    CmdMoveCircle,    CmdMoveCharge,     CmdMoveHoming,   CmdMoveStayOnScreen,
    CmdDisableMove,   CmdTurn,           CmdJump,         CmdShot,
    CmdSword,         CmdSummonBlock,    CmdSummonChara,  CmdSummonItem,
    CmdFlowOperation, ForwardStageClear, Forward<18>,     ForwardMessage,
    Forward<20>,      Forward<21>,       Forward<22>,     Forward<23>,
    Forward<24>,      Forward<25>,       Forward<26>,     Forward<27>,
    Forward<28>,      Forward<29>,       Forward<30>,     Forward<31>,
    Forward<32>,      Forward<33>,       Forward<34>,     Forward<35>,
    Forward<36>,      Forward<37>,       Forward<38>,     DoNothing,
};

// The order is the system command's m_byType. Entries 1, 2 and 4 need their own handling of
// queueing, result or message flag; the last entry is a kind that does nothing at run time.
const SystemCommandHandler SystemCommandHandlers[kSystemHandlerCount] = {
    SystemNothing,     SystemFlowChange,  SystemStageClear,  SystemForward<3>,  SystemMessage,
    SystemForward<5>,  SystemForward<6>,  SystemForward<7>,  SystemForward<8>,  SystemForward<9>,
    SystemForward<10>, SystemForward<11>, SystemForward<12>, SystemForward<13>, SystemForward<14>,
    SystemForward<15>, SystemForward<16>, SystemForward<17>, SystemForward<18>, SystemForward<19>,
    SystemForward<20>, SystemForward<21>, SystemForward<22>, SystemForward<23>, SystemNothing,
};

// Kinds 2-7 (the movements) and 10 (the jump) prepare their instances.
const CommandPrepareHandler CommandPrepareHandlers[kCharaHandlerCount] = {
    PrepareNothing,    PrepareNothing, PrepareMove,    PrepareMove,    PrepareMoveCircle, PrepareMove,
    PrepareMoveHoming, PrepareMove,    PrepareNothing, PrepareNothing, PrepareJump,       PrepareNothing,
    PrepareNothing,    PrepareNothing, PrepareNothing, PrepareNothing, PrepareNothing,    PrepareNothing,
    PrepareNothing,    PrepareNothing, PrepareNothing, PrepareNothing, PrepareNothing,    PrepareNothing,
    PrepareNothing,    PrepareNothing, PrepareNothing, PrepareNothing, PrepareNothing,    PrepareNothing,
    PrepareNothing,    PrepareNothing, PrepareNothing, PrepareNothing, PrepareNothing,    PrepareNothing,
    PrepareNothing,    PrepareNothing, PrepareNothing, PrepareNothing,
};

// Turns a command's stored settings into per-step values for one instance. SetFlows calls it for
// each command before it plans the timed animations, which read the duration set here.
void PrepareCommandInstance(cCommandInstance& inst, cCommandDef& cmd, cChara& chara) {
    const int32_t nClone = chara.m_nCloneValue;
    const int32_t n = g_Stage.m_nStepsPerFrame;
    const double dn = g_Stage.m_dStepsPerFrame;
    inst.m_lpCmd = &cmd;
    // Tenths of a second become steps at six frames a tenth. A duration of 10 with a step of 2 and
    // a clone value of 3 gives 16 tenths, 96 frames, and 192 steps when n is 2.
    inst.m_nDuration = (cmd.m_nDuration + cmd.m_nDurationStep * nClone) * 6 * n;
    if (cmd.m_spMove) {
        const cEdMove& move = *cmd.m_spMove;
        // Speeds are stored in tenths per frame and spread over the frame's steps: 30 plus 5 for
        // each of 2 clones is 40, so 4.0 a frame and 2.0 a step when dn is 2.
        inst.m_dSpeed = (move.m_nSpeed + move.m_nSpeedInc * nClone) * 0.1 / dn;
        if (move.m_bInertia) inst.m_dSpeed2 = move.m_nMaxSpeed * 0.1 / dn;
        inst.m_byMoveFlag = static_cast<uint8_t>(move.m_byDirection);
    }
    // The kind's handler runs last, so it finds the command, duration and speeds already filled in
    // and may replace them.
    if (cmd.m_byType >= 0 && cmd.m_byType < kCharaHandlerCount)
        CommandPrepareHandlers[cmd.m_byType](&inst, &chara);
}

// Derives whichever of speed and duration the move leaves open from its distance. Mode 1 sets the
// speed, mode 2 sets and returns the duration, and other modes change nothing and return the mode
// less 2.
int SpeedFromSetting(cCommandInstance* lpInstance, int nCloneValue) {
    const cEdMove* lpMove = lpInstance->m_lpCmd ? lpInstance->m_lpCmd->m_spMove.get() : nullptr;
    if (!lpMove) return 0;
    const int32_t nMode = lpMove->m_bySpeedMode;
    int32_t d = lpMove->m_nDistance + lpMove->m_nDistanceInc * nCloneValue;
    // Any unit but 1 counts in sixteens: a distance of 3 becomes 48.
    if (lpMove->m_byDistanceUnit != 1) d *= 16;
    switch (nMode) {
        case 1:
            // The cast keeps the fraction: 48 over 96 steps is 0.5, where integer division would
            // give 0.
            lpInstance->m_dSpeed = static_cast<double>(d) / lpInstance->m_nDuration;
            return 0;
        case 2: {
            int32_t nDuration = DoubleToInt(d / lpInstance->m_dSpeed);
            // Distance and speed of opposite sign give a negative time: 48 at -0.5 is -96, kept as
            // 96 unless the switch allows negative times.
            if (nDuration < 0 && !AllowNegativeTimeSwitch()) nDuration = -nDuration;
            lpInstance->m_nDuration = nDuration;
            return nDuration;
        }
        default:
            return nMode - 2;
    }
}

int RunSystemCommand(cChara* lpChara, cCommandDef* lpCmd) {
    const int nKind = lpCmd->m_byType;
    // The kind comes from stored data, so one outside the table is reported and skipped with
    // result 0.
    if (nKind < 0 || nKind >= kSystemHandlerCount) {
        ReportBadVectorIndex(nKind, kSystemHandlerCount, sizeof(SystemCommandHandler));
        return 0;
    }
    return SystemCommandHandlers[nKind](lpChara, lpCmd);
}

int CmdFlowChange(cChara* lpChara, cCommandDef* lpCmd, int bDirect) {
    // The test looks at the scene's actor, not at lpChara. While the hero is acting, the command
    // goes to the scene's queue and the flow lists stay untouched here; a caller that passes
    // bDirect skips this.
    if (!bDirect && g_lpPlayScene && g_lpPlayScene->Hero() &&
        g_lpPlayScene->m_lpActor == g_lpPlayScene->Hero()) {
        g_lpPlayScene->QueueHeroCommand(*lpCmd);
        return 0;
    }
    switch (CheckedAt(lpCmd->m_vParam, 0)) {
        case 0:
            // Index -1 appends. SetFlows copies the definitions itself before its list grows, so
            // no copy is needed here.
            lpChara->SetFlows(lpCmd->m_vFlow, 1, -1);
            break;
        case 1: {
            // The command may belong to a flow that the removal erases: keep its flows.
            std::vector<cFlowDef> flows = lpCmd->m_vFlow;
            // The new flows take the place of the first one removed: with ids 5, 7, 7, 9,
            // replacing 7 returns 1 and inserts before 9. If no id matches, -1 makes SetFlows
            // append; id 0 clears the list and returns 0.
            const int nAt = lpChara->RemoveFlowGroup(CheckedAt(lpCmd->m_vParam, 1));
            lpChara->SetFlows(flows, 1, nAt);
            break;
        }
        case 2:
            // This may erase the flow that owns lpCmd, so lpCmd must not be read after it.
            lpChara->RemoveFlowGroup(CheckedAt(lpCmd->m_vParam, 1));
            break;
        default:
            break;
    }
    return 0;
}
