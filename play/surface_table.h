// play/surface_table.h
// The game's fixed surface table: 71 surfaces loaded by index from their load records
// (system bitmaps, character, shot and item sheets with their mirrored variants, the
// backgrounds, and empty work surfaces).
#pragma once

#include <vector>

#include "graphics/surface.h"

constexpr int kSurfaceTableCount = 71;

extern DDSURFACEDATA g_Surface[kSurfaceTableCount];
extern DDLOADDATA g_BitmapLoad[kSurfaceTableCount];
// The surfaces a front-end scene makes for itself, with their load records.
extern std::vector<DDSURFACEDATA> g_SceneSurfaces;
extern std::vector<DDLOADDATA> g_SceneLoads;

// Fills the load records (the globals' start-up does this once).
void InitBitmapLoadTable(DDLOADDATA* table);
// The load records of the number-font strips: no file, colour key on, all else 0.
extern DDLOADDATA g_NumberSheetLoads[3];
void InitEmptyLoadRecords(DDLOADDATA* records, int count);
// Direct3D: the variants draw through the texture of their base entry.
void LinkSurfaceVariants();
