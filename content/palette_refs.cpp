// content/palette_refs.cpp
#include "content/palette_refs.h"

#include "content/record_file.h"

// Reads and writes what follows a definition's record image, and renumbers old shot graphics.
// Column and row are stored in that order as the raw two bytes of each int16.
bool ReadColumnRow(FILE* f, int16_t& nColumn, int16_t& nRow) {
    return RecordReadBytes(f, &nColumn, 2) && RecordReadBytes(f, &nRow, 2);
}

bool WriteColumnRow(FILE* f, int16_t nColumn, int16_t nRow) {
    bool bOk = RecordWriteBytes(f, &nColumn, 2);
    return RecordWriteBytes(f, &nRow, 2) && bOk;
}

bool ReadInheritSwitches(FILE* f, std::vector<uint8_t>& vSwitch) {
    return RecordReadByteVector(f, vSwitch);
}

bool WriteInheritSwitches(FILE* f, const std::vector<uint8_t>& vSwitch) {
    return RecordWriteByteVector(f, vSwitch);
}

void UpgradeShotGraphic(uint8_t byGraphicKind, int16_t& nGraphic) {
    if (byGraphicKind != 3) return;
    // The sum is an int, so even 32767 is cut to 119 before the cast.
    nGraphic = static_cast<int16_t>(std::min(nGraphic + 1, 119));
}
