// objects/status_operation.h
// The status operation command: a character status, a system value or a variable
// changed by an assignment operator with an operand, clamped into the target's range,
// with the HP and SP changes going through the character's own status changes.
#pragma once

class cChara;
class cCommandDef;

// The body of character command 22 (also system command 7); its result is not used.
int CmdStatusOperation(cChara* lpChara, cCommandDef* lpCmd);
