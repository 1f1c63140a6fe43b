// graphics/palette.h
// The project's 256-entry palette and the palette in use on the screen (a copy that
// the fades and the colour effect mix). Entries hold 0..255 channel values, except in
// 16-bit DirectDraw mode, where they hold the surface format's channel values.
#pragma once

#include "platform/win_graphics_types.h"

extern PALETTEENTRY g_Palette[256];
extern PALETTEENTRY g_ScreenPalette[256];
