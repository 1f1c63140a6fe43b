// frontend/game_init.cpp
#include "frontend/game_init.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "content/database.h"
#include "content/serial_record.h"
#include "frontend/file_requests.h"
#include "frontend/front_scene.h"
#include "frontend/music_requests.h"
#include "frontend/launcher_dialogs.h"
#include "records/game_fonts.h"
#include "records/user_options.h"
#include "content/palette.h"
#include "frontend/hbt_palette.h"
#include "records/progress_state.h"
#include "records/system_data.h"
#include "records/world_map.h"
#include "graphics/transparent_colour.h"
#include "objects/database_tables.h"
#include "objects/param_ranges.h"
#include "platform/display.h"
#include "platform/display_loss.h"
#include "platform/display_watchdog.h"
#include "platform/file_system.h"
#include "platform/font_face.h"
#include "shell/input_key_config.h"
#include "shell/message_boxes.h"
#include "shell/path_util.h"
#include "records/project_paths.h"
#include "frontend/game_start.h"
#include "records/replay_file.h"
#include "frontend/save_leftovers.h"
#include "frontend/sound_table.h"
#include "play/surface_table.h"
#include "frontend/window_pos.h"
#include "graphics/blit.h"
#include "graphics/device_restore.h"
#include "graphics/fill.h"
#include "graphics/font.h"
#include "graphics/frame_present.h"
#include "graphics/library_core.h"
#include "graphics/message_box_screen.h"
#include "graphics/palette.h"
#include "graphics/palette_effects.h"
#include "graphics/system_report.h"
#include "play/front_end_hooks.h"
#include "play/play_scene.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "shell/dialog.h"
#include "shell/input_state.h"
#include "shell/main_window.h"
#include "shell/music.h"
#include "shell/report_log.h"
#include "shell/scene_manager.h"
#include "shell/sound.h"
#include "shell/system_ini.h"
#include "shell/win_main.h"

namespace {

int BackEnd() {
    if (IsDirect3D()) return 2;
    if (IsDirectDraw()) return 1;
    return 0;
}

void DrawText(int nFont, int x, int y, int bRect, const char* text) {
    if (nFont < 0 || nFont > 2) return;
    if (bRect) {
        g_Font[nFont].DrawTextRectF(&BackBuffer, x, y, 0, 0, "%s", text);
    } else {
        g_Font[nFont].DrawTextF(&BackBuffer, x, y, "%s", text);
    }
}

int Bpp() {
    return g_nBpp;
}

void SetDialogMode(int bOn) {
    DDSetDialogMode(bOn);
}

// The frame step under DirectDraw: the library's surfaces and fonts, then the play
// scene's own surfaces, then the number strips.
int RestoreDirectDraw() {
    return DDRestoreAfterLoss(cPlayScene::RestorePlaySurfaces, g_NumberSheets, g_Font, 3);
}

// UM_RESTORE: the Direct3D device, once it can be reset (the request comes again).
void RestoreDevice() {
    DDRestoreSurface();
}

void SystemReport() {
    SysInfoReport();
}

// The report log's last line when a close that nothing took up ends the process
// (platform/display_watchdog.h): every line before it is on disk already.
void NoteCloseNotTaken() {
    ReportLog("Window : a close was asked for and not taken up in time; the program ends here");
}

}  // namespace

