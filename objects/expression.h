// objects/expression.h
// The expression language of the code command: a line of text evaluated on every
// run, in three layers. The entry clears the error flag and starts the running
// character's gauges afterwards; the parenthesis layer rewrites every parenthesised
// part and every rand(a,b) call into the decimal text of its value, innermost first;
// the flat layer cuts the rest into tokens and applies the operators by level.
// Nothing is undone after an error: stores already made stay.
#pragma once

#include <cstdint>
#include <string>

class cChara;

// Set by every error of an evaluation; cleared only by EvaluateExpression.
extern int32_t g_bExprError;
// The shared result string of StrSubstring.
extern std::string g_strSubstring;

// Texts are cut at their first NUL and to this many bytes.
constexpr size_t kMaxExprText = 5119;
// Parentheses and function arguments nested deeper than this are refused.
constexpr int kMaxExprNesting = 64;

// 1 when the text evaluated without error, else 0 (the value is not returned).
int EvaluateExpression(const std::string& text, cChara* chara);
// The value of a text that may hold parentheses and function calls; 0 after an error
// found here. nDepth counts the enclosing parentheses.
int32_t EvaluateParentheses(const std::string& text, cChara* chara, int nDepth = 0);
// The value of a text without parentheses; 0 after an error.
int32_t EvaluateFlat(const std::string& text, cChara* chara);

// Cuts the string at its first NUL (and to kMaxExprText bytes); its new length.
int32_t StrTruncateAtNul(std::string& s);
// count bytes from start: a negative count, or one past the end, takes the rest; a
// negative start is added to the count and becomes 0; a start beyond the length or
// a count of 0 gives "". The source is cut at its first NUL first, except for a
// negative start with a count of 0.
std::string StrSubstring(std::string& s, int32_t start, int32_t count);
// *value kept inside lo..hi; returns it.
int32_t ClampValue(int32_t* value, int32_t lo, int32_t hi);
