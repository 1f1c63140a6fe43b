// graphics/sheet_text.h
// Text drawn from a character sheet of 16 columns of cw x ch cells, one cell per
// byte: the statistics line and other plain ASCII and half-width katakana texts.
// Direct3D draws the whole text as one sprite batch.
#pragma once

#include "graphics/surface.h"

void DDDrawSheetText(DDSURFACEDATA* dst, int x, int y, int cw, int ch, DDSURFACEDATA* sheet,
                     const char* text);
void DDDrawSheetTextF(DDSURFACEDATA* dst, int x, int y, int cw, int ch, DDSURFACEDATA* sheet,
                      const char* format, ...) __attribute__((format(printf, 7, 8)));