void InstallShellServices() {
    SetCloseLastWords(NoteCloseNotTaken);
    cFrameGraphics g;
    g.pfnBackEnd = BackEnd;
    g.pfnDrawText = DrawText;
    g.pfnPresent = DDPresentFrame;
    g.pfnClearBackBuffer = DDClearBackBuffer;
    g.pfnCyclePalette = DDCyclePalette;
    g.pfnBpp = Bpp;
    g.pfnRestoreDirectDraw = RestoreDirectDraw;
    SetFrameGraphics(g);
    cMainWindowHooks& h = MainWindowHooks();
    h.pfnSetDialogMode = SetDialogMode;
    h.pfnNameEntry = RunNameEntry;
    h.pfnPaint = DDPaintBackBuffer;
    h.pfnRealizePalette = DDRealizePalette;
    h.pfnSaveWindowPos = SaveWindowPosition;
    h.pfnPlaySe = PlaySoundRequest;
    h.pfnRestore = RestoreDevice;
    h.pfnPlayBgm = PlayBgmRequest;
    h.pfnStopMusic = StopMusicRequest;
    h.pfnSaveReplay = SaveReplayService;
    h.pfnOpenReplay = OpenReplayService;
    InstallFileRequests();
    g_pfnOpenPlayFile = OpenPlayFile;
    RegisterPlayScene();
    RegisterFrontScenes();
    cGameStartHooks& s = GameStartHooks();
    s.pfnInitGame = InitGame;
    s.pfnUnInitGame = UnInitGame;
    s.pfnSystemReport = SystemReport;
}

