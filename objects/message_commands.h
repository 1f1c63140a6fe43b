// objects/message_commands.h
// The message and picture commands: a text window or a picture of the Picture
// database put on the screen, replaced or closed by its ID, optionally stopping the
// game until it is dismissed; and the placement rule they share with the effects.
#pragma once

#include <cstdint>

class cChara;
class cCommandDef;

int CmdMessage(cChara* lpChara, cCommandDef* lpCmd, int bPrevOpen);
int CmdShowPicture(cChara* lpChara, cCommandDef* lpCmd, int bMessageOpen);

// The stage position of the top-left corner of a w x h box: 0 the screen centre, 1
// the character's centre, 2 the hero's, 3 screen blocks, 4 stage blocks, each moved by
// (dx, dy). Another type writes nothing.
void AnchorPosition(double* x, double* y, int w, int h, const cChara* c, int nType, int col, int row, int dx,
                    int dy);
