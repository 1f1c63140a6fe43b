// frontend/globals.cpp
// Every global object of the program is defined here, in one file, so they are
// constructed in this file's order at start and destroyed in reverse at exit. Each
// is declared by the header of the folder that uses it.
#include "content/database.h"
#include "content/flow_switches.h"
#include "content/palette.h"
#include "content/record_context.h"
#include "content/serial_record.h"
#include "content/stage_data.h"
#include "graphics/batch.h"
#include "graphics/colour_blits.h"
#include "graphics/fade.h"
#include "graphics/font.h"
#include "graphics/library_core.h"
#include "graphics/palette.h"
#include "objects/conditions.h"
#include "objects/database_tables.h"
#include "objects/expression.h"
#include "objects/graphic_ref.h"
#include "objects/param_ranges.h"
#include "objects/play_services.h"
#include "objects/shot.h"
#include "play/block_map.h"
#include "play/menu_cursor.h"
#include "play/play_graphics.h"
#include "play/play_scene.h"
#include "play/surface_table.h"
#include "records/game_fonts.h"
#include "records/progress_state.h"
#include "records/project_context.h"
#include "records/project_paths.h"
#include "records/project_switches.h"
#include "records/ranking.h"
#include "records/replay.h"
#include "records/system_data.h"
#include "records/user_options.h"
#include "records/world_map.h"
#include "shell/colour_animation.h"
#include "shell/dialog.h"
#include "shell/file_dialogs.h"
#include "shell/input_key_config.h"
#include "shell/input_state.h"
#include "shell/main_window.h"
#include "shell/main_window_handle.h"
#include "shell/music.h"
#include "shell/scene_manager.h"
#include "shell/sound.h"
#include "shell/system_ini.h"
#include "shell/thread_object.h"
#include "shell/win_main.h"


// ---- The game's objects, in their fixed order.

