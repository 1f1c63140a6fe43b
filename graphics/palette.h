// graphics/palette.h
// The project's 256-entry palette and the palette in use on the screen (a copy that
// the fades and the colour effect mix), and the palette read from a bitmap file.
// Entries hold 0..255 channel values, except in 16-bit DirectDraw mode, where they
// hold the surface format's channel values.
#pragma once

#include "platform/win_graphics_types.h"

extern PALETTEENTRY g_Palette[256];
extern PALETTEENTRY g_ScreenPalette[256];

// The palette of a bitmap: its colour table (8-bit bitmaps) and, wherever the screen
// has no hardware palette, the 16 x 16 block of colours read back from its picture.
// The third argument is not read. False when the file cannot be loaded.
bool DDLoadPaletteFromFile(PALETTEENTRY* palette, const char* file, int nSpare);
