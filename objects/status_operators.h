// objects/status_operators.h
// The operators that conditions, the status operation and parameter changes share:
// comparisons 0-7, assignments 0-6 clamped into the target's range, and percentages
// rounded half away from zero. Each comes for int, short and signed-byte values; the
// narrow members read and write in their width after truncating the operand to it,
// and compute like the int member in between.
#pragma once

#include <cstdint>

class cConditionDef;

// a op b by the comparison operators (0 =, 1 !=, 2 >=, 3 <=, 4 >, 5 <, 6 multiple,
// 7 no multiple); the byte and short members compare in their width.
bool CompareByOperatorByte(int32_t a, int32_t b, int32_t op);
bool CompareByOperatorShort(int32_t a, int32_t b, int32_t op);

// The condition's constant, or with its percent switch PercentOf(constant, base)
// kept inside lo..hi, compared with value by the condition's operator.
bool CompareStatusInt(int32_t value, int32_t base, const cConditionDef& cond, int32_t lo, int32_t hi);
bool CompareStatusByte(int32_t value, int32_t base, const cConditionDef& cond, int32_t lo, int32_t hi);
bool CompareStatusShort(int32_t value, int32_t base, const cConditionDef& cond, int32_t lo, int32_t hi);

// *p = *p op x (0 =, 1 +, 2 -, 3 x saturating, 4 / and 5 % leaving *p for x = 0,
// 6 PercentOf(x, *p); others leave *p), then kept inside lo..hi.
void ApplyOperatorInt(int32_t* p, int32_t x, int32_t op, int32_t lo, int32_t hi);
void ApplyOperatorByte(int8_t* p, int32_t x, int32_t op, int32_t lo, int32_t hi);
void ApplyOperatorShort(int16_t* p, int32_t x, int32_t op, int32_t lo, int32_t hi);

// a x b (32-bit, wrapping) x 0.01, rounded half away from zero; the narrow members
// take a as a signed byte or short.
int32_t PercentOf(int32_t a, int32_t b);
int32_t PercentOfByte(int32_t a, int32_t b);
int32_t PercentOfShort(int32_t a, int32_t b);

// *p kept inside lo..hi; returns it.
int32_t ClampByte(int8_t* p, int32_t lo, int32_t hi);
