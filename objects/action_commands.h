// objects/action_commands.h
// The character commands that act rather than move: disabling movement, turning,
// jumping, firing shots and swords, summoning blocks, characters and items, and
// operating on the character's own flows. Each runs once per logic step while its
// command runs; the results are not used.
#pragma once

class cChara;
class cCommandInstance;

int CmdDisableMove(cChara* lpChara, cCommandInstance* lpInstance);
int CmdTurn(cChara* lpChara, cCommandInstance* lpInstance);
int CmdJump(cChara* lpChara, cCommandInstance* lpInstance);
int CmdShot(cChara* lpChara, cCommandInstance* lpInstance);
int CmdSword(cChara* lpChara, cCommandInstance* lpInstance);
int CmdSummonBlock(cChara* lpChara, cCommandInstance* lpInstance);
int CmdSummonChara(cChara* lpChara, cCommandInstance* lpInstance);
int CmdSummonItem(cChara* lpChara, cCommandInstance* lpInstance);
int CmdFlowOperation(cChara* lpChara, cCommandInstance* lpInstance);

// The jump's preparation when its flow is installed: the start speed for its height,
// and its duration rewritten to last until a tenth of a second after the apex.
int PrepareJump(cCommandInstance* lpInstance, cChara* lpChara);
