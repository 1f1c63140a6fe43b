// content/vector_util.h
// Small utilities on the standard vectors that records and game objects hold: filling
// setting vectors, and removing every copy of a value (object handles, pointers).
#pragma once

#include <cstdint>
#include <vector>

void FillVectorInts(std::vector<int32_t>& v, int32_t value);
void FillVectorBytes(std::vector<uint8_t>& v, uint8_t value);

// Removes every element equal to value, keeping the order of the others; true when
// at least one was removed.
template <class T, class A, class U>
bool RemoveValue(std::vector<T, A>& v, const U& value) {
    return std::erase(v, value) != 0;
}
