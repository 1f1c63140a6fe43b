// objects/expression_tokens.cpp
#include "objects/expression_tokens.h"

#include <cctype>
#include <cstring>

#include "content/stage_data.h"
#include "objects/chara.h"
#include "objects/expression.h"
#include "objects/play_services.h"
#include "objects/project_switches.h"
#include "shell/checked_access.h"

const char* const ExprFunctionNames[] = {"rand", ""};
const char* const ExprOperatorNames[] = {"=", "+", "-", "*", "/", "%", ""};
const char* const ExprObjectNames[] = {"my", "tg", "pl", "sys", ""};
const char* const ExprVariableBanks[] = {"C", "S", ""};
const char* const ExprStatusNames[] = {"v1",    "v2",  "v3",  "v4",   "v5",   "v6",    "v7",   "v8",
                                       "hp",    "sp",  "mhp", "msp",  "cid",  "z",     "mark", "sight",
                                       "power", "imp", "def", "impd", "stop", "getsc", ""};
const char* const ExprSystemNames[] = {"time", "scrlx", "scrly", "score", "life", ""};
const int32_t ExprOperatorLevel[6] = {2, 1, 1, 0, 0, 0};

void cExprToken::Init(int32_t value, void* pointer, int32_t kind) {
    *this = cExprToken{};
    nKind = kind;
    nValue = value;
    lpValue = pointer;
}

void cExprToken::Store(int32_t v) const {
    switch (nWidth) {
        case 0:
            *static_cast<int8_t*>(lpValue) = static_cast<int8_t>(v);
            break;
        case 2:
            *static_cast<int16_t*>(lpValue) = static_cast<int16_t>(v);
            break;
        default:
            *static_cast<int32_t*>(lpValue) = v;
            break;
    }
}

int32_t FindExprWord(const char* const* table, const char* word) {
    for (int32_t i = 0; table[i][0] != '\0'; ++i)
        if (std::strcmp(table[i], word) == 0) return i;
    return -1;
}

int32_t ExprLeadingNumber(const char* word) {
    const char* p = word;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const bool bNegative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v > 2147483648LL) v = 2147483648LL;
    }
    if (bNegative) v = -v;
    if (v > INT32_MAX) v = INT32_MAX;
    return static_cast<int32_t>(v);
}