namespace {

// 「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。
constexpr const char kDataFolderFailed[] =
    "\x81udata\x81v\x83t\x83H\x83\x8B\x83_\x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94s\x81"
    "c\n\x81udefault\x81v\x83t\x83H\x83\x8B\x83_"
    "\x82\xC9\x96\xE2\x91\xE8\x82\xAA\x82\xA0\x82\xE9\x89\xC2\x94\\\x90\xAB\x82\xAA\x82\xA0\x82\xE8\x82\xDC"
    "\x82\xB7\x81"
    "B";
// データベースの読み込みに失敗…
constexpr const char kDatabaseFailed[] =
    "\x83"
    "f\x81[\x83^\x83x\x81[\x83X\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x81"
    "c";
// %s の読み込みに失敗…
constexpr const char kSystemDatFailed[] =
    "%s \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x81"
    "c";
// System.ini の読み込みに失敗しました！
constexpr const char kSystemIniFailed[] =
    "System.ini "
    "\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81I";
// 画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！
constexpr const char kWindowModeBox[] =
    "\x89\xE6\x96\xCA\x83\x82\x81[\x83h\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7\x81I\n\x83"
    "E\x83"
    "C\x83\x93\x83h\x83"
    "E\x83\x82\x81[\x83h\x82\xC5\x82\xCDSystem."
    "ini\x82\xCC\x90\xDD\x92\xE8\x82\xC6\x89\xE6\x96\xCA\x82\xCC\x90"
    "F\x82\xCC\x90\xDD\x92\xE8\x82\xF0\x8D\x87\x82\xED\x82\xB9\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81I";
// 画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！
constexpr const char kScreenModeBox[] =
    "\x89\xE6\x96\xCA\x83\x82\x81[\x83h\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7\x81I\nSystem."
    "ini\x82\xC6\x89\xE6\x96\xCA\x82\xCC\x90\xDD\x92\xE8\x82\xF0\x8C\xA9\x92\xBC\x82\xB5\x82\xC4\x89\xBA\x82"
    "\xB3\x82\xA2\x81I";
// テクスチャの作成に失敗しました！\nビデオカードの性能が十分ではないかもしれません。\nSystem.iniファイルで「Direct3D=0」に変更してDirect3Dを無効にすれば改善される可能性があります。
constexpr const char kTextureFailed[] =
    "\x83"
    "e\x83N\x83X\x83`"
    "\x83\x83\x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81I\n\x83r\x83"
    "f\x83I\x83J\x81["
    "\x83h\x82\xCC\x90\xAB\x94\\\x82\xAA\x8F\\\x95\xAA\x82\xC5\x82\xCD\x82\xC8\x82\xA2\x82\xA9\x82\xE0\x82"
    "\xB5\x82\xEA\x82\xDC\x82\xB9\x82\xF1\x81"
    "B\nSystem.ini\x83t\x83@\x83"
    "C\x83\x8B\x82\xC5\x81uDirect3D=0\x81v\x82\xC9\x95\xCF\x8DX\x82\xB5\x82\xC4"
    "Direct3D\x82\xF0\x96\xB3\x8C\xF8\x82\xC9\x82\xB7\x82\xEA\x82\xCE\x89\xFC\x91P\x82\xB3\x82\xEA\x82\xE9"
    "\x89\xC2\x94\\\x90\xAB\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81"
    "B";
// DDLoadPaletteFromFile失敗
constexpr const char kPaletteFailed[] = "DDLoadPaletteFromFile\x8E\xB8\x94s";
// DDSetTransmit失敗
constexpr const char kTransmitFailed[] = "DDSetTransmit\x8E\xB8\x94s";
// %s のロードに失敗！
constexpr const char kLoadFailed[] = "%s \x82\xCC\x83\x8D\x81[\x83h\x82\xC9\x8E\xB8\x94s\x81I";
// The boxes of the start-up steps that would otherwise fail with a trace line alone.
// 画面の初期化に失敗しました！\nSystem.iniと画面の設定を見直して下さい！
constexpr const char kDisplayFailed[] =
    "\x89\xE6\x96\xCA\x82\xCC\x8F\x89\x8A\xFA\x89\xBB\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD"
    "\x81\x49\nSystem."
    "ini\x82\xC6\x89\xE6\x96\xCA\x82\xCC\x90\xDD\x92\xE8\x82\xF0\x8C\xA9\x92\xBC\x82\xB5\x82\xC4\x89\xBA\x82"
    "\xB3\x82\xA2\x81\x49";
// %s のパレットの読み込みに失敗しました！
constexpr const char kPaletteBox[] =
    "%s "
    "\x82\xCC\x83\x70\x83\x8C\x83\x62\x83\x67\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94\x73"
    "\x82"
    "\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x49";
// %s の透過色の読み込みに失敗しました！
constexpr const char kTransparentBox[] =
    "%s "
    "\x82\xCC\x93\xA7\x89\xDF\x90\x46\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94\x73\x82\xB5"
    "\x82"
    "\xDC\x82\xB5\x82\xBD\x81\x49";
// %s の読み込みに失敗！
constexpr const char kBitmapBox[] =
    "%s \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94\x73\x81\x49";
// フォント「%s」の作成に失敗しました！
constexpr const char kFontBox[] =
    "\x83\x74\x83\x48\x83\x93\x83\x67\x81\x75%"
    "s\x81\x76\x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82"
    "\xDC\x82\xB5\x82\xBD\x81\x49";
// サウンドの初期化に失敗しました！
constexpr const char kSoundFailed[] =
    "\x83\x54\x83\x45\x83\x93\x83\x68\x82\xCC\x8F\x89\x8A\xFA\x89\xBB\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC"
    "\x82"
    "\xB5\x82\xBD\x81\x49";
// DDInit成功
constexpr const char kDDInitDone[] = "DDInit\x90\xAC\x8C\xF7";
// DDInit失敗
constexpr const char kDDInitFailed[] = "DDInit\x8E\xB8\x94s";

// The key table of the project settings as "System.ini" reads it.
std::vector<SYSTEMINIKEY> IniKeys() {
    std::vector<SYSTEMINIKEY> keys;
    for (const cIniKeyItem& item : g_SystemData.m_vecIniKey)
        keys.push_back({item.m_strKey.c_str(), item.m_nValue, item.m_strValue.c_str()});
    return keys;
}

void IniDefaults(const std::vector<SYSTEMINIKEY>& keys) {
    SetSystemIniDefaults(&g_SystemIni, keys.data(), static_cast<int>(keys.size()));
}

// A start-up step that failed: unless the step showed a box of its own (one that named
// its file), the step's text goes to the report log and into one error box, so the
// start never ends with a trace line that nobody reads. Always false.
bool StepFailed(int nBoxesBefore, const char* format, const char* name = "") {
    if (ErrorBoxCount() == nBoxesBefore) ErrorBoxF(format, name);
    return false;
}

// Chooses the screen mode from "System.ini", the project and the desktop; false after
// the box of a mode that cannot run.
bool ChooseScreenMode(SCREENMODE& mode) {
    SCREENMODEINPUT in{};
    in.nColourMode = g_SystemData.m_nColourMode;
    in.nFullScreenBppD3D = g_SystemData.m_nFullScreenBppD3D;
    in.nFullScreenBppDD = g_SystemData.m_nFullScreenBppDD;
    in.nDesktopBpp = DisplayDesktopBpp();
    in.bNewerWindows = 0;  // the platform reports Windows 5.1
    mode = DecideScreenMode(&g_SystemIni, in);
    if (mode.nBox == SCREENMODE_WINDOW_BOX) ErrorBoxF("%s", kWindowModeBox);
    if (mode.nBox == SCREENMODE_OTHER_BOX) ErrorBoxF("%s", kScreenModeBox);
    return mode.nBox == SCREENMODE_OK;
}

bool StartGraphics(int bWindow, int bVSync, int nCmdShow) {
    const int nBpp = g_SystemIni.nBpp;
    if (DDInit(g_SystemIni.nDirect3D, g_hWnd, 640, 480, nBpp, bVSync, bWindow, 1, 60, bVSync, g_Surface,
               g_BitmapLoad, kSurfaceTableCount, 0))
        return true;
    if (g_SystemIni.nDirect3D == 1) {
        DDEnd();
        g_SystemIni.nDirect3D = 0;
        ShowWindow(g_hWnd, g_SystemIni.nWindowMode != 0 ? nCmdShow : SW_SHOWMAXIMIZED);
        if (DDInit(0, g_hWnd, 640, 480, nBpp, bVSync, bWindow, 1, 60, bVSync, g_Surface, g_BitmapLoad,
                   kSurfaceTableCount, 0))
            return true;
    }
    EcLogPuts(kDDInitFailed);
    return false;
}

// The palette of the first bitmap and the transparent colour, whenever the DirectDraw
// palette exists: under Direct3D, and under DirectDraw at every depth (the library
// makes the palette at every depth, and the palette-number colours of 16 and 32 bits,
// the stage background, framed boxes and the frame-rate box, are read from it).
bool SetPaletteAndTransparentColour(int bWindow) {
    const int nBoxes = ErrorBoxCount();
    const char* file = g_BitmapLoad[0].szFileName;
    if (IsDirect3D() || g_lpDDPalette) {
        if (!DDLoadPaletteFromFile(g_Palette, file, bWindow)) {
            EcLogPuts(kPaletteFailed);
            return StepFailed(nBoxes, kPaletteBox, file);
        }
        std::memcpy(g_ScreenPalette, g_Palette, sizeof g_ScreenPalette);
    }
    if (g_SystemData.m_nColourMode != 0 && g_nBpp != 16) {
        DDSetTransmit(g_SystemData.m_byTransR, g_SystemData.m_byTransG, g_SystemData.m_byTransB);
        return true;
    }
    if (!SetTrans(file)) {
        EcLogPuts(kTransmitFailed);
        return StepFailed(nBoxes, kTransparentBox, file);
    }
    if (g_SystemData.m_nColourMode == 0) return true;
    // Full colour at 16 bits: the colour keyed out of the 16-bit file pictures.
    if (IsDirect3D()) {
        lpDTCon->rgbTransmit_8.rgbtRed = g_SystemData.m_byTransR;
        lpDTCon->rgbTransmit_8.rgbtGreen = g_SystemData.m_byTransG;
        lpDTCon->rgbTransmit_8.rgbtBlue = g_SystemData.m_byTransB;
    } else if (IsDirectDraw()) {
        lpDDCon->byKeyRed = g_SystemData.m_byTransR;
        lpDDCon->byKeyGreen = g_SystemData.m_byTransG;
        lpDDCon->byKeyBlue = g_SystemData.m_byTransB;
    }
    return true;
}

// A request to close that came during the start ends it at the next of these points,
// each before a step that takes its time. A lost display is no such request: the end of
// the start tells the loss itself.
bool Interrupted() {
    if (!StartInterrupted()) return false;
    if (!DisplayLost()) ReportLog("InitGame : the start stopped at a request to close");
    return true;
}

bool s_bNoFont = false;

// What the player can do about the fonts, after what fontconfig was asked for.
std::string FontAdvice(const std::string& lookedFor, const char* font) {
    return "fontconfig was asked for " + lookedFor + ". Install " + font +
           " (on Debian: apt-get install fonts-ipafont-gothic), or let FONTCONFIG_FILE name a fontconfig "
           "configuration that lists one";
}

// A fault of the fonts, on standard error and in the report log.
std::string TellFontFault(const std::string& text) {
    std::fprintf(stderr, "player: %s\n", text.c_str());
    const std::string line = "Font : " + text;
    ReportLog("%s", line.c_str());
    return line;
}

// A font to draw text with: the boxes' and the game's fonts fall back to any font that
// opens, so one that opens without a face of its own is enough. Without it no box could
// tell of anything (a box would show no word): the start ends with the reason on
// standard error and in the report log. A font that opens but lacks the Japanese
// characters draws every question and box as empty boxes: the start says why, once,
// and goes on.
bool FontToDrawWith() {
    if (const std::shared_ptr<cFontFace> font = cFontFace::Open(nullptr, 12, 0)) {
        if (!font->HasJapanese())
            TellFontFault("the font " + font->Taken() +
                          " draws the game's text and boxes, but it lacks the Japanese characters the game "
                          "needs, which show as empty boxes: " +
                          FontAdvice(cFontFace::LookedFor(nullptr), "a font with Japanese characters"));
        return true;
    }
    s_bNoFont = true;
    std::string lookedFor = cFontFace::LookedFor(nullptr);
    const std::vector<std::string> unopened = cFontFace::UnopenedFontFiles();
    // A damaged file is named (a few of them, in a folder full of them).
    const size_t nNamed = std::min<size_t>(unopened.size(), 3);
    for (size_t i = 0; i < nNamed; ++i) {
        const char* before = i == 0 ? (unopened.size() == 1 ? "; the font file \"" : "; the font files \"")
                             : i + 1 == unopened.size() ? " and \""
                                                        : ", \"";
        lookedFor += before + unopened[i] + "\"";
    }
    if (unopened.size() > nNamed) lookedFor += " and " + std::to_string(unopened.size() - nNamed) + " more";
    if (!unopened.empty()) lookedFor += unopened.size() == 1 ? " does not open" : " do not open";
    const std::string line = TellFontFault(
        "no font could be opened to draw the game's text and boxes with: " + FontAdvice(lookedFor, "a font"));
    NoteFailure(line.c_str());
    return false;
}

bool CreateGameFonts() {
    const int nBoxes = ErrorBoxCount();
    const int nFace = g_SystemData.m_nFontFace;
    const char* face = nFace >= 0 && nFace < kFontFaceCount ? FontFaceNames[nFace] : FontFaceNames[0];
    for (FONTDATA& f : g_FontTable) {
        std::snprintf(f.szFace, sizeof f.szFace, "%s", face);
        if (f.nFontCache == 2)
            f.nFontCache = IsDirect3D() ? g_SystemIni.nD3D_FontCache : g_SystemIni.nDD_FontCache;
    }
    if (!CreateFontTable(g_Font, g_FontTable, 3)) return StepFailed(nBoxes, kFontBox, face);
    g_Font[1].m_bIcon = g_SystemData.m_bIconLetters;
    g_Font[1].m_bCenter = g_SystemData.m_bCentreGlyphs;
    if (!CreateNumberFonts(g_NumberSheets, g_NumberSheetLoads, 3, g_Font, g_FontTable))
        return StepFailed(nBoxes, kFontBox, face);
    return true;
}

}  // namespace

