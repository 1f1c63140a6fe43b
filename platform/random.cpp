// platform/random.cpp
// One generator state per thread; a new thread starts at seed 1, as the C runtime the
// recorded replays were made with does.
#include "platform/random.h"

namespace {
thread_local uint32_t t_nRandState = 1;
}

int Rand() {
    t_nRandState = t_nRandState * 214013u + 2531011u;
    return static_cast<int>((t_nRandState >> 16) & 0x7FFF);
}

void SRand(uint32_t seed) {
    t_nRandState = seed;
}

uint32_t RandState() {
    return t_nRandState;
}
