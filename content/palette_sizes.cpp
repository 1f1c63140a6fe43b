// content/palette_sizes.cpp
#include "content/palette_sizes.h"

cPaletteSizes CommonPaletteSizes() {
    return cPaletteSizes{1, 1, 1};
}

cPaletteSizes StagePaletteSizes() {
    return cPaletteSizes{1, 1, 1};
}
