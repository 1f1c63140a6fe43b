// play/picture_instance.cpp
#include "play/picture_instance.h"

#include "graphics/blit.h"
#include "objects/play_services.h"
#include "platform/numeric.h"

namespace {

double CameraX() {
    // Without a play scene the camera counts as 0, so a position is used as a screen position.
    return g_lpPlayScene ? g_lpPlayScene->m_ScrollX.m_dPos : 0;
}

double CameraY() {
    return g_lpPlayScene ? g_lpPlayScene->m_ScrollY.m_dPos : 0;
}

}  // namespace

cPictureInstance::cPictureInstance(int32_t n, double x, double y, int32_t nWidth, int32_t nHeight,
                                   int32_t nPercent, int32_t nLayer, int32_t nDurationMode, int32_t nFrames,
                                   int32_t bCountFrozen, int32_t bScreenFixed, int32_t nStored1,
                                   int32_t nStored2)
    : m_nNumber(n),
      m_dX(x),
      m_dY(y),
      m_nWidth(nWidth),
      m_nHeight(nHeight),
      m_bScaled(nPercent != 100),
      m_nLayer(nLayer),
      m_nDurationMode(nDurationMode),
      m_nFramesLeft(nFrames),
      m_bCountFrozen(bCountFrozen),
      m_bScreenFixed(bScreenFixed),
      m_nStored1(nStored1),
      m_nStored2(nStored2) {
    // A fixed picture takes its screen place from the camera once, here; later scrolling does not
    // move it.
    if (m_bScreenFixed) {
        m_nScreenX = DoubleToInt(x - CameraX());
        m_nScreenY = DoubleToInt(y - CameraY());
    }
}

int cPictureInstance::Draw(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSurface, int bFrozen) {
    // The count drops before drawing: from 2, two calls can draw and the third returns 1, drawing
    // nothing. Frozen frames count only with m_bCountFrozen set.
    if (m_nDurationMode == 2 && (m_bCountFrozen || !bFrozen)) {
        if (--m_nFramesLeft < 0) return 1;
    }
    int x = m_nScreenX, y = m_nScreenY;
    if (!m_bScreenFixed) {
        // Position and camera are converted separately, so one camera position shifts all unfixed
        // pictures by the same whole number of pixels.
        x = DoubleToInt(m_dX) - DoubleToInt(CameraX());
        y = DoubleToInt(m_dY) - DoubleToInt(CameraY());
    }
    // A null surface skips the drawing but does not end the picture; its frame is already counted.
    if (!lpSurface) return 0;
    if (m_bScaled) {
        DDBlt(lpDst, x, y, m_nWidth, m_nHeight, lpSurface, 0, 0, lpSurface->nWidth, lpSurface->nHeight, 1);
    } else {
        DDBltFast(lpDst, x, y, m_nWidth, m_nHeight, lpSurface, 0, 0, 1);
    }
    return 0;
}