namespace {

// A status field of the owner: its place, width and range.
void SetStatusField(cExprToken& t, void* p, int32_t nWidth, int32_t lo, int32_t hi) {
    t.lpValue = p;
    t.nWidth = nWidth;
    t.nMin = lo;
    t.nMax = hi;
    switch (nWidth) {
        case 0:
            t.nValue = *static_cast<int8_t*>(p);
            break;
        case 2:
            t.nValue = *static_cast<int16_t*>(p);
            break;
        default:
            t.nValue = *static_cast<int32_t*>(p);
            break;
    }
}

void MakeStatusToken(cExprToken& t, int32_t n, cChara& c) {
    t.Init(0, nullptr, EXPR_STATUS);
    t.nStatus = n;
    t.lpOwner = &c;
    cCharaDef& d = c.m_Def;
    if (n < EXPR_HP) {
        SetStatusField(t, &CheckedAt(c.m_vVar, n + 1), 4, kExprValueMin, kExprValueMax);
        return;
    }
    switch (n) {
        case EXPR_HP:
            return SetStatusField(t, &c.m_nHp, 4, 0, d.m_nMaxHp);
        case EXPR_SP:
            return SetStatusField(t, &c.m_nSp, 4, 0, d.m_nMaxSp);
        case EXPR_MHP:
            return SetStatusField(t, &d.m_nMaxHp, 4, 1, 999999);
        case EXPR_MSP:
            return SetStatusField(t, &d.m_nMaxSp, 4, 1, 999999);
        case EXPR_CID:
            return SetStatusField(t, &d.m_byCharaId, 0, 0, 99);
        case EXPR_Z:
            return SetStatusField(t, &d.m_chZ, 0, 0, 7);
        case EXPR_MARK:
            return SetStatusField(t, &d.m_nMark, 2, 0, 119);
        case EXPR_SIGHT:
            return SetStatusField(t, &d.m_chSight, 0, 0, 40);
        case EXPR_POWER:
            return SetStatusField(t, &d.m_nPower, 4, kExprValueMin, kExprValueMax);
        case EXPR_IMP:
            return SetStatusField(t, &d.m_chImpact, 0, -20, 20);
        case EXPR_DEF:
            return SetStatusField(t, &d.m_nDefence, 4, 0, 999999);
        case EXPR_IMPD:
            return SetStatusField(t, &d.m_chImpactResist, 0, 0, 20);
        case EXPR_STOP:
            return SetStatusField(t, &d.m_nStop, 2, 0, 200);
        default:
            return SetStatusField(t, &d.m_nScore, 4, kExprValueMin, kExprValueMax);
    }
}

bool MakeSystemToken(cExprToken& t, int32_t n) {
    t.Init(0, nullptr, EXPR_SYSTEM);
    t.nSystem = n;
    switch (n) {
        case EXPR_TIME:
            if (!g_lpPlayScene) return false;
            SetStatusField(t, &g_lpPlayScene->m_nTime, 4, 0, 999);
            return true;
        case EXPR_SCRLX:
            SetStatusField(t, &g_Stage.m_nAutoScrollSpeedX, 4, -480, 480);
            return true;
        case EXPR_SCRLY:
            SetStatusField(t, &g_Stage.m_nAutoScrollSpeedY, 4, -480, 480);
            return true;
        case EXPR_SCORE:
            SetStatusField(t, &ProgressScore(), 4, 0, 999999);
            return true;
        default:
            SetStatusField(t, &ProgressLives(), 4, 0, 99);
            // Unlimited lives read as 0, and any store puts the mark back.
            if (t.nValue == kUnlimitedLives) {
                t.nValue = 0;
                t.nMin = t.nMax = kUnlimitedLives;
            }
            return true;
    }
}

}  // namespace

bool MakeOperandToken(cExprToken& token, const char* word, cChara* lpObject) {
    if (word[0] == ExprVariableBanks[0][0] || word[0] == ExprVariableBanks[1][0]) {
        const int32_t n = ExprLeadingNumber(word + 1);
        std::vector<int32_t>* lpBank = &CommonVariables();
        if (word[0] == ExprVariableBanks[1][0]) {
            if (!g_lpPlayScene) return false;
            lpBank = &g_lpPlayScene->m_vStageVar;
        }
        int32_t& v = CheckedAt(*lpBank, n);
        token.Init(v, &v, EXPR_VARIABLE);
        return true;
    }
    if (const int32_t n = FindExprWord(ExprStatusNames, word); n >= 0) {
        // "sys" names no character: such a status has nothing to read.
        if (!lpObject) return false;
        MakeStatusToken(token, n, *lpObject);
        return true;
    }
    if (const int32_t n = FindExprWord(ExprSystemNames, word); n >= 0) return MakeSystemToken(token, n);
    token.Init(ExprLeadingNumber(word), nullptr, EXPR_NUMBER);
    return true;
}

void AfterExprAssignment(const cExprToken& token, const cChara* lpRunner) {
    if (token.nKind == EXPR_SYSTEM) {
        if (!g_lpPlayScene) return;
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
            if (&c != lpRunner && c.m_nHp <= 0 && g_lpPlayScene) g_lpPlayScene->m_bCheckStatus = 1;
            break;
        case EXPR_MHP:
            ClampValue(&c.m_nHp, 1, c.m_Def.m_nMaxHp);
            break;
        case EXPR_MSP:
            ClampValue(&c.m_nSp, 1, c.m_Def.m_nMaxSp);
            break;
        case EXPR_SIGHT:
            if (c.m_nSide == 0) {
                c.m_nZoom = c.m_Def.m_chSight * 16;
                if (g_lpPlayScene) g_lpPlayScene->CreateZoomSurfaces();
            }
            break;
        default:
            break;
    }
}
