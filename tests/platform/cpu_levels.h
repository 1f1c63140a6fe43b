// tests/platform/cpu_levels.h
// The processor's features and each narrower level below them, so a test can check
// every path a pixel loop takes on this machine.
#pragma once

#include <vector>

#include "platform/cpu_features.h"

inline std::vector<cCpuFeatures> CpuFeatureLevels() {
    const cCpuFeatures all = DetectCpuFeatures();
    std::vector<cCpuFeatures> levels{all};
    if (all.bAvx512Bw) levels.push_back(cCpuFeatures{all.bAvx2, false, false});
    if (all.bAvx2) levels.push_back(cCpuFeatures{});
    return levels;
}

// Sets the features the loops see for a scope, and puts them back.
class cCpuFeaturesScope {
public:
    explicit cCpuFeaturesScope(const cCpuFeatures& level) : m_Saved(g_CpuFeatures) { g_CpuFeatures = level; }
    ~cCpuFeaturesScope() { g_CpuFeatures = m_Saved; }
    cCpuFeaturesScope(const cCpuFeaturesScope&) = delete;
    cCpuFeaturesScope& operator=(const cCpuFeaturesScope&) = delete;

private:
    cCpuFeatures m_Saved;
};
