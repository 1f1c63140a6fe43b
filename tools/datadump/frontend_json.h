// tools/datadump/frontend_json.h
// The project settings ("System.dat"), the world map ("WorldMap.dat"), the progress
// of a story slot or the challenge save and a stage's ranking file, each with the
// lists stored after its image, and the input streams of a replay.
#pragma once

#include <vector>

#include "tools/datadump/record_json.h"

// cSystemData, cWorldMap, cProgressState, cRankingFile, cReplay.
std::vector<cRecordKind> FrontendRecordKinds();
