// graphics/circle.cpp
#include "graphics/circle.h"

#include "graphics/fill.h"

// Plots single pixels as clipped 1 x 1 fills, and builds circles from them by walking one octant
// and mirroring each of its points eight ways.
void DDPutPixel(DDSURFACEDATA* sd, int x, int y, DWORD palNum) {
    if (!sd || x < 0 || y < 0 || x >= sd->nWidth || y >= sd->nHeight) return;
    DDFillRect(sd, x, y, 1, 1, palNum);
}

void DDCircle(DDSURFACEDATA* sd, int cx, int cy, int r, DWORD palNum) {
    if (!sd || r < 1) return;
    int x = 0, y = r, d = 3 - 2 * r;
    while (x <= y) {
        const int px[8] = {cx + x, cx - x, cx + x, cx - x, cx + y, cx - y, cx + y, cx - y};
        const int py[8] = {cy + y, cy + y, cy - y, cy - y, cy + x, cy + x, cy - x, cy - x};
        for (int i = 0; i < 8; ++i) DDPutPixel(sd, px[i], py[i], palNum);
        // For r = 3, d runs through -3, 3, 5 while the octant visits (0,3), (1,3), (2,2).
        if (d < 0) {
            d += 4 * x + 6;
        } else {
            d += 4 * (x - y) + 10;
            y -= 1;
        }
        x += 1;
    }
}
