// objects/expression_tokens.cpp
#include "objects/expression_tokens.h"

#include <cstring>

#include "content/stage_data.h"
#include "objects/chara.h"
#include "objects/expression.h"
#include "objects/play_services.h"
#include "objects/operands.h"
#include "objects/value_place.h"
#include "records/project_switches.h"
#include "shell/checked_access.h"
#include "shell/text_util.h"

// The empty string ends each name table; FindExprWord stops there, so it must stay last.
const char* const ExprFunctionNames[] = {"rand", ""};
// The position is the operator number that Apply switches on and the index into ExprOperatorLevel,
// so the order of all three must agree.
const char* const ExprOperatorNames[] = {"=", "+", "-", "*", "/", "%", ""};
const char* const ExprObjectNames[] = {"my", "tg", "pl", "sys", ""};
const char* const ExprVariableBanks[] = {"C", "S", ""};
// MakeStatusToken calculates with these positions: v1 at 0 becomes character variable 1, and the
// names from hp on are counted from EXPR_HP. A name inserted in between shifts those behind it.
const char* const ExprStatusNames[] = {"v1",    "v2",  "v3",  "v4",   "v5",   "v6",    "v7",   "v8",
                                       "hp",    "sp",  "mhp", "msp",  "cid",  "z",     "mark", "sight",
                                       "power", "imp", "def", "impd", "stop", "getsc", ""};
const char* const ExprSystemNames[] = {"time", "scrlx", "scrly", "score", "life", ""};
const int32_t ExprOperatorLevel[6] = {2, 1, 1, 0, 0, 0};

// Resets every field first, so width, limits and owner must be set after this call.
void cExprToken::Init(int32_t value, void* pointer, int32_t kind) {
    *this = cExprToken{};
    nKind = kind;
    nValue = value;
    lpValue = pointer;
}

void cExprToken::Store(int32_t v) const {
    // Width 0 stands for one byte, as SetPlace records it. The limits are not applied here and
    // lpValue is not tested; Apply does both before storing.
    cValuePlace{lpValue, nWidth == 0 ? 1 : nWidth}.Write(v);
}

// Compares whole words with case, so "HP" is not found as "hp". An empty word gives -1.
int32_t FindExprWord(const char* const* table, const char* word) {
    for (int32_t i = 0; table[i][0] != '\0'; ++i)
        if (std::strcmp(table[i], word) == 0) return i;
    return -1;
}

int32_t ExprLeadingNumber(const char* word) {
    return SaturatingAtoi(word);
}

namespace {

// A place of a status or system value: the token reads it and may store into it.
void SetPlace(cExprToken& t, const STATUSPLACE& place) {
    t.lpValue = place.p;
    t.nWidth = place.nBytes == 1 ? 0 : place.nBytes;
    t.nMin = place.nMin;
    t.nMax = place.nMax;
    t.nValue = place.Read();
}

// The statuses share the fields of the status operation's numbering (v1..v8 being
// character variables 1..8 and hp..getsc statuses 1..14); HP and SP are kept under
// their maximums here, and the maximums at 1 or more.
void MakeStatusToken(cExprToken& t, int32_t n, cChara& c) {
    t.Init(0, nullptr, EXPR_STATUS);
    t.nStatus = n;
    t.lpOwner = &c;
    STATUSPLACE place;
    if (n < EXPR_HP)
        StatusPlace(c, STATUS_VAR, n + 1, &place);
    else
        StatusPlace(c, n - EXPR_HP + STATUS_HP, 0, &place);
    // The limit is the maximum at the time the token is made, before any operator of the same flat
    // text is applied.
    if (n == EXPR_HP) place.nMax = c.m_Def.m_nMaxHp;
    if (n == EXPR_SP) place.nMax = c.m_Def.m_nMaxSp;
    if (n == EXPR_MHP || n == EXPR_MSP) place.nMin = 1;
    SetPlace(t, place);
}

bool MakeSystemToken(cExprToken& t, int32_t n) {
    t.Init(0, nullptr, EXPR_SYSTEM);
    t.nSystem = n;
    STATUSPLACE place;
    if (!SystemPlace(n, &place)) return false;
    SetPlace(t, place);
    // Unlimited lives read as 0, and any store puts the mark back.
    if (n == EXPR_LIFE && t.nValue == kUnlimitedLives) {
        t.nValue = 0;
        t.nMin = t.nMax = kUnlimitedLives;
    }
    return true;
}

}  // namespace

