// platform/cpu_features.h
// What the processor offers beyond the baseline the program is built for, asked once.
// Pixel loops with wider variants look here before taking them.
#pragma once

// The wider loops are built by GCC, the player's compiler; clang (the fuzz targets'
// build) passes wide vectors between functions of different targets differently, so it
// builds the baseline loops only, which give the same pixels.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__clang__)
#define PLAYER_X86 1
#endif

struct cCpuFeatures {
    bool bAvx2 = false;
    // AVX-512 with the byte and word operations and masks.
    bool bAvx512Bw = false;
    // And byte permutes across a whole register.
    bool bAvx512Vbmi = false;
};

inline cCpuFeatures DetectCpuFeatures() {
    cCpuFeatures f;
#ifdef PLAYER_X86
    __builtin_cpu_init();
    f.bAvx2 = __builtin_cpu_supports("avx2");
    f.bAvx512Bw = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    f.bAvx512Vbmi = f.bAvx512Bw && __builtin_cpu_supports("avx512vbmi");
#endif
    return f;
}

// Set while the program starts; a loop that ran before would find every feature
// missing and take the baseline path, which gives the same pixels. Read without a
// check on every call, as the loops run per row. Tests lower it to check that the
// narrower paths give the same pixels.
inline cCpuFeatures g_CpuFeatures = DetectCpuFeatures();
