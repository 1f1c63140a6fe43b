// objects/command_dispatch.h
// The tables that give each command kind its handler: the character commands of
// flows, the system commands of item command lists, and the preparation routines run
// when a flow is installed. Kinds that do nothing at run time (none, the wait, the
// loop) and kinds without a preparation have entries that do nothing and give 0.
#pragma once

#include <cstdint>

class cChara;
class cCommandDef;
class cCommandInstance;

// Character command kinds (the index of CharaCommandHandlers).
enum eCharaCommand : int32_t {
    CMD_NONE = 0,
    CMD_WAIT = 1,
    CMD_STRAIGHT = 2,
    CMD_GROUND_PATROL = 3,
    CMD_CIRCLE = 4,
    CMD_CHARGE = 5,
    CMD_HOMING = 6,
    CMD_STAY_ON_SCREEN = 7,
    CMD_MOVE_OFF = 8,
    CMD_TURN = 9,
    CMD_JUMP = 10,
    CMD_SHOT = 11,
    CMD_SWORD = 12,
    CMD_SUMMON_BLOCK = 13,
    CMD_SUMMON_CHARA = 14,
    CMD_SUMMON_ITEM = 15,
    CMD_FLOW_OPERATION = 16,
    CMD_STAGE_CLEAR = 17,
    CMD_GAME_WAIT = 18,
    CMD_MESSAGE = 19,
    CMD_WARP = 20,
    CMD_ARRANGE = 38,
    CMD_LOOP = 39,
};
// System command kinds that differ from "character kind - 15".
enum eSystemCommand : int32_t {
    SYSCMD_NONE = 0,
    SYSCMD_FLOW_CHANGE = 1,
    SYSCMD_STAGE_CLEAR = 2,
    SYSCMD_MESSAGE = 4,
    SYSCMD_ARRANGE = 23,
    SYSCMD_LOOP = 24,
};

constexpr int kCharaHandlerCount = 40;
constexpr int kSystemHandlerCount = 25;

using CharaCommandHandler = int (*)(cChara* lpChara, cCommandInstance* lpInstance);
using SystemCommandHandler = int (*)(cChara* lpChara, cCommandDef* lpCmd);
using CommandPrepareHandler = int (*)(cCommandInstance* lpInstance, cChara* lpChara);

extern CharaCommandHandler CharaCommandHandlers[kCharaHandlerCount];
extern const SystemCommandHandler SystemCommandHandlers[kSystemHandlerCount];
extern const CommandPrepareHandler CommandPrepareHandlers[kCharaHandlerCount];

// The body of one character kind from 17 on, as the forwarders of both tables call
// it: (character, command, previous-message-open flag used by the message only).
using CommandBody = int (*)(cChara* lpChara, cCommandDef* lpCmd, int bMessageOpen);
// The bodies by character kind; null below 17 and for the loop (39).
extern CommandBody CommandBodies[kCharaHandlerCount];

// Duration, movement speeds and the kind's preparation of an instance for cmd.
void PrepareCommandInstance(cCommandInstance& inst, cCommandDef& cmd, cChara& chara);
// Speed or duration of a movement from its distance setting; see the definition.
int SpeedFromSetting(cCommandInstance* lpInstance, int nCloneValue);
// The system command's handler for the character; a kind outside the table is
// reported and does nothing.
int RunSystemCommand(cChara* lpChara, cCommandDef* lpCmd);
// The flow change: queued for the hero when it runs its own flows, else applied.
int CmdFlowChange(cChara* lpChara, cCommandDef* lpCmd, int bDirect);