bool MakeOperandToken(cExprToken& token, const char* word, cChara* lpObject) {
    // The first letter alone decides, before the name tables are searched: "C12" is common
    // variable 12 and "S3" stage variable 3. The case matters, as "score" and "sp" must get past
    // this test.
    if (word[0] == ExprVariableBanks[0][0] || word[0] == ExprVariableBanks[1][0]) {
        const int32_t n = ExprLeadingNumber(word + 1);
        std::vector<int32_t>* lpBank = &CommonVariables();
        if (word[0] == ExprVariableBanks[1][0]) {
            if (!g_lpPlayScene) return false;
            lpBank = &g_lpPlayScene->m_vStageVar;
        }
        int32_t& v = CheckedAt(*lpBank, n);
        // The token points into the bank itself, so the bank must not be resized until the
        // evaluation has made its stores.
        token.Init(v, &v, EXPR_VARIABLE);
        return true;
    }
    if (const int32_t n = FindExprWord(ExprStatusNames, word); n >= 0) {
        // "sys" names no character: such a status has nothing to read.
        if (!lpObject) return false;
        MakeStatusToken(token, n, *lpObject);
        return true;
    }
    // The prefix is not known here, so "time" works without "sys." too.
    if (const int32_t n = FindExprWord(ExprSystemNames, word); n >= 0) return MakeSystemToken(token, n);
    // Having no place to store into, a number on the left of "=" makes Apply fail.
    token.Init(ExprLeadingNumber(word), nullptr, EXPR_NUMBER);
    return true;
}

void AfterExprAssignment(const cExprToken& token, const cChara* lpRunner) {
    if (token.nKind == EXPR_SYSTEM) {
        if (!g_lpPlayScene) return;
        // After a store to a scroll value, the stage's own auto-scroll settings are passed to that
        // axis again.
        if (token.nSystem == EXPR_SCRLX)
            g_lpPlayScene->m_ScrollX.SetAutoScroll(g_Stage.m_bAutoScrollX, g_Stage.m_nAutoScrollSpeedX);
        else if (token.nSystem == EXPR_SCRLY)
            g_lpPlayScene->m_ScrollY.SetAutoScroll(g_Stage.m_bAutoScrollY, g_Stage.m_nAutoScrollSpeedY);
        return;
    }
    if (token.nKind != EXPR_STATUS || !token.lpOwner) return;
    cChara& c = *token.lpOwner;
    switch (token.nStatus) {
        case EXPR_HP:
            // Only another character's HP at 0 or below raises this flag; the running character's
            // own does not.
            if (&c != lpRunner && c.m_nHp <= 0 && g_lpPlayScene) g_lpPlayScene->m_bCheckStatus = 1;
            break;
        case EXPR_MHP:
            // Pulls the current HP under a lowered maximum: HP 80 with a new maximum of 50 becomes
            // 50. The lower limit also lifts an HP of 0 to 1, and the SP case below works alike.
            ClampValue(&c.m_nHp, 1, c.m_Def.m_nMaxHp);
            break;
        case EXPR_MSP:
            ClampValue(&c.m_nSp, 1, c.m_Def.m_nMaxSp);
            break;
        case EXPR_SIGHT:
            if (c.m_nSide == 0) {
                // Only side 0 has its zoom follow the sight: a sight of 5 gives 80. The zoom is
                // set before the surfaces are created again.
                c.m_nZoom = c.m_Def.m_chSight * 16;
                if (g_lpPlayScene) g_lpPlayScene->CreateZoomSurfaces();
            }
            break;
        default:
            break;
    }
}
