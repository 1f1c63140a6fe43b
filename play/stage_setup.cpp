// play/stage_setup.cpp
// The parts of the stage set-up that need nothing but the stage data: the camera
// axes, the block map filled from the block placements, the logic steps in which
// shots are tested against characters, and the fresh counters of a run.
#include <climits>
#include <cstdint>
#include <new>

#include "content/stage_data.h"
#include "play/block_map.h"
#include "play/play_scene.h"
#include "shell/checked_access.h"
#include "shell/main_window_handle.h"
#include "shell/message_boxes.h"

namespace {

// "メモリ不足により、ステージの初期設定に失敗しました！"
constexpr const char* kSetUpFailed =
    "\x83\x81\x83\x82\x83\x8A\x95\x73\x91\xAB\x82\xC9\x82\xE6\x82\xE8\x81\x41\x83\x58\x83\x65\x81\x5B\x83\x57"
    "\x82"
    "\xCC\x8F\x89\x8A\xFA\x90\xDD\x92\xE8\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x49";

constexpr int32_t kMargin = 10;  // map cells around the stage on every side

int32_t BitLength(int32_t n) {
    int32_t nBits = 0;
    for (uint32_t u = static_cast<uint32_t>(n); u != 0; u >>= 1) ++nBits;
    return nBits;
}

void SetUpAxis(cScrollAxis& a, int32_t nAxis, int32_t nSize, int32_t nExtent) {
    a.m_nAxis = nAxis;
    a.m_nView = nAxis == 0 ? 640 : 480;
    a.m_nOrigin = kMargin;
    a.m_nCells = nSize + 2 * kMargin;
    a.m_nStageSize = nExtent + 640;
    a.m_nRangeStart = kMargin * 32;
    const int32_t nEnd = (nSize + kMargin) * 32;
    a.m_nRangeEnd = nEnd < 0 ? 0 : nEnd;
}

}  // namespace

bool StageMapFits(int32_t nWidth, int32_t nHeight) {
    if (nWidth < 1 || nHeight < 1) return false;
    const int64_t nCols = int64_t{nWidth} + 2 * kMargin, nRows = int64_t{nHeight} + 2 * kMargin;
    if (nCols * 32 > INT32_MAX || nRows * 32 > INT32_MAX) return false;
    const int32_t nShift = BitLength(static_cast<int32_t>(nCols - 1));
    return (nRows << nShift) <= INT32_MAX;
}

void cPlayScene::SetUpScrollAxes() {
    SetUpAxis(m_ScrollX, 0, g_Stage.m_nWidth, g_Stage.m_nExtentX);
    m_ScrollX.m_nShift = BitLength(g_Stage.m_nWidth + 2 * kMargin - 1);
    m_ScrollX.m_nPitch = 1 << m_ScrollX.m_nShift;
    m_ScrollX.SetAutoScroll(g_Stage.m_bAutoScrollX, g_Stage.m_nAutoScrollSpeedX);
    m_ScrollX.SetLimits(g_Stage.m_nLimitLeft, g_Stage.m_nLimitRight, g_Stage.m_bLimitLeft,
                        g_Stage.m_bLimitRight);
    SetUpAxis(m_ScrollY, 1, g_Stage.m_nHeight, g_Stage.m_nExtentY);
    m_ScrollY.m_nShift = 0;
    m_ScrollY.m_nPitch = m_ScrollY.m_nCells;
    m_ScrollY.SetAutoScroll(g_Stage.m_bAutoScrollY, g_Stage.m_nAutoScrollSpeedY);
    m_ScrollY.SetLimits(g_Stage.m_nLimitTop, g_Stage.m_nLimitBottom, g_Stage.m_bLimitTop,
                        g_Stage.m_bLimitBottom);
}

void cPlayScene::BuildBlockMap() {
    g_BlockMap.clear();
    cBlockCell free;
    free.m_Block.m_nGraphic = 0;
    free.m_Block.m_byCollision = 0;
    free.m_Block.m_bNoReplace = 0;
    g_BlockMap.resize(static_cast<size_t>(m_ScrollX.m_nPitch) * static_cast<size_t>(m_ScrollY.m_nCells),
                      free);
    for (const cBlockDef& b : g_Stage.m_vPlacedBlock) {
        const int32_t nCell = ((b.m_nRow + kMargin) << m_ScrollX.m_nShift) + b.m_nColumn + kMargin;
        CheckedAt(g_BlockMap, nCell).m_Block = b;
    }
}

void cPlayScene::BuildHitSteps() {
    const int32_t n = g_Stage.m_nStepsPerFrame;
    int32_t m = g_Stage.m_nHitLevel;
    if (m < 0) m = 0;
    if (m > n) m = n;
    if (m == 0) {
        m_vHitSteps.assign(n, 1);
        return;
    }
    m_vHitSteps.assign(n, 0);
    const double dStep = static_cast<double>(n) / m;
    double dPos = 0.0;
    int32_t nCount = 0;
    do {
        m_vHitSteps[static_cast<int32_t>(dPos)] = 1;
        dPos += dStep;
        ++nCount;
    } while (static_cast<int32_t>(dPos) < n);
    if (nCount < m) m_vHitSteps[n - 1] = 1;
}

bool cPlayScene::PrepareStageMap() {
    if (!StageMapFits(g_Stage.m_nWidth, g_Stage.m_nHeight)) {
        ErrorBoxF("%s", kSetUpFailed);
        PostCloseToMainWindow();
        return false;
    }
    try {
        SetUpScrollAxes();
        BuildBlockMap();
    } catch (const std::bad_alloc&) {
        g_BlockMap.clear();
        ErrorBoxF("%s", kSetUpFailed);
        PostCloseToMainWindow();
        return false;
    }
    return true;
}
