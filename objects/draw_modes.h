// objects/draw_modes.h
// The seventeen ways a character's cell is drawn while a character effect runs, one
// per effect kind: each draws (when bDraw is set), advances the effect (unless
// bNoAdvance is set) and gives 1 when the effect has ended. Called with bDraw 0 they
// touch neither the surface nor the params.
#pragma once

#include "graphics/surface.h"

class cChara;
struct cDrawParams;

constexpr int kDrawModes = 17;

using DrawModeRoutine = int (*)(cChara* lpChara, DDSURFACEDATA* lpDst, const cDrawParams* lpParams,
                                int bNoAdvance, int bDraw);
extern const DrawModeRoutine DrawModeTable[kDrawModes];

// The draw mode of the character's running effect: its record's kind, 0 (plain) for
// no effect and for a kind outside the table.
int DrawModeOf(const cChara& chara);
