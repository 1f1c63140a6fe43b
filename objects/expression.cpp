// objects/expression.cpp
// The three evaluation layers. The texts are short and re-parsed on every run; the
// parenthesis layer works on its own copy, which it rewrites as it goes. Random
// draws happen in text order (arguments before their call), which replays rely on.
#include "objects/expression.h"

#include <algorithm>
#include <vector>

#include "objects/chara.h"
#include "objects/expression_tokens.h"
#include "records/project_switches.h"
#include "shell/message_boxes.h"

// The evaluation error flag and StrSubstring's shared result.
int32_t g_bExprError = 0;
std::string g_strSubstring;

namespace {

// ")"が見つかりません！
const char kNoClose[] = "\")\"\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81I";
// 関数 %s で")"が見つかりません！
const char kFunctionNoClose[] =
    "\x8A\xD6\x90\x94 %s \x82\xC5\")\"\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81I";
// 関数 %s の引数が不正です！
const char kBadArguments[] =
    "\x8A\xD6\x90\x94 %s \x82\xCC\x88\xF8\x90\x94\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7\x81I";
// オブジェクト "%s." が認識できません！
const char kUnknownObject[] =
    "\x83I\x83u\x83W\x83\x46\x83N\x83g \"%s.\" "
    "\x82\xAA\x94\x46\x8E\xAF\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81I";
// 0除算が行われました！(%s)
const char kDivisionByZero[] = "0\x8F\x9C\x8EZ\x82\xAA\x8Ds\x82\xED\x82\xEA\x82\xDC\x82\xB5\x82\xBD\x81I(%s)";

// Fails without a message box; the places that show one set the flag themselves. The 0 returned is
// also an ordinary value, so only g_bExprError tells an error from a result.
int32_t Fail() {
    g_bExprError = 1;
    return 0;
}

// text before w, the value in decimal, text from after.
void Splice(std::string& t, size_t w, int32_t value, size_t after) {
    // after is the first byte behind the replaced part: in "2 * (3 + 4)" w is 4 and after is 11,
    // which leaves "2 * 7".
    t = t.substr(0, w) + std::to_string(value) + t.substr(after);
}

// The function called at the '(' at open: its arguments evaluated in order, then its
// value. false after an error (the box is shown); *lpEnd is the closing ')'.
bool CallFunction(const std::string& t, size_t open, const std::string& name, cChara* chara, int nDepth,
                  int32_t* lpValue, size_t* lpEnd) {
    std::vector<int32_t> args;
    size_t j = open + 1;
    if (j < t.size() && t[j] == ')') {
        *lpEnd = j;
    } else {
        std::string a;
        // Counts the parentheses opened inside the current argument, so that a comma splits only
        // at depth 0: "rand(rand(1,2),5)" yields the arguments "rand(1,2)" and "5".
        int d = 0;
        bool bClosed = false;
        for (; j < t.size() && !bClosed; ++j) {
            const char c = t[j];
            if (c != ',' && c != ')') {
                a += c;
                if (c == '(') ++d;
            } else if (d == 0) {
                // An empty argument is dropped: "rand(1,,2)" passes with two values, while
                // "rand(1,)" has one and fails the count below.
                if (!a.empty()) args.push_back(EvaluateParentheses(a, chara, nDepth + 1));
                a.clear();
                if (c == ')') {
                    bClosed = true;
                    *lpEnd = j;
                }
            } else {
                a += c;
                if (c == ')') --d;
            }
        }
        if (!bClosed) {
            g_bExprError = 1;
            ErrorBoxF(kFunctionNoClose, name.c_str());
            return false;
        }
    }
    if (args.size() != 2) {
        g_bExprError = 1;
        ErrorBoxF(kBadArguments, name.c_str());
        return false;
    }
    *lpValue = RandRange(std::min(args[0], args[1]), std::max(args[0], args[1]));
    return true;
}

// The cases are positions in ExprOperatorNames; position 0, the assignment, is handled by default.
// *lpOk is written only on failure, so the caller must set it to true first.
int32_t Apply(const cExprToken& left, int32_t nOperator, const cExprToken& right, const std::string& text,
              cChara* chara, bool* lpOk) {
    // Unsigned arithmetic wraps where signed overflow would be undefined: 2147483647 + 1 gives
    // -2147483648.
    const uint32_t a = static_cast<uint32_t>(left.nValue);
    const uint32_t b = static_cast<uint32_t>(right.nValue);
    switch (nOperator) {
        case 1:
            return static_cast<int32_t>(a + b);
        case 2:
            return static_cast<int32_t>(a - b);
        case 3:
            return static_cast<int32_t>(a * b);
        case 4:
        case 5: {
            if (right.nValue == 0) {
                g_bExprError = 1;
                ErrorBoxF(kDivisionByZero, text.c_str());
                *lpOk = false;
                return 0;
            }
            // At 64 bits the most negative value divided by -1 wraps instead of trapping.
            const int64_t x = left.nValue, y = right.nValue;
            // The quotient is cut toward zero and the remainder takes the sign of the left side:
            // -7 / 2 is -3 and -7 % 2 is -1.
            return static_cast<int32_t>(nOperator == 4 ? x / y : x % y);
        }
        default: {
            // A number or an intermediate result has no place to store into.
            if (!left.lpValue) {
                g_bExprError = 1;
                *lpOk = false;
                return 0;
            }
            // The clamped value is both stored and returned: 250 assigned to an hp with a maximum
            // of 100 gives 100. AfterExprAssignment reads the changed field, so it must follow the
            // store.
            int32_t v = right.nValue;
            ClampValue(&v, left.nMin, left.nMax);
            left.Store(v);
            AfterExprAssignment(left, chara);
            return v;
        }
    }
}

}  // namespace

