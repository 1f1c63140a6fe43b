// play/screen_effects.h
// The screen effects over the composed play picture: one handler per kind of the
// ScrEffect database (move, shake, split, wave, blink, rotate, circle, zoom, lens,
// mosaic). Each copies the picture into a work surface, draws it back transformed and,
// unless the frame is frozen, advances the running effect. Display state only.
#pragma once

#include <functional>

#include "graphics/surface.h"
#include "play/screen_effect_instance.h"

// What a handler needs of the play scene.
struct cScreenEffectContext {
    cScreenEffectInstance* lpEffect = nullptr;
    DDSURFACEDATA* lpWork = nullptr;      // surface 67: move, shake, split, wave, circle
    DDSURFACEDATA* lpWorkTurn = nullptr;  // surface 68: rotate, lens, mosaic
    DDSURFACEDATA* lpZoom = nullptr;      // the sprite work surface the zoom draws through
    int nCentreX = 320;                   // the hero's centre on the screen
    int nCentreY = 240;
    std::function<void()> redrawBackgrounds;  // the back and front background layers
};

// Handlers take the context and the frozen flag; 1 when the effect has finished.
using ScreenEffectHandler = int (*)(cScreenEffectContext& ctx, int bFrozen);
constexpr int kScreenEffectKinds = 14;
extern const ScreenEffectHandler ScreenEffectTable[kScreenEffectKinds];

extern const double SQRT2;

// One frame of the running screen effect, if any: its kind's handler; an ended effect
// (or one of an unknown kind or without a duration) stops and the virtual back buffer
// ends.
void RunScreenEffect(cScreenEffectContext& ctx, int bFrozen);

// The handlers, by kind 0..13.
int ScrEffectStop(cScreenEffectContext& ctx, int bFrozen);
int ScrEffectMove(cScreenEffectContext& ctx, int bFrozen);
int ScrEffectShakeX(cScreenEffectContext& ctx, int bFrozen);
int ScrEffectShakeY(cScreenEffectContext& ctx, int bFrozen);
int ScrEffectSplitX(cScreenEffectContext& ctx, int bFrozen);
int ScrEffectSplitY(cScreenEffectContext& ctx, int bFrozen);
int ScrEffectWaveX(cScreenEffectContext& ctx, int bFrozen);
int ScrEffectWaveY(cScreenEffectContext& ctx, int bFrozen);
int ScrEffectBlink(cScreenEffectContext& ctx, int bFrozen);
int ScrEffectRotate(cScreenEffectContext& ctx, int bFrozen);
int ScrEffectCircle(cScreenEffectContext& ctx, int bFrozen);
int ScrEffectZoom(cScreenEffectContext& ctx, int bFrozen);
int ScrEffectLens(cScreenEffectContext& ctx, int bFrozen);
int ScrEffectMosaic(cScreenEffectContext& ctx, int bFrozen);
