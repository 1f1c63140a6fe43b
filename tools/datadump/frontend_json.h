// tools/datadump/frontend_json.h
// The project settings ("System.dat"), the world map ("WorldMap.dat") and the progress
// of a story slot or the challenge save, each with the lists stored after its image.
#pragma once

#include <vector>

#include "tools/datadump/record_json.h"

// cSystemData, cWorldMap, cProgressState.
std::vector<cRecordKind> FrontendRecordKinds();
