// play/ranking_drawing.h
// The result panel a stage clear shows (the ranking boards are drawn by the records'
// own tables).
#pragma once

#include <vector>

#include "graphics/surface.h"

// After a clear: the run's value of each genre the stage keeps and the play mode (or
// direct play) records, with a mark per new rank. newRanks holds per genre the rank
// found or -1 (null: no marks).
void DrawResultPanel(DDSURFACEDATA* dst, int x, int y, const std::vector<int>* newRanks);
