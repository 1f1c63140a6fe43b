// content/palette_sizes.cpp
#include "content/palette_sizes.h"

#include "content/palette.h"
#include "content/record_context.h"

namespace {

// The lengths are copied into a struct returned by value, narrowed to int32_t, so a result kept
// while the palette grows or shrinks goes stale; call again.
cPaletteSizes SizesOf(const cPalette& palette) {
    return cPaletteSizes{static_cast<int32_t>(palette.m_vBlock.size()),
                         static_cast<int32_t>(palette.m_vChara.size()),
                         static_cast<int32_t>(palette.m_vItem.size())};
}

}  // namespace

cPaletteSizes CommonPaletteSizes() {
    return SizesOf(RecordCommonPalette());
}

cPaletteSizes StagePaletteSizes() {
    return SizesOf(StagePalette());
}
