// platform/cpu_features.h
// What the processor offers beyond the baseline the program is built for, asked once.
// Pixel loops with a wider variant call it before taking that path.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#define PLAYER_X86 1
#endif

inline bool CpuHasAvx2() {
#ifdef PLAYER_X86
    static const bool s_bAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return s_bAvx2;
#else
    return false;
#endif
}

// AVX-512 with byte permutes across a whole register (and the byte and word operations).
inline bool CpuHasAvx512Vbmi() {
#ifdef PLAYER_X86
    static const bool s_bVbmi =
        (__builtin_cpu_init(), __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw"));
    return s_bVbmi;
#else
    return false;
#endif
}
