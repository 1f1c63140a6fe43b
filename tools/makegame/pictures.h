// tools/makegame/pictures.h
// Every bitmap of the bundled game and the 8-bit blend tables.
#pragma once

#include <string>

#include "tools/makegame/canvas.h"

// The world map's size in cells (project.cpp); its picture covers all of it.
constexpr int kWorldMapWidth = 33, kWorldMapHeight = 15;
// The total of the map stages' best scores that opens the castle (project.cpp); the
// map picture says so. Clearing the field and the cave on their plain routes gives
// about 400, everything there about 690.
constexpr int kCastleNeedTotal = 300;

// Writes OUT/bmp/ (the sheets, screens, palette picture, pictures) and
// OUT/bmp/hbt/hbt00.dat .. hbt23.dat. False at the first file that fails.
bool WritePictures(const std::string& outDir);

// The colour table as the colour-table option index (0..23) arranges it.
tColourTable ArrangedColours(int index);
// The 65,536-byte half-mix table of a colour table: entry [d * 256 + s] is the
// nearest colour to the mean of d and s (d 0 gives s, s 0 gives d).
std::vector<uint8_t> BlendTable(const tColourTable& table);
