// fuzz/game_objects.cpp
// The few of the game's objects that the expression and flow targets reach through
// the objects and records libraries, defined empty as a program without the rest of
// the game has them (the player defines them all in frontend/globals.cpp, with the
// play scene, the front end and the window that this program leaves out); the
// databases' objects are the player's own definitions. The records of the content
// layer are handed over as the player hands over its own.
#include <list>
#include <vector>

#include "content/block_def.h"
#include "content/database.h"
#include "content/palette.h"
#include "content/record_context.h"
#include "content/stage_data.h"
#include "graphics/surface.h"
#include "objects/play_services.h"
#include "records/progress_state.h"
#include "records/project_context.h"
#include "records/system_data.h"
#include "records/world_map.h"
#include "shell/input_state.h"

std::vector<cInputState> g_InputStates(1);
std::vector<DDSURFACEDATA> g_CharaExcSurfaces;
std::vector<DDSURFACEDATA> g_SwordSurfaces;
cBlockConditionSource* g_lpBlockConditionSource = nullptr;
cPalette g_CommonPalette;
cSystemData g_SystemData;
#include "objects/database_objects.h"
cPlayServices* g_lpPlayScene = nullptr;
int32_t g_nPlayFrameRate = 60;
cStageData g_Stage;
cWorldMap g_WorldMap;
cProgressState g_Progress;

static const bool s_bRecordContextSet =
    (InstallRecordContext({&g_Database, &g_CommonPalette, &g_Stage}), true);
static const bool s_bProjectContextSet = (InstallProjectContext({&g_SystemData, &g_WorldMap}), true);
