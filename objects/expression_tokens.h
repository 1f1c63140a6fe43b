// objects/expression_tokens.h
// The words of the expression language and the token a flat expression is cut into:
// the keyword tables, the operator levels, and the classification of one word into a
// number, a variable, a character status or a system value, each carrying the place
// an assignment writes, its width and the range it clamps to.
#pragma once

#include <cstdint>

class cChara;

// Each table ends with an empty word; an entry's index is its position.
extern const char* const ExprFunctionNames[];
extern const char* const ExprOperatorNames[];
extern const char* const ExprObjectNames[];
extern const char* const ExprVariableBanks[];
extern const char* const ExprStatusNames[];
extern const char* const ExprSystemNames[];
// The level of each operator: 0 applies first, 2 ("=") last.
extern const int32_t ExprOperatorLevel[6];

enum eExprObject : int32_t { EXPR_MY = 0, EXPR_TG = 1, EXPR_PL = 2, EXPR_SYS = 3 };
enum eExprTokenKind : int32_t {
    EXPR_NUMBER = 0,
    EXPR_VARIABLE = 1,
    EXPR_STATUS = 2,
    EXPR_SYSTEM = 3,
    EXPR_OPERATOR = 4
};
enum eExprStatus : int32_t {
    EXPR_HP = 8,
    EXPR_SP = 9,
    EXPR_MHP = 10,
    EXPR_MSP = 11,
    EXPR_CID = 12,
    EXPR_Z = 13,
    EXPR_MARK = 14,
    EXPR_SIGHT = 15,
    EXPR_POWER = 16,
    EXPR_IMP = 17,
    EXPR_DEF = 18,
    EXPR_IMPD = 19,
    EXPR_STOP = 20,
    EXPR_GETSC = 21,
};
enum eExprSystem : int32_t { EXPR_TIME = 0, EXPR_SCRLX = 1, EXPR_SCRLY = 2, EXPR_SCORE = 3, EXPR_LIFE = 4 };

constexpr int32_t kExprValueMin = -999999;
constexpr int32_t kExprValueMax = 999999;
constexpr int32_t kUnlimitedLives = 999999;

struct cExprToken {
    // Kind, value and place; width 4, range -999999..999999, no owner.
    void Init(int32_t value, void* pointer, int32_t kind);
    // Writes v with the token's width (the low byte, the low 16 bits or all 32 bits).
    void Store(int32_t v) const;

    int32_t nKind = EXPR_NUMBER;
    int32_t nValue = 0;
    void* lpValue = nullptr;
    int32_t nWidth = 4;  // 0 a signed byte, 2 a short, 4 an int
    int32_t nOperator = 0;
    int32_t nMin = kExprValueMin;
    int32_t nMax = kExprValueMax;
    int32_t nStatus = 0;
    int32_t nSystem = 0;
    cChara* lpOwner = nullptr;
};

// The index of word in a keyword table; -1 when absent.
int32_t FindExprWord(const char* const* table, const char* word);
// The decimal number a word begins with: leading blanks, an optional sign, digits;
// 0 without digits, the int32 limit on overflow.
int32_t ExprLeadingNumber(const char* word);

// The token of a finished word that is no operator, for the resolved object of its
// prefix (null for "sys"). False when the word names a status without a character
// or a value of a play scene that is not running.
bool MakeOperandToken(cExprToken& token, const char* word, cChara* lpObject);
// What an assignment to the token sets off besides the store; lpRunner is the
// character whose command runs.
void AfterExprAssignment(const cExprToken& token, const cChara* lpRunner);
