// play/block_map.cpp
// Cell lookups of the block map.
#include "play/block_map.h"

#include "platform/numeric.h"
#include "shell/checked_access.h"

// Example with shift 6: point (100, 70) lies in row 2, column 3, so the index is (2 << 6) + 3 =
// 131.
int32_t CellIndexAt(double x, double y, int32_t nShift) {
    return ((DoubleToInt(y) >> 5) << nShift) + (DoubleToInt(x) >> 5);
}

int CellAttribute(int32_t nCell, int nGroup) {
    cBlockCell& cell = CheckedAt(g_BlockMap, nCell);
    return cell.m_Block.ConditionsHold(nGroup, cell.m_byLatch, g_lpBlockConditionSource);
}
