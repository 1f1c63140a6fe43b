// platform/frame_rows.h
// A picture's rows as 0x00RRGGBB, the form the window thread shows: the layouts the
// devices use are converted a row at a time, the others pixel by pixel; every value
// is the one LayoutToArgb (or the palette, for indexed pictures) gives.
#pragma once

#include <cstdint>

#include "platform/pixel_layout.h"
#include "platform/win_graphics_types.h"

// Converts w x h pixels of picture into out (w pixels a row, no gaps). Indexed
// pictures use palette (black without one).
void ConvertFrameRows(const cPixelBuffer& picture, const PALETTEENTRY* palette, uint32_t* out);
