// graphics/device_restore.h
// Bringing the library back after the display took its memory: in DirectDraw the lost
// surfaces are restored and the table's bitmaps reloaded; in Direct3D the textures of
// the device's memory are released, the device reset with the parameters it was made
// with and every texture of g_SurfaceList made again. Surfaces the program drew itself
// come back empty with bLost set, so their owners draw them again; the fonts render
// their glyph sheets again.
#pragma once

#include "graphics/surface.h"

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
// DirectDraw: the number strips of g_NumberSheets that were lost, restored and, in
// video memory, drawn again from their fonts.
void DDRestoreNumberSheets();

// Direct3D, on the window thread: 1 restored (or nothing was lost), 0 when the device
// cannot be reset yet (the request comes again). 1 in DirectDraw mode.
int DDRestoreSurface();
