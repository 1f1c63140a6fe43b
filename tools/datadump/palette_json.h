// tools/datadump/palette_json.h
// Block, character and item definitions and palette files. A palette is read as the
// player reads its common palette at start: the project's databases first, then the
// file into g_CommonPalette itself, so inheritance and references resolve as in play.
#pragma once

#include <vector>

#include "tools/datadump/record_json.h"

// cBlockDef, cCharaDef, cItemDef, each with its switches, conditions and flows or
// commands (and the column, row and carried item stored after the image).
std::vector<cRecordKind> PaletteRecordKinds();

// Prints the palette file at path (a native or program path) as JSON on standard
// output: exit status 0, or 1 with the reason on standard error.
int DumpCommonPalette(const char* path);
