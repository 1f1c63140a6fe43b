// play/picture_instance.h
// A picture of the Picture database shown by the picture command, fixed on the screen
// or on the map, for a time or until removed. Its surface is the play scene's, at the
// same place in the scene's picture surfaces as the instance in its picture list.
#pragma once

#include <cstdint>

#include "graphics/surface.h"

class cPictureInstance {
public:
    // nPercent other than 100 draws the picture stretched to w x h. A screen-fixed
    // picture keeps the screen position its map position has under the camera now.
    cPictureInstance(int32_t n, double x, double y, int32_t nWidth, int32_t nHeight, int32_t nPercent,
                     int32_t nLayer, int32_t nDurationMode, int32_t nFrames, int32_t bCountFrozen,
                     int32_t bScreenFixed, int32_t nStored1, int32_t nStored2);

    // One frame: the life (duration mode 2; frozen frames count only with
    // m_bCountFrozen), then the surface drawn with the colour key. 1 when it has ended.
    int Draw(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSurface, int bFrozen);

    int32_t m_nNumber = 0;
    double m_dX = 0;  // map position
    double m_dY = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_bScaled = 0;
    int32_t m_nLayer = 0;  // 0 behind the blocks, 1 in front
    int32_t m_nDurationMode = 0;
    int32_t m_nFramesLeft = 0;
    int32_t m_bCountFrozen = 0;
    int32_t m_bScreenFixed = 0;
    int32_t m_nScreenX = 0;
    int32_t m_nScreenY = 0;
    int32_t m_nStored1 = 0;  // kept for the caller
    int32_t m_nStored2 = 0;
};
