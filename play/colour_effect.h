// play/colour_effect.h
// The colour effect of the play scene: the whole screen tinted towards a colour over a
// time, flashed a number of times, or faded back from the last tint. In 8-bit colour it
// mixes the screen palette; under Direct3D it draws a tint over the picture each frame;
// other DirectDraw modes show nothing. Display state only: no play logic reads it.
#pragma once

#include <cstdint>

class cColorEffect {
public:
    // The screen-colour command's eight parameters: red, green, blue, strength (per
    // cent), mode (0 towards the colour, else back from the last tint), duration in
    // 1/10 s, repeat switch, repeat count. A fade back is refused under Direct3D while
    // nothing runs, and in 8-bit colour while no tint was ever started.
    void Start(const int32_t* lpParams);
    // Zeroed with the previous level at 255 (no tint).
    void Clear();
    // The blend level of the current frame, 255 no tint to 0 the full colour.
    int Level() const;

    int32_t m_bApplied = 0;
    uint8_t m_byRed = 0, m_byGreen = 0, m_byBlue = 0;
    int32_t m_nStrength = 0;
    int32_t m_nMode = 0;
    int32_t m_nDuration = 0;  // frames
    int32_t m_bRepeat = 0;
    int32_t m_nRepeatCount = 0;
    int32_t m_bRunning = 0;
    int32_t m_nFrame = 0;
    int32_t m_nRepeat = 0;
    int32_t m_nLevel = 0;
    uint8_t m_byPrevRed = 0, m_byPrevGreen = 0, m_byPrevBlue = 0;
    int32_t m_nPrevStrength = 0;
    int32_t m_nPrevLevel = 255;
};

// Draws one frame of the running colour effect over the back buffer (or into the
// screen palette) and advances it; frozen frames hold it.
void DrawColorEffect(cColorEffect& effect, int bFrozen);
