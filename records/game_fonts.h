// records/game_fonts.h
// The game's three fonts, their table, and the number strips drawn from them: game
// objects defined with the others in frontend/globals.cpp, declared here beside their
// lowest user, the boxes of system texts.
#pragma once

#include "graphics/font.h"
#include "graphics/surface.h"

extern Font g_Font[3];
extern FONTDATA g_FontTable[3];
extern DDSURFACEDATA g_NumberSheets[3];
