// play/ranking_drawing.h
// The ranking boards of the records' tables and the result panel a stage clear shows,
// in the second game font.
#pragma once

#include <vector>

#include "graphics/surface.h"
#include "records/ranking.h"

// The board of the table (genre labels its title and value column); highlight is the
// row of a new entry or -1.
void DrawRankingBoard(const cRankingTable& table, DDSURFACEDATA* dst, int x, int y, int genre, int highlight);
// The board of the file's table `genre`; nothing for a genre without a table.
void DrawRankingBoard(const cRankingFile& file, DDSURFACEDATA* dst, int x, int y, int genre, int highlight);

// After a clear: the run's value of each genre the stage keeps and the play mode (or
// direct play) records, with a mark per new rank. newRanks holds per genre the rank
// found or -1 (null: no marks).
void DrawResultPanel(DDSURFACEDATA* dst, int x, int y, const std::vector<int>* newRanks);
