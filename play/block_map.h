// play/block_map.h
// The block map of the running stage: one cell per 32x32-dot map cell, each a full
// copy of the block placed there and the cell's condition latch. The map extends the
// stage by 10 cells on every side; a cell's index is (row << the x axis's shift) +
// column, so rows have a power-of-two pitch.
#pragma once

#include <cstdint>
#include <vector>

#include "content/block_def.h"

struct cBlockCell {
    cBlockDef m_Block;
    uint8_t m_byLatch = 0;  // 1 once the block's conditions have held
};

extern std::vector<cBlockCell> g_BlockMap;

// The index of the cell holding map point (x, y) in dots, the coordinates truncated
// first.
int32_t CellIndexAt(double x, double y, int32_t nShift);
// The collision value of map cell n for an object of that hit group (0 free, 1 solid,
// 2 deadly), read through the bounds-tested access.
int CellAttribute(int32_t nCell, int nGroup);
