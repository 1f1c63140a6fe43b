// frontend/hbt_palette.h
// The 8-bit DirectDraw look chosen in the options: a blend table and the system
// palette with its colour groups turned or repeated.
#pragma once

// Index 0..23 of the option; 1 and nothing done outside 8-bit DirectDraw. 0 when the
// blend table or the palette could not be read (the table's failure shows a box).
int LoadHbtPalette(int index);