int EvaluateExpression(const std::string& text, cChara* chara) {
    g_bExprError = 0;
    // Kept from before the run so that a gauge gets the net change of the whole text: hp going
    // from 50 to 40 starts it with -10. Changes to other characters start no gauge here.
    const int32_t nHp = chara ? chara->m_nHp : 0;
    const int32_t nSp = chara ? chara->m_nSp : 0;
    EvaluateParentheses(text, chara);
    if (g_bExprError) return 0;
    if (chara && chara->m_nHp != nHp) chara->StartHpGauge(chara->m_nHp - nHp);
    if (chara && chara->m_nSp != nSp) chara->StartSpGauge(chara->m_nSp - nSp);
    return 1;
}

int32_t EvaluateParentheses(const std::string& text, cChara* chara, int nDepth) {
    // Each nesting level is a recursive call with its own copy of the text, so this limit bounds
    // the stack use.
    if (nDepth > kMaxExprNesting) return Fail();
    std::string t = text;
    StrTruncateAtNul(t);
    // p scans the text and w marks the start of the current word, just behind the last space.
    // Whether they are equal at a '(' tells a grouping from a possible function call.
    size_t p = 0, w = 0;
    while (p <= t.size()) {
        const char c = p < t.size() ? t[p] : '\0';
        if (c == ' ') w = p + 1;
        if (c != '(') {
            ++p;
            continue;
        }
        size_t q = p + 1;
        // Looks for the ')' that matches the one at p; d counts the pairs opened in between.
        // Without a match q ends at the text's length.
        for (int d = 0; q < t.size(); ++q) {
            if (t[q] == '(') {
                ++d;
            } else if (t[q] == ')') {
                if (d == 0) break;
                --d;
            }
        }
        if (q >= t.size()) {
            g_bExprError = 1;
            ErrorBoxF("%s", kNoClose);
            return 0;
        }
        if (p == w) {
            // In "(1 + 2) * 3" the inner text "1 + 2" gives 3 and the text becomes "3 * 3". An
            // error inside arrives as 0 with the flag set, and the scan of the remaining text goes
            // on.
            const int32_t v = EvaluateParentheses(t.substr(p + 1, q - p - 1), chara, nDepth + 1);
            Splice(t, w, v, q + 1);
            p = w;
            continue;
        }
        // The word's text up to its first parenthesis names a function.
        size_t i = w;
        while (i < t.size() && t[i] != '(' && t[i] != ')') ++i;
        const std::string name = t.substr(w, i - w);
        if (i < t.size() && t[i] == '(' && FindExprWord(ExprFunctionNames, name.c_str()) >= 0) {
            int32_t v = 0;
            size_t end = 0;
            // A failed call ends this layer at once, so the flat layer never sees this text and
            // its remaining assignments are not made.
            if (!CallFunction(t, i, name, chara, nDepth, &v, &end)) return 0;
            Splice(t, w, v, end + 1);
            // The text behind w has changed length, so the scan resumes at w, which is still valid
            // because nothing before it moved.
            p = w;
            continue;
        }
        // An unknown name: the word stays in the text and reads as a number later.
        ++p;
    }
    return EvaluateFlat(t, chara);
}

