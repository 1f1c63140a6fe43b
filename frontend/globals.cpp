// frontend/globals.cpp
// Every global object of the program is defined here, in one file, so they are
// constructed in this file's order at start and destroyed in reverse at exit. Each
// is declared by the header of the folder that uses it.
#include "content/database.h"
#include "content/flow_switches.h"
#include "content/palette.h"
#include "content/serial_record.h"
#include "content/stage_data.h"
#include "frontend/front_scene.h"
#include "frontend/launcher_dialogs.h"
#include "frontend/menu_cursor.h"
#include "frontend/progress_state.h"
#include "frontend/project_paths.h"
#include "frontend/ranking.h"
#include "frontend/replay.h"
#include "frontend/surface_table.h"
#include "frontend/system_data.h"
#include "frontend/user_options.h"
#include "frontend/window_pos.h"
#include "frontend/world_map.h"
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
#include "objects/project_switches.h"
#include "objects/shot.h"
#include "play/block_map.h"
#include "play/play_graphics.h"
#include "play/play_scene.h"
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

// The scene manager's play mode.
int32_t& CurrentPlayMode() {
    return g_SceneManager.m_nPlayMode;
}

// The project settings that change how game objects behave (named there by the
// version that brought them).
int32_t& HeroScrollSyncSwitch() {
    return g_SystemData.m_bCompat214;
}
int32_t& ScaleByHitBoxSwitch() {
    return g_SystemData.m_bCompat261;
}
int32_t& OfferEveryStepSwitch() {
    return g_SystemData.m_bCompat525;
}
int32_t& KeyStepOverlapSwitch() {
    return g_SystemData.m_bCompat669;
}
int32_t& AllowNegativeTimeSwitch() {
    return g_SystemData.m_bCompat695;
}
int32_t& SpanInsetAlwaysSwitch() {
    return g_SystemData.m_bCompat733;
}
int32_t& OfferOnceEarlySwitch() {
    return g_SystemData.m_bCompat744;
}
int32_t& WarpDiagonalByFloatSwitch() {
    return g_SystemData.m_bCompat721;
}
int32_t& ThunderNoSpacingSwitch() {
    return g_SystemData.m_bCompat555;
}
// The "System.ini" setting itself.
int32_t& VideoStretchSetting() {
    return g_SystemIni.nDD_VideoStretch;
}
// The project settings' charge-angle, jump-repeat and invincible-colour switches and
// the warning thresholds of the status items.
int32_t& ChargeAngleAltSwitch() {
    return g_SystemData.m_bCompat728;
}
int32_t& CharaJumpRepeatSwitch() {
    return g_SystemData.m_bCompat749;
}
int32_t& InvincibleColourSwitch() {
    return g_SystemData.m_bCompat287;
}
int StatusAtOrBelowThreshold(int nItem, int nValue, int nMax) {
    return g_SystemData.IsAtOrBelowThreshold(nItem, nValue, nMax);
}
// The invincible show state of a mode (g_InvincibleShowState elsewhere) is the colour
// animation's entry of that colour number, which AnimatePalette refills each frame.
INVINCIBLESHOW& InvincibleShowState(int nMode) {
    static INVINCIBLESHOW s_None;
    if (nMode < 0 || nMode >= kInvincibleShowModes) return s_None = INVINCIBLESHOW{};
    return g_AnimColours[nMode];
}
cProgressWords ProgressWords() {
    return {&g_Progress.m_nStagePart, &g_Progress.m_nMapX,        &g_Progress.m_nMapY,
            &g_Progress.m_nMapDir,    &g_Progress.m_bStartPos,    &g_Progress.m_nStartPosX,
            &g_Progress.m_nStartPosY, &g_Progress.m_nStartPosDir, g_WorldMap.m_nWidth,
            g_WorldMap.m_nHeight};
}
// The score of the game in progress.
int32_t& ProgressScore() {
    return g_Progress.m_nScore;
}
// The expression evaluator's reduction rule and the fixed guide colours of 8-bit
// colour, where the palette itself cycles the guides' shades.
int32_t& KeepRightOperandSwitch() {
    return g_SystemData.m_bCompat752;
}
int32_t& FixedGuideColorSwitch() {
    return g_SystemData.m_bPaletteCycle;
}
// The landing compatibility switch: a rising object lands on a solid block it meets.
int32_t& LandWhileRisingSwitch() {
    return g_SystemData.m_bCompat677;
}
// The common variables and the lives (999999 unlimited) of the game in progress.
std::vector<int32_t>& CommonVariables() {
    return g_Progress.m_vecVariable;
}
int32_t& ProgressLives() {
    return g_Progress.m_nLives;
}

// ---- The library-level state: plain words and records, the record format, the
// graphics, sound and dialog libraries' state. Nothing here depends on an object built
// later; the font list outlives the fonts below, which leave it when released.

