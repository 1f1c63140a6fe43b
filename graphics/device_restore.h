// graphics/device_restore.h
// Bringing the library back after the display took its memory: in DirectDraw the lost
// surfaces are restored and the table's bitmaps reloaded; in Direct3D the textures of
// the device's memory are released, the device reset with the parameters it was made
// with and every texture of g_SurfaceList made again. Surfaces the program drew itself
// come back empty with bLost set, so their owners draw them again; the fonts render
// their glyph sheets again.
#pragma once

#include "graphics/surface.h"

class Font;

// DirectDraw, on the game thread inside the frame step: true (in Direct3D mode too,
// where it only writes a trace line).
bool DDRestore();
// DirectDraw: the surface's bitmap copied in again; true at once in Direct3D mode.
bool DDReloadSurface(DDSURFACEDATA* sd, int bpp);
// DirectDraw, for the surfaces the scenes hold beside the table, once DDRestore has
// run: a lost surface is restored; one in video memory gets bLost and its bitmap again.
// A surface without a bitmap only gets bLost (it has no file to reload, and failing
// here would end the game). False when a bitmap could not be reloaded.
bool DDRestoreLostSurface(DDSURFACEDATA* sd);
// DirectDraw: the number strips that were lost, restored and, in video memory, drawn
// again from their fonts (strip i from font i).
void DDRestoreNumberSheets(DDSURFACEDATA* sheets, Font* fonts, int count);

// DirectDraw, the frame step: when the primary surface was lost, the library's surfaces
// and fonts come back (DDRestore), then the surfaces the caller holds beside the table
// (pfnRestoreOwned, when given), then the number strips. 0 when a picture could not be
// reloaded; 1 otherwise, and at once in Direct3D mode or with the primary not lost.
int DDRestoreAfterLoss(bool (*pfnRestoreOwned)(), DDSURFACEDATA* sheets, Font* fonts, int count);

// Direct3D, on the window thread: 1 restored (or nothing was lost), 0 when the device
// cannot be reset yet (the request comes again). 1 in DirectDraw mode.
int DDRestoreSurface();