int32_t EvaluateFlat(const std::string& text, cChara* chara) {
    std::string t = text;
    StrTruncateAtNul(t);
    std::vector<cExprToken> tokens;
    std::string word;
    int32_t nPrefix = EXPR_MY;
    // An unknown object name is an error only while no token has been finished since the last dot.
    // Otherwise the name is dropped and the prefix stays EXPR_MY.
    bool bFinishedSinceDot = false;
    // Runs one step past the end, where the NUL finishes the last word just as a space would.
    for (size_t i = 0; i <= t.size(); ++i) {
        const char c = i < t.size() ? t[i] : '\0';
        if (c == '.') {
            const int32_t n = FindExprWord(ExprObjectNames, word.c_str());
            if (n >= 0) {
                nPrefix = n;
            } else if (!bFinishedSinceDot) {
                g_bExprError = 1;
                ErrorBoxF(kUnknownObject, word.c_str());
                return 0;
            }
            word.clear();
            bFinishedSinceDot = false;
            continue;
        }
        if (c != ' ' && c != '\0') {
            word += c;
            continue;
        }
        if (word.empty()) continue;
        cExprToken token;
        // Only a whole word counts as an operator, so operators need spaces around them. This also
        // lets a negative result stand as an operand: "3 - (2 - 7)" becomes "3 - -5", which is 8.
        if (const int32_t op = FindExprWord(ExprOperatorNames, word.c_str()); op >= 0) {
            token.Init(0, nullptr, EXPR_OPERATOR);
            token.nOperator = op;
        } else {
            cChara* lpObject = nullptr;
            switch (nPrefix) {
                case EXPR_MY:
                    lpObject = chara;
                    break;
                case EXPR_TG:
                    lpObject = chara ? chara->m_lpTarget : nullptr;
                    break;
                case EXPR_PL:
                    lpObject = g_lpPlayScene ? g_lpPlayScene->Hero() : nullptr;
                    break;
                default:
                    break;
            }
            // A character prefix without its character ends the evaluation silently.
            if (nPrefix != EXPR_SYS && !lpObject) return Fail();
            if (!MakeOperandToken(token, word.c_str(), lpObject)) return Fail();
        }
        tokens.push_back(token);
        word.clear();
        // A prefix covers one word only: in "tg.hp - hp" the second hp is the running character's
        // own.
        nPrefix = EXPR_MY;
        bFinishedSinceDot = true;
    }

    // Without an operator the last token is the value, so "3 7" gives 7 and an empty text 0.
    int32_t nResult = tokens.empty() ? 0 : tokens.back().nValue;
    // Level 0 holds * / %, level 1 holds + -, and level 2 the assignment; the leftmost operator of
    // a level goes first. "2 + 3 * 4" becomes 2 + 12, then 14. Each application removes one
    // operator, which ends the inner loop.
    for (int32_t level = 0; level <= 2; ++level) {
        for (;;) {
            size_t k = 0;
            while (k < tokens.size() &&
                   !(tokens[k].nKind == EXPR_OPERATOR && ExprOperatorLevel[tokens[k].nOperator] == level))
                ++k;
            if (k == tokens.size()) break;
            // An operator needs an operand on each side.
            if (k == 0 || k + 1 == tokens.size() || tokens[k - 1].nKind == EXPR_OPERATOR ||
                tokens[k + 1].nKind == EXPR_OPERATOR)
                return Fail();
            bool bOk = true;
            nResult = Apply(tokens[k - 1], tokens[k].nOperator, tokens[k + 1], t, chara, &bOk);
            if (!bOk) return 0;
            cExprToken result;
            result.Init(nResult, nullptr, EXPR_NUMBER);
            // With the switch on, the right operand stays in the list behind the result, and the
            // next operator takes it as its left side: "1 + 2 + 3" gives 3, then 2 + 3 = 5. With
            // it off, the result replaces all three tokens and the value is 6.
            if (KeepRightOperandSwitch()) {
                tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(k - 1),
                             tokens.begin() + static_cast<std::ptrdiff_t>(k + 1));
                tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(k - 1), result);
            } else {
                tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(k),
                             tokens.begin() + static_cast<std::ptrdiff_t>(k + 2));
                tokens[k - 1] = result;
            }
        }
    }
    return nResult;
}

int32_t StrTruncateAtNul(std::string& s) {
    const size_t n = s.find('\0');
    if (n != std::string::npos) s.resize(n);
    if (s.size() > kMaxExprText) s.resize(kMaxExprText);
    return static_cast<int32_t>(s.size());
}

std::string StrSubstring(std::string& s, int32_t start, int32_t count) {
    // At 64 bits neither the sum of start and count nor the adjustment of a negative start can
    // overflow.
    int64_t nStart = start, nCount = count;
    // Cleared before s is read, so s must not be g_strSubstring itself.
    g_strSubstring.clear();
    if (nStart < 0) {
        if (nCount == 0) return g_strSubstring;
        // Start -2 with count 5 on "abcdef" becomes start 0 with count 3, "abc". With count 1 the
        // count becomes -1, which takes the whole string.
        nCount += nStart;
        nStart = 0;
    }
    const int64_t len = StrTruncateAtNul(s);
    if (nStart > len || nCount == 0) return g_strSubstring;
    if (nCount < 0 || nStart + nCount > len) nCount = len - nStart;
    g_strSubstring = s.substr(static_cast<size_t>(nStart), static_cast<size_t>(nCount));
    return g_strSubstring;
}

int32_t ClampValue(int32_t* value, int32_t lo, int32_t hi) {
    if (*value < lo) *value = lo;
    // Tested last, so hi wins if lo is greater than hi.
    if (*value > hi) *value = hi;
    return *value;
}
