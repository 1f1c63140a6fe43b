// fuzz/fuzz_globals.cpp
// The game's objects the readers consult, defined for the fuzz targets alone: a target
// links the readers and the layers below them, without the front end whose globals
// file defines these for the player. Names, types and starting values are those of the
// player.
#include "content/database.h"
#include "content/palette.h"
#include "content/stage_data.h"
#include "platform/message_box_dialog.h"
#include "records/system_data.h"
#include "records/world_map.h"

cDatabase g_Database;
cPalette g_CommonPalette;
cStageData g_Stage;
static int32_t s_nPlayMode = 0;
int32_t& CurrentPlayMode() {
    return s_nPlayMode;
}
cSystemData g_SystemData;
cWorldMap g_WorldMap;

// The fuzz targets have no game window to draw a box in: a box prints its text and
// takes its default answer, as a box does when no dialog can run.
int RunMessageBoxDialog(const char*, const char*, UINT) {
    return 0;
}