int32_t g_bDirectPlay = 0;  // set at start-up when a stage or replay file is played at once
// The dialogs' live instances and the running play's name for the name entry.
template <>
cLiveDialog<cLauncherDialog>* cLiveDialog<cLauncherDialog>::s_lpLive = nullptr;
template <>
cLiveDialog<cNameEntryDialog>* cLiveDialog<cNameEntryDialog>::s_lpLive = nullptr;
std::string* (*g_pfnPlayerNameForEntry)() = nullptr;

// The graphics library: the back-end records and their owner (which clears both
// pointers at exit), the library's settings, the screen surfaces, the surface list and
// the palettes.
DTCONDATA* lpDTCon = nullptr;
DDCONDATA* lpDDCon = nullptr;
cGraphicsControlOwner g_GraphicsControlOwner;
int g_bD3D = 0, g_nScreenWidth = 0, g_nScreenHeight = 0, g_nBpp = 0, g_nBytePerPixel = 0, g_nWindowMode = 0;
int g_nBackBufferMode = 0, g_bVSync = 0, g_nRefreshRate = 0, g_bUseRefreshRate = 0, g_nSurfaceTableCount = 0;
int g_bDDActive = 0, g_nDesktopBpp = 0, g_bBltPresent = 0;
BYTE g_bDDInitDone = 0;
HWND g_hDDWnd = nullptr;
DDSURFACEDATA* g_lpSurfaceTable = nullptr;
DDLOADDATA* g_lpBitmapLoadTable = nullptr;
IDirectDraw7* g_lpDD = nullptr;
IDirect3D9* g_lpD3D = nullptr;
IDirect3DDevice9* lpDevice = nullptr;
IDirectDrawClipper* g_lpClipper = nullptr;
IDirectDrawPalette* g_lpDDPalette = nullptr;
RECT g_rcClient;
DWORD g_dwColorKey = 0;
int g_PixelFormat[2][8] = {};
DDSURFACEDATA BackBuffer{}, VirBackBuffer{}, WorkSD{}, PrimarySD{}, DDWorkSD{};
std::list<DDSURFACEDATA*> g_SurfaceList;
PALETTEENTRY g_Palette[256];
PALETTEENTRY g_ScreenPalette[256];
// The Direct3D batches (they free their buffers at exit) and the fade angles, resting
// at 90 (out) and 0 (in).
cSpriteBatch g_SpriteBatch;
cFillBatch g_FillBatch;
double g_dFadeOutAngleD3D = 90.0, g_dFadeOutAngleDD = 90.0;
double g_dFadeInAngleD3D = 0.0, g_dFadeInAngleDD = 0.0;
// The 8-bit blend table, filled from the project's table file at start.
BYTE g_BlendTable[65536];
std::list<Font*> g_FontList;

// ---- The window position.

cWindowPos g_WindowPos;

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
// 32-38: the databases, in the order cDatabase::LoadAll reads their files, and the
// tables the start-up derives from them (g_CharaEffectSlots and
// g_CharaEffectSlotsReverse elsewhere are variants 0 and 1, as are g_ScrEffectSlots
// and g_ScrEffectSlotsReverse).
const char* const g_DatabaseFilePaths[kDatabaseFileCount] = {
    ProjectPathTable[PATH_DB_ANIMESET],     ProjectPathTable[PATH_DB_ANIME],
    ProjectPathTable[PATH_DB_BMP_CHARAEXC], ProjectPathTable[PATH_DB_SWORDTYPE],
    ProjectPathTable[PATH_DB_EFFECT],       ProjectPathTable[PATH_DB_CHARAEFFECT],
    ProjectPathTable[PATH_DB_SCREFFECT],    ProjectPathTable[PATH_DB_PICTURE],
    ProjectPathTable[PATH_DB_SOUND],        ProjectPathTable[PATH_DB_BGM],
};
cDatabase g_Database;
AnimSequenceTable g_AnimeFrameTables;
AnimSequenceTable g_EffectFrameTables;
std::vector<cCharaEffectSlot> g_CharaEffectSlots0;
std::vector<cScrEffectSlot> g_ScrEffectSlots0;
std::vector<cCharaEffectSlot> g_CharaEffectSlots1;
std::vector<cScrEffectSlot> g_ScrEffectSlots1;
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
std::list<cStageChara> g_CharaList;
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

// ---- The objects' own state, built after the game's objects.

// The command parameter ranges, built at start-up, the expression language's error
// flag and the blink of the condition areas; the sheets the characters draw from.
std::vector<std::vector<cCommandParamRange>> CommandParamRangeTable;
int32_t g_bExprError = 0;
int32_t g_nConditionBlink = 0;
DDSURFACEDATA* g_lpMarkSheet = nullptr;
DDSURFACEDATA* g_lpEffectWork = nullptr;
DDSURFACEDATA* g_lpEffectWork2 = nullptr;
// The expression language's text buffer, last of all.
std::string g_strSubstring;
