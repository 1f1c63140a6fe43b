// shell/colour_animation.h
// The colours that pulse under Direct3D (by colour number: 0 none, 1 white, 2 black,
// 3 red, 4 green, 5 blue, 6 yellow, 7 red-purple, 8 blue-purple, 9 four colours), and
// the 8-bit palette cycling of DirectDraw. Every scene's drawing steps it once a frame.
#pragma once

#include <cstdint>

struct ANIMCOLOUR {
    uint32_t dwColour;   // ARGB
    uint32_t dwColorOp;  // the Direct3D texture colour operation (7 add, 10 subtract)
};
extern ANIMCOLOUR g_AnimColours[10];

// One step of the colour animation (the back end decides which kind).
void AnimatePalette();
// Steps a value between min and max, turning at either end; 1 when it turned at min.
int PingPongStep(int* value, int* down, int step, int min, int max);

// The project settings' pulse step and 8-bit cycling switch. The folder that holds the
// project settings installs its two fields (null: the animation's own words again,
// which start at step 16 and no cycling, as a new project has them).
void SetPaletteSettings(int32_t* lpStep, int32_t* lpCycle);
int32_t& PaletteStepSetting();
int32_t& PaletteCycleSetting();

// Back to the start: values 0 and rising, phase 0, cycle counter 0 (tests).
void ResetColourAnimation();