// 1, 2: the main window's control list (nothing is added to it; the windows hide or
// disable it while a dialog runs) and the main window.
cControlList g_MainControls;
cMainWindow g_MainWindow;
// 3-6: the program's threads, idle until started; each is ended before the exit.
cThread thGame;
cThread thPause;
cThread thRanking;
cThread thStageLoad;
// 7, 8: the cursor of every menu and player 1's input.
cMenuCursor g_MenuCursor;
std::vector<cInputState> g_InputStates(1);
// 9-20: the play scene's and the front-end scenes' own surfaces with their load
// records, the pictures and the message windows.
std::vector<DDSURFACEDATA> g_CharaExcSurfaces;
std::vector<DDLOADDATA> g_CharaExcLoads;
std::vector<DDSURFACEDATA> g_SwordSurfaces;
std::vector<DDLOADDATA> g_SwordLoads;
std::vector<DDSURFACEDATA> g_EffectSurfaces;
std::vector<DDLOADDATA> g_EffectLoads;
std::vector<DDSURFACEDATA> g_SceneSurfaces;
std::vector<DDLOADDATA> g_SceneLoads;
std::list<DDSURFACEDATA> g_PictureSurfaces;  // g_lPictureSurface elsewhere
std::list<DDLOADDATA> g_PictureLoads;        // g_lPictureLoad elsewhere
std::list<DDSURFACEDATA> Off_Msg;
std::list<DDLOADDATA> Off_MsgLoads;  // g_MsgLoads elsewhere
// 21-26: the surface table, the fonts, the number strips and their tables. The surface
// arrays release nothing at exit (UnInitGame and the library's end did); the fonts are
// released again, harmlessly. The font table is a constant table.
DDSURFACEDATA g_Surface[kSurfaceTableCount]{};
Font g_Font[3];
DDSURFACEDATA g_NumberSheets[3]{};
DDLOADDATA g_BitmapLoad[kSurfaceTableCount]{};
static const bool s_bBitmapLoadFilled = (InitBitmapLoadTable(g_BitmapLoad), true);
// Filled here as a constant table (InitFontTable elsewhere); start-up puts the project's
// face into it and replaces cache mode 2 by the "System.ini" setting.
FONTDATA g_FontTable[3] = {
    // ＭＳ ゴシック
    {"\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", 0, 9, 10, 10, 241, 45, 1, 240, 50, 2},
    {"\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", 0, 16, 16, 16, 241, 45, 1, 240, 50, 2},
    {"\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", 0, 30, 32, 32, 241, 45, 1, 240, 50, 0},
};
DDLOADDATA g_NumberSheetLoads[3]{};
static const bool s_bNumberSheetLoadsFilled = (InitEmptyLoadRecords(g_NumberSheetLoads, 3), true);
// 27-29: the sound-effect table, filled at start-up, and the music, whose track names
// come first; the manager is released by the shut-down before the globals go.
std::vector<SOUNDENTRY> g_Sounds;
std::vector<SOUNDDEF> g_SoundDefs;
cBgmTrackTable BgmTrackTable = {
    {"bgm\\Title.ogg", "bgm\\WorldMap.ogg", "bgm\\Challenge.ogg", "bgm\\Option.ogg", "bgm\\Stage.ogg"},
    {"bgm\\Title.mid", "bgm\\WorldMap.mid", "bgm\\Challenge.mid", "bgm\\Option.mid", "bgm\\Stage.mid"},
};
cMusic g_Music;
// 30: the common palette, filled at start-up after the databases; no play runs yet, so
// no block condition source is installed.
cBlockConditionSource* g_lpBlockConditionSource = nullptr;
cPalette g_CommonPalette;
// 31: the project settings, built with the defaults of a new project.
cSystemData g_SystemData;
// 32-38: the databases, with the paths of their files in the order cDatabase::LoadAll
// reads them, and the tables the start-up derives from them (g_CharaEffectSlots and
// g_CharaEffectSlotsReverse elsewhere are variants 0 and 1, as are g_ScrEffectSlots
// and g_ScrEffectSlotsReverse); their definitions are shared with the fuzz targets.
#include "objects/database_objects.h"
// 39, 40: the attempt being recorded or played back and the one before it, with the
// wait of the replay keys' refusal sound.
int g_nReplayKeyWait = 0;
cReplay g_Replay;
cReplay g_ReplayPrev;
// 41-44: the heroes live in the play scene (its m_vPlayer); the running play scene,
// installed by the scene while a stage is played, the block map, the characters and
// the items of the stage in play, and where the play scene's pause and continue
// windows and ranking board stand (the first two x are centred every frame).
cPlayServices* g_lpPlayScene = nullptr;
int32_t g_nPlayFrameRate = 60;
cPlayWindowPos g_PlayWindowPos[3] = {{320, 272, {}}, {320, 272, {}}, {184, 64, {}}};
std::vector<cBlockCell> g_BlockMap;
cCharaList g_CharaList;
std::list<cItemObject> g_ItemList;
// 45, 46: the stage being played and its start-of-stage copy.
cStageData g_Stage;
cStageData g_StageStart;
// 47: the world map, built as a new project has it.
cWorldMap g_WorldMap;
// 48-50: the running game's progress and the copies kept with the two replays.
cProgressState g_Progress;
cProgressState g_ReplayProgress;
cProgressState g_ReplayProgressPrev;
// 51: the player's own options, with the launcher's choices beside them.
cBootRecord g_BootRecord;
cOptionData g_Option;
// 52, 53: the story slot summaries and the ranking file of the current stage and mode.
std::vector<cSaveSlotInfo> g_SaveSlots(kSaveSlotCount);
cRankingFile g_Ranking;

// ---- What the layers below are handed of these objects as they are built: the
// records the readers check stored indices against and put the progress state right
// against, and the project settings the flow reader and the colour animation follow.
static const bool s_bRecordContextSet =
    (InstallRecordContext({&g_Database, &g_CommonPalette, &g_Stage}), true);
static const bool s_bProjectContextSet = (InstallProjectContext({&g_SystemData, &g_WorldMap}), true);
static const bool s_bSettingsSet =
    (SetKeepDeletedFlowsSource(&g_SystemData.m_bKeepFlaggedFlows),
     SetPaletteSettings(&g_SystemData.m_nPaletteStep, &g_SystemData.m_bPaletteCycle), true);
