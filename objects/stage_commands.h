// objects/stage_commands.h
// The bodies of the commands that act on the stage, the characters and the running
// flows: stage clear, game wait, warp, target, the switch statuses, vanish, get item,
// code and arrange. Each takes (character, command, previous-message-open flag) and
// serves both the flows' character commands and the items' system commands.
#pragma once

class cChara;
class cCommandDef;

int CmdStageClear(cChara* lpChara, cCommandDef* lpCmd, int bMessageOpen);
int CmdGameWait(cChara* lpChara, cCommandDef* lpCmd, int bMessageOpen);
int CmdWarp(cChara* lpChara, cCommandDef* lpCmd, int bMessageOpen);
int CmdSetTarget(cChara* lpChara, cCommandDef* lpCmd, int bMessageOpen);
int CmdStatusOperation2(cChara* lpChara, cCommandDef* lpCmd, int bMessageOpen);
int CmdVanish(cChara* lpChara, cCommandDef* lpCmd, int bMessageOpen);
int CmdGetItem(cChara* lpChara, cCommandDef* lpCmd, int bMessageOpen);
int CmdExecuteCode(cChara* lpChara, cCommandDef* lpCmd, int bMessageOpen);
int CmdArrange(cChara* lpChara, cCommandDef* lpCmd, int bMessageOpen);
