// shell/colour_animation.cpp
#include "shell/colour_animation.h"

#include "shell/scene_manager.h"

// Indexed by colour number. Entry 0 stays zero, and entries 1 to 9 are rewritten at each Direct3D
// step.
ANIMCOLOUR g_AnimColours[10] = {};

namespace {

// Values 0 to 7 drive colours 1 to 8, and value 8 drives colour 9, whose channels nPhase picks.
// nCycleCalls serves only the 8-bit palette cycling.
struct cColourAnimation {
    int nValue[9] = {};
    int bDown[9] = {};
    int nPhase = 0;
    int nCycleCalls = 0;
};
cColourAnimation s_Anim;

// The settings' own words until the folder holding the project settings installs its
// fields: the pulse step and the cycling switch of a new project.
int32_t s_nStepWord = 16;
int32_t s_bCycleWord = 0;
// These two are never null, so the accessors read through them without a test.
int32_t* s_lpStep = &s_nStepWord;
int32_t* s_lpCycle = &s_bCycleWord;

constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

constexpr uint32_t kOpAdd = 7;
constexpr uint32_t kOpSubtract = 10;

// The colours are set from the current values before those are stepped, so the first call after a
// reset shows 0.
void AnimateDirect3D() {
    const int step = PaletteStepSetting();
    const int* p = s_Anim.nValue;
    g_AnimColours[1] = {Argb(255, p[0], p[0], p[0]), kOpAdd};
    g_AnimColours[2] = {Argb(255, p[1], p[1], p[1]), kOpSubtract};
    g_AnimColours[3] = {Argb(255, p[2], 0, 0), kOpAdd};
    g_AnimColours[4] = {Argb(255, 0, p[3], 0), kOpAdd};
    g_AnimColours[5] = {Argb(255, 0, 0, p[4]), kOpAdd};
    g_AnimColours[6] = {Argb(255, p[5], p[5], 0), kOpAdd};
    g_AnimColours[7] = {Argb(255, p[6], 0, p[6] >> 2), kOpAdd};
    g_AnimColours[8] = {Argb(255, p[7] >> 2, 0, p[7]), kOpAdd};
    static constexpr uint32_t kPhaseMask[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
    const uint32_t v = static_cast<uint32_t>(p[8]);
    const uint32_t* m = kPhaseMask[s_Anim.nPhase];
    g_AnimColours[9] = {Argb(255, m[0] * v, m[1] * v, m[2] * v), kOpAdd};
    for (int i = 0; i < 8; ++i) PingPongStep(&s_Anim.nValue[i], &s_Anim.bDown[i], step, 0, 255);
    // The phase moves on only when the value turns at the bottom, so the hue changes where it is
    // darkest: red, green, blue, yellow, then red again.
    if (PingPongStep(&s_Anim.nValue[8], &s_Anim.bDown[8], step, 0, 255))
        s_Anim.nPhase = (s_Anim.nPhase + 1) & 3;
}

}  // namespace

// A step that reaches a limit is taken back. With step 16 between 0 and 255, the value climbs to
// 240, holds for one call, falls to 16, holds for one call and climbs again.
int PingPongStep(int* value, int* down, int step, int min, int max) {
    if (*down) {
        *value -= step;
        if (*value <= min) {
            *value += step;
            *down = 0;
            return 1;
        }
        return 0;
    }
    *value += step;
    if (*value >= max) {
        *value -= step;
        *down = 1;
    }
    return 0;
}

void AnimatePalette() {
    const int backEnd = FrameBackEnd();
    if (backEnd == 2) {
        AnimateDirect3D();
        return;
    }
    if (backEnd != 1 || !PaletteCycleSetting()) return;
    const cFrameGraphics& g = FrameGraphics();
    if (!g.pfnBpp || g.pfnBpp() != 8) return;
    // Only calls that get this far are counted, and the palette moves on every sixth.
    if (++s_Anim.nCycleCalls < 6) return;
    s_Anim.nCycleCalls = 0;
    if (g.pfnCyclePalette) g.pfnCyclePalette();
}

// The pointers are kept, so the installed fields must outlive their use here.
void SetPaletteSettings(int32_t* lpStep, int32_t* lpCycle) {
    s_lpStep = lpStep ? lpStep : &s_nStepWord;
    s_lpCycle = lpCycle ? lpCycle : &s_bCycleWord;
}

int32_t& PaletteStepSetting() {
    return *s_lpStep;
}

int32_t& PaletteCycleSetting() {
    return *s_lpCycle;
}

// The installed settings stay as they are.
void ResetColourAnimation() {
    s_Anim = cColourAnimation{};
    for (ANIMCOLOUR& c : g_AnimColours) c = ANIMCOLOUR{};
}
