// objects/move_commands.h
// The movement commands of character flows (kinds 2 to 7) and the preparations their
// instances get when the flows are installed; the handler tables take them.
#pragma once

class cChara;
class cCommandInstance;

int PrepareMove(cCommandInstance* lpInstance, cChara* lpChara);
int PrepareMoveCircle(cCommandInstance* lpInstance, cChara* lpChara);
int PrepareMoveHoming(cCommandInstance* lpInstance, cChara* lpChara);

int CmdMoveStraight(cChara* lpChara, cCommandInstance* lpInstance);
int CmdMoveGroundTurn(cChara* lpChara, cCommandInstance* lpInstance);
int CmdMoveCircle(cChara* lpChara, cCommandInstance* lpInstance);
int CmdMoveCharge(cChara* lpChara, cCommandInstance* lpInstance);
int CmdMoveHoming(cChara* lpChara, cCommandInstance* lpInstance);
int CmdMoveStayOnScreen(cChara* lpChara, cCommandInstance* lpInstance);
