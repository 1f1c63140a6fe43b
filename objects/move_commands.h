// objects/move_commands.h
// The movement commands of character flows (kinds 2 to 7) and the preparations their
// instances get when the flows are installed; the handler tables take them.
#pragma once

class cChara;
class cCommandInstance;

// Direction codes 0, 1, 4 and 5 (forward, back, forward Y, back Y) against the
// facing (0 left, 1 right); every other code as it is.
int FacingRelativeDirection(int nCode, int nDir);

int PrepareMove(cCommandInstance* lpInstance, cChara* lpChara);
int PrepareMoveCircle(cCommandInstance* lpInstance, cChara* lpChara);
int PrepareMoveHoming(cCommandInstance* lpInstance, cChara* lpChara);

int CmdMoveStraight(cChara* lpChara, cCommandInstance* lpInstance);
int CmdMoveGroundTurn(cChara* lpChara, cCommandInstance* lpInstance);
int CmdMoveCircle(cChara* lpChara, cCommandInstance* lpInstance);
int CmdMoveCharge(cChara* lpChara, cCommandInstance* lpInstance);
int CmdMoveHoming(cChara* lpChara, cCommandInstance* lpInstance);
int CmdMoveStayOnScreen(cChara* lpChara, cCommandInstance* lpInstance);
