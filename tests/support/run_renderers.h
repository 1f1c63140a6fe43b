// tests/support/run_renderers.h
// The renderers that a test running the player or playstage as a process plays on.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Every renderer asked for in the normal build. Under a sanitizer a run is many times
// slower, and one renderer is played: DirectDraw at 16 bits or Direct3D at 32 by the
// caller's turn, so that a family of runs (the kept plays, one turn each) still covers
// both back ends and both depths between them.
inline std::vector<std::string> RunRenderers(const std::vector<std::string>& all, size_t turn = 0) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    (void)all;
    return {turn % 2 == 0 ? "dd16" : "d3d32"};
#else
    (void)turn;
    return all;
#endif
}
