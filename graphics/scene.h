// graphics/scene.h
// The device scene and the render target of the Direct3D back end: the first draw of
// a frame opens the scene, DDPresent closes it, and every draw makes its destination
// the render target and lpTargetSD the render target again afterwards.
#pragma once

#include "graphics/surface.h"

bool DDBeginScene();
void DDEndScene();
// The first argument is not read. False when sd is not a render target.
bool DDSetRenderTarget(int nSpare, DDSURFACEDATA* sd);
