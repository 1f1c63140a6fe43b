// content/vector_util.cpp
#include "content/vector_util.h"

#include <algorithm>

// Overwrites the elements already there; the length never changes, so an empty vector stays empty.
void FillVectorInts(std::vector<int32_t>& v, int32_t value) {
    std::fill(v.begin(), v.end(), value);
}

void FillVectorBytes(std::vector<uint8_t>& v, uint8_t value) {
    std::fill(v.begin(), v.end(), value);
}
