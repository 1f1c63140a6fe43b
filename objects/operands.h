// objects/operands.h
// The operands of status conditions and of the status operation: a constant, a
// random number, a status of a character or a system value, or a variable; with the
// numbering of the 15 character statuses and 5 system values they share (which is
// not the expression language's).
#pragma once

#include <cstdint>
#include <vector>

#include "objects/value_place.h"

class cChara;

enum eStatusIndex : int32_t {
    STATUS_VAR = 0,
    STATUS_HP = 1,
    STATUS_SP = 2,
    STATUS_MAX_HP = 3,
    STATUS_MAX_SP = 4,
    STATUS_CHARA_ID = 5,
    STATUS_Z = 6,
    STATUS_MARK = 7,
    STATUS_SIGHT = 8,
    STATUS_POWER = 9,
    STATUS_IMPACT = 10,
    STATUS_DEFENCE = 11,
    STATUS_IMPACT_RESIST = 12,
    STATUS_STOP = 13,
    STATUS_SCORE = 14,
    STATUS_COUNT = 15,
};
enum eSystemIndex : int32_t {
    SYSTEM_TIME = 0,
    SYSTEM_SCROLL_X = 1,
    SYSTEM_SCROLL_Y = 2,
    SYSTEM_SCORE = 3,
    SYSTEM_LIVES = 4,
    SYSTEM_COUNT = 5,
};
enum eOperandObject : int32_t { OBJECT_SELF = 0, OBJECT_TARGET = 1, OBJECT_SYSTEM = 2 };

// One stored operand.
struct OPERAND {
    int32_t nKind = 0;  // 0 constant, 1 random, 2 status, 3 variable
    int32_t nConstant = 0;
    int32_t nRandMin = 0;
    int32_t nRandMax = 0;
    int32_t nObject = 0;  // status operands
    int32_t nStatus = 0;  // status or system index
    int32_t nBank = 0;    // variable operands: 0 common, 1 stage
    int32_t nIndex = 0;   // variable number, also the character variable of status 0
};

// Where a status lives: its place, width (1, 2 or 4 bytes) and the range the status
// operation keeps it in.
struct STATUSPLACE : cValuePlace {
    int32_t nMin = 0;
    int32_t nMax = 0;
};

// The place of status n (0..14) of c; character variable nVar for status 0. False for
// an index outside the table.
bool StatusPlace(cChara& c, int32_t n, int32_t nVar, STATUSPLACE* lpPlace);
// The place and range of system value n (0..4); false outside the table or without a
// running play scene.
bool SystemPlace(int32_t n, STATUSPLACE* lpPlace);
// Variable n of bank 0 (common) or 1 (stage), through the bad-index rule; null for
// another bank or without a play scene for bank 1.
int32_t* VariableOf(int32_t nBank, int32_t n);

// The operand's value for chara. False when it names a missing target, reads the
// sight of a computer character, or names a status or system value outside the
// tables. Random bounds go to RandRange as given (bSmallerFirst orders them first).
bool OperandValue(const OPERAND& op, cChara& chara, int32_t* x, bool bSmallerFirst);