bool InitGame(const char* lpCmdLine, int nCmdShow) {
    // 0: before anything that may show a box.
    if (!FontToDrawWith()) return false;
    // 1: this thread's generator takes the seed.
    timeBeginPeriod(1);
    SRand(timeGetTime());
    // 2, 3
    g_nDataVersion = DATA_VERSION;
    g_bStripCR = 1;
    BuildCommandParamRanges();
    if (Interrupted()) return false;
    // 4, 5
    if (!CreateDefaultData(g_MainWindow.m_hWnd)) {
        // Its question, ended by a close or a lost display, was answered by nobody: no
        // fault of default\ to tell of.
        if (!Interrupted()) ReportLogBox("%s", kDataFolderFailed);
        return false;
    }
    CreateWorkFolders();
    RemoveSaveLeftovers();
    if (Interrupted()) return false;
    // 6, 7
    if (!g_Database.LoadAll(g_DatabaseFilePaths)) {
        ReportLogBox("%s", kDatabaseFailed);
        return false;
    }
    BuildDatabaseTables();
    if (Interrupted()) return false;
    // 8
    if (!g_SystemData.Load(ProjectPathTable[PATH_SYSTEM_DAT])) {
        ReportLogBox(kSystemDatFailed, ProjectPathTable[PATH_SYSTEM_DAT]);
        return false;
    }
    // 9
    const std::vector<SYSTEMINIKEY> keys = IniKeys();
    IniDefaults(keys);
    if (!ReadSystemIni("System.ini", &g_SystemIni, keys.data(), static_cast<int>(keys.size()))) {
        ReportLogBox("%s", kSystemIniFailed);
        IniDefaults(keys);
    }
    // 10: afterwards every value but 1 means DirectDraw.
    if (!RunLauncherAtStart() || Interrupted()) return false;
    g_SystemIni.nDirect3D = g_SystemIni.nDirect3D == 1 ? 1 : 0;
    // 11: a command line too long for a path is refused, never cut into another name.
    if (lpCmdLine && *lpCmdLine) {
        if (std::strlen(lpCmdLine) >= sizeof g_SystemIni.szFreeStage) {
            TellFileToPlayNotOpened(lpCmdLine, true);
            g_SystemIni.szFreeStage[0] = '\0';
        } else {
            std::snprintf(g_SystemIni.szFreeStage, sizeof g_SystemIni.szFreeStage, "%s", lpCmdLine);
        }
    }
    // 12, 13
    g_SceneManager.m_nFps = 60;
    g_SceneManager.m_nFadeStep = 10;
    for (cInputState& s : g_InputStates) s.SetRepeat(18, 6);
    // 14
    SCREENMODE mode{};
    if (!ChooseScreenMode(mode)) return false;
    // 15
    g_MainWindow.Setup(0, nullptr, &g_MainControls);
    g_hWnd = g_MainWindow.m_hWnd;
    if (g_SystemIni.nDirect3D == 1 && g_SystemIni.nWindowMode == 2) g_MainWindow.AddStyle(WS_THICKFRAME);
    SetWindowTextA(g_hWnd, g_SystemData.m_strTitle.c_str());
    // 16
    const int bVSync = g_SystemIni.nVSync != 0;
    if (g_SystemIni.nBpp == 8) g_SystemIni.nDD_VideoStretch = 0;
    // 17
    const int nBoxesBeforeDisplay = ErrorBoxCount();
    if (!StartGraphics(mode.bWindow, bVSync, nCmdShow))
        return StepFailed(nBoxesBeforeDisplay, kDisplayFailed);
    if (Interrupted()) return false;
    // 18
    if (IsDirect3D()) {
        lpDTCon->strTextureErr = kTextureFailed;
        LinkSurfaceVariants();
    }
    // 19, 20
    int nShow = nCmdShow;
    if (g_SystemIni.nWindowMode != 0 && g_WindowPos.Load(ProjectPathTable[PATH_WINDOW])) {
        g_MainWindow.Move(g_WindowPos.m_nX, g_WindowPos.m_nY);
        if (IsDirect3D() && g_SystemIni.nWindowMode == 2)
            g_MainWindow.Resize(g_WindowPos.m_nWidth, g_WindowPos.m_nHeight);
        if (g_WindowPos.m_bMaximized) nShow = SW_SHOWMAXIMIZED;
    }
    ShowWindow(g_hWnd, IsDirect3D() || g_SystemIni.nWindowMode != 0 ? nShow : SW_SHOWMAXIMIZED);
    // 21
    DDReportDisplay(1);
    EcLogPuts(kDDInitDone);
    // 22
    if (!SetPaletteAndTransparentColour(mode.bWindow)) return false;
    // 23
    if (IsDirectDraw()) {
        g_bBltPresent = mode.bWindow || !bVSync || DisplayRefreshRate() < g_SceneManager.m_nFps ? 1 : 0;
    }
    // 24, 25
    const int kSystemBitmap[] = {1};
    const int nBoxesBeforeBitmap = ErrorBoxCount();
    if (!DDLoadSurface(g_Surface, kSystemBitmap, 1))
        return StepFailed(nBoxesBeforeBitmap, kBitmapBox, g_BitmapLoad[1].szFileName);
    if (!CreateGameFonts() || Interrupted()) return false;
    // 26
    for (cInputState& s : g_InputStates) s.InitButtonMasks();
    if (!ReadKeyConfig(ProjectPathTable[PATH_KEY_CONFIG], &g_KeyConfig)) DefaultKeyConfig(&g_KeyConfig);
    // 27: a missing "Option.dat" leaves the defaults.
    g_Option.Load(ProjectPathTable[PATH_OPTION]);
    // The blend table shows its own box; the palette after it only traces.
    const int nBoxesBeforeHbt = ErrorBoxCount();
    if (g_nBpp == 8 && IsDirectDraw() && !LoadHbtPalette(g_Option.m_nPalette))
        return StepFailed(nBoxesBeforeHbt, kPaletteBox, g_BitmapLoad[0].szFileName);
    // 28: the music when the option has it on, its result not looked at (without the
    // Ogg side MIDI still plays). A MIDI synthesizer starts loading at once.
    if (g_Option.m_bBgm) {
        g_Music.Init(1, BgmTrackTable.szOgg, BgmTrackTable.szMidi, kBgmTrackCount);
        PrepareMidiMusic();
    }
    // 29, 30
    const int nBoxesBeforeSound = ErrorBoxCount();
    if (!InitSoundTable(g_hWnd, g_SystemData.m_vecSystemSound, g_Database.m_vSound, g_Option.m_nSeVolume))
        return StepFailed(nBoxesBeforeSound, kSoundFailed);
    if (Interrupted()) return false;
    // 31
    if (!g_WorldMap.Load(ProjectPathTable[PATH_WORLD_MAP])) {
        ReportLogBox(kLoadFailed, ProjectPathTable[PATH_WORLD_MAP]);
        return false;
    }
    if (!LoadCommonPalette(ProjectPathTable[PATH_COMMON_PALETTE]) || Interrupted()) return false;
    // 32
    return StartFileToPlay();
}

bool StartFoundNoFont() {
    return s_bNoFont;
}

void UnInitGame() {
    // 1: the full-width glyphs the first two fonts cached, while a back end runs.
    if (IsDirect3D() || IsDirectDraw()) {
        if (const cFastFont* lpFull = g_Font[0].m_lpFastFont_FullAdd.get())
            ReportLog("Font10 : %d", lpFull->m_nCount);
        if (const cFastFont* lpFull = g_Font[1].m_lpFastFont_FullAdd.get())
            ReportLog("Font16 : %d", lpFull->m_nCount);
    }
    // 2
    timeEndPeriod(1);
    // 3
    DS_Release();
    g_Music.Release();
    // 4
    g_SceneManager.DeleteAllScenes();
    // 5
    for (Font& f : g_Font) f.Release();
    for (DDSURFACEDATA& sd : g_NumberSheets) DDReleaseSurface(&sd);
    // 6
    if (g_SystemIni.nWindowMode != 0) {
        DDShutdown();
    } else {
        DDEnd();
    }
    // 7: the dialogs' keyboard hook.
    UnhookKeyboard();
}
