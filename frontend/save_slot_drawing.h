// frontend/save_slot_drawing.h
// The slot list of the continue and save menus as drawn (the slots themselves, and
// the reading of their files, are the records').
#pragma once

#include <vector>

#include "graphics/surface.h"
#include "records/progress_state.h"

// rows lines of slots from first on in a 320-dot box of the second game font.
void DrawSaveSlots(DDSURFACEDATA* dst, int x, int y, const std::vector<cSaveSlotInfo>& slots, int first,
                   int rows);
