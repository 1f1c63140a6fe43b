// graphics/frame_present.h
// The end of a frame on either back end: the back buffer shown on the screen, cleared
// for the next frame, and the 8-bit palette's cycling guides and realisation.
#pragma once

// Direct3D presents (0 when a windowed present failed); DirectDraw in a window waits
// for the vertical blank unless told not to and paints the client rectangle, in full
// screen it flips, or copies when the flip is replaced by a copy or the wait is off.
// 1 otherwise, and at once without a back end.
int DDPresentFrame(int nFps, int bNoVBlankWait);
// DirectDraw in a window: the back buffer onto the window's client rectangle.
void DDPaintBackBuffer();
// The back buffer cleared: opaque black in Direct3D, palette entry 0 in DirectDraw.
void DDClearBackBuffer();
// Eight groups of four screen palette entries, 208..239, each turned by one place and
// sent to the hardware palette.
void DDCyclePalette();
// The hardware palette set on the primary surface again.
void DDRealizePalette();
