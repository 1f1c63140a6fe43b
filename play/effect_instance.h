// play/effect_instance.h
// An animation of the Effect database shown at a stage position: hit sparks and the
// effect command's animations. The play scene keeps them by value in its effect list
// and drops each once Draw reports its end.
#pragma once

#include <cstdint>

#include "graphics/surface.h"
#include "objects/anim_sequencer.h"

class cHitRect;

class cEffectInstance {
public:
    cEffectInstance() = default;
    // The effect command's animation: record n with its frame top left at (x, y), drawn
    // w x h dots (scaled when w differs from the record's cell width).
    cEffectInstance(int16_t n, double x, double y, int32_t nWidth, int32_t nHeight, int32_t bAnimateFrozen);

    // A hit effect of record n centred on the overlap of the two rectangles, enlarged
    // nScale times when the record allows it, then jittered by up to 4 x the scale in x,
    // then in y (two random draws).
    void Set(int n, const cHitRect* lpHit, const cHitRect* lpOther, int nScale);
    // Restarts the animation on the frame table of record n.
    void SetFrames(int n);
    // Advances the animation (in a frozen frame only when m_bAnimateFrozen) and draws
    // the current frame relative to the play scene's camera from g_EffectSurfaces
    // (record n: 2n - 2 when DirectDraw draws from stretched video copies, else
    // 2n - 1); 1 when the effect ended.
    int Draw(DDSURFACEDATA* lpDst, int bFrozen);

    int16_t m_nNumber = 0;
    double m_dX = 0;  // stage position of the frame's top left
    double m_dY = 0;
    int32_t m_nWidth = 0;  // drawn size
    int32_t m_nHeight = 0;
    int32_t m_bScaled = 0;
    cAnimSequencer m_Seq;
    int32_t m_bAnimateFrozen = 0;
};
