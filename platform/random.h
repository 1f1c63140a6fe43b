// platform/random.h
// The random generator replays depend on: s = s * 214013 + 2531011 (32-bit), result
// (s >> 16) & 0x7FFF, with one state per thread and every new thread at seed 1.
// Nothing in the program calls the C library's generator.
#pragma once

#include <cstdint>

constexpr int RAND_MAX_VALUE = 0x7FFF;

// The program's rand(): the next value 0..32767 of the calling thread's generator.
int Rand();
// The program's srand(): sets the calling thread's state.
void SRand(uint32_t seed);
// The calling thread's current state, for tests and replay checks.
uint32_t RandState();
