// fuzz/fuzz_globals.cpp
// The objects the readers use, defined for the fuzz targets alone: a target links the
// readers and the layers below them, without the front end whose globals file defines
// these for the player. Names, types and starting values are those of the player.
#include "content/block_def.h"
#include "content/database.h"
#include "content/flow_switches.h"
#include "content/palette.h"
#include "content/serial_record.h"
#include "content/stage_data.h"
#include "platform/message_box_dialog.h"
#include "records/system_data.h"
#include "records/world_map.h"
#include "shell/main_window_handle.h"
#include "shell/thread_object.h"

HWND g_hWnd = nullptr;
int32_t g_bFromEditor = 0;
static int32_t s_bKeepDeletedFlows = 0;
int32_t& KeepDeletedFlowsSwitch() {
    return s_bKeepDeletedFlows;
}
int32_t g_nDataVersion = DATA_VERSION;
thread_local int32_t g_nFileVersion = DATA_VERSION;
int32_t g_bStripCR = 0;
int32_t g_nRetiredField = 0;
// The targets read no database by its path.
const char* const g_DatabaseFilePaths[kDatabaseFileCount] = {};
cDatabase g_Database;
cPalette g_CommonPalette;
cBlockConditionSource* g_lpBlockConditionSource = nullptr;
cStageData g_Stage;
cStageData g_StageStart;
cThread thStageLoad;
int32_t g_bDirectPlay = 0;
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
