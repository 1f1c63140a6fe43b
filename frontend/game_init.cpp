// frontend/game_init.cpp
#include "frontend/game_init.h"

#include <cstring>

#include "content/database.h"
#include "content/serial_record.h"
#include "frontend/music_requests.h"
#include "frontend/launcher_dialogs.h"
#include "frontend/project_paths.h"
#include "frontend/replay_file.h"
#include "frontend/sound_table.h"
#include "frontend/system_data.h"
#include "frontend/surface_table.h"
#include "frontend/window_pos.h"
#include "graphics/blit.h"
#include "graphics/device_restore.h"
#include "graphics/fill.h"
#include "graphics/font.h"
#include "graphics/library_core.h"
#include "graphics/message_box_screen.h"
#include "graphics/palette.h"
#include "graphics/palette_effects.h"
#include "graphics/system_report.h"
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
    if (lpDTCon) return 2;
    if (lpDDCon) return 1;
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

// DirectDraw in a window: the back buffer onto the window's client rectangle.
void PaintBackBuffer() {
    if (lpDDCon && PrimarySD.lpDDS && BackBuffer.lpDDS)
        PrimarySD.lpDDS->lpDDSurface->Blt(&g_rcClient, BackBuffer.lpDDS->lpDDSurface, nullptr, DDBLT_WAIT,
                                          nullptr);
}

int Present(int nFps, int bNoVBlankWait) {
    if (lpDTCon) {
        const int result = DDPresent(static_cast<unsigned>(nFps), 0, nullptr);
        return result == 0 && g_nWindowMode != 0 ? 0 : 1;
    }
    if (!lpDDCon || !PrimarySD.lpDDS || !BackBuffer.lpDDS) return 1;
    if (g_nWindowMode != 0) {
        if (!bNoVBlankWait && g_lpDD) g_lpDD->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
        PaintBackBuffer();
    } else if (!g_bBltPresent && !bNoVBlankWait) {
        PrimarySD.lpDDS->lpDDSurface->Flip(nullptr, DDFLIP_WAIT);
    } else {
        DDBltFast(&PrimarySD, 0, 0, 640, 480, &BackBuffer, 0, 0, 0);
    }
    return 1;
}

void ClearBackBuffer() {
    if (lpDTCon) {
        DDFillSurfaceD3D(&BackBuffer, 0xFF000000u);
    } else if (lpDDCon) {
        DDFillSurface(&BackBuffer, 0);
    }
}

// Eight groups of four entries, 208..239, each turned by one place and sent.
void CyclePalette() {
    BYTE* palette = reinterpret_cast<BYTE*>(g_ScreenPalette);
    for (int first = 208; first < 240; first += 4) DDRotatePalette(palette, first, first + 3, 1, 0, palette);
    if (g_lpDDPalette) g_lpDDPalette->SetEntries(0, 208, 32, &g_ScreenPalette[208]);
}

int Bpp() {
    return g_nBpp;
}

void SetDialogMode(int bOn) {
    DDSetDialogMode(bOn);
}

void RealizePalette() {
    if (g_lpDDPalette && PrimarySD.lpDDS) PrimarySD.lpDDS->lpDDSurface->SetPalette(g_lpDDPalette);
}

// The frame step under DirectDraw: when the primary was lost, the library's surfaces
// and fonts come back, then the number strips. 0 when a picture could not be reloaded.
int RestoreDirectDraw() {
    if (lpDTCon || !PrimarySD.lpDDS || !PrimarySD.lpDDS->lpDDSurface) return 1;
    if (PrimarySD.lpDDS->lpDDSurface->IsLost() != DDERR_SURFACELOST) return 1;
    if (!DDRestore()) return 0;
    DDRestoreNumberSheets();
    return 1;
}

// UM_RESTORE: the Direct3D device, once it can be reset (the request comes again).
void RestoreDevice() {
    DDRestoreSurface();
}

void SystemReport() {
    SysInfoReport();
}

}  // namespace

void InstallShellServices() {
    cFrameGraphics g;
    g.pfnBackEnd = BackEnd;
    g.pfnDrawText = DrawText;
    g.pfnPresent = Present;
    g.pfnClearBackBuffer = ClearBackBuffer;
    g.pfnCyclePalette = CyclePalette;
    g.pfnBpp = Bpp;
    g.pfnRestoreDirectDraw = RestoreDirectDraw;
    SetFrameGraphics(g);
    cMainWindowHooks& h = MainWindowHooks();
    h.pfnSetDialogMode = SetDialogMode;
    h.pfnNameEntry = RunNameEntry;
    h.pfnPaint = PaintBackBuffer;
    h.pfnRealizePalette = RealizePalette;
    h.pfnSaveWindowPos = SaveWindowPosition;
    h.pfnPlaySe = PlaySoundRequest;
    h.pfnRestore = RestoreDevice;
    h.pfnPlayBgm = PlayBgmRequest;
    h.pfnStopMusic = StopMusicRequest;
    h.pfnSaveReplay = SaveReplayService;
    h.pfnOpenReplay = OpenReplayService;
    RegisterPlayScene();
    cGameStartHooks& s = GameStartHooks();
    s.pfnInitGame = InitGame;
    s.pfnUnInitGame = UnInitGame;
    s.pfnSystemReport = SystemReport;
}

bool InitGame(const char* lpCmdLine, int nCmdShow) {
    // 1: the clock already counts in milliseconds; the run-time generator's seed.
    SRand(timeGetTime());
    // 2
    g_nDataVersion = DATA_VERSION;
    g_bStripCR = 1;
    // The screen mode this start uses.
    g_SystemIni.nDirect3D = 1;
    g_SystemIni.nWindowMode = 1;
    g_SystemIni.nBpp = 32;
    if (lpCmdLine && *lpCmdLine)
        std::snprintf(g_SystemIni.szFreeStage, sizeof g_SystemIni.szFreeStage, "%s", lpCmdLine);
    // 10: the launcher, before the graphics library, over black
    if (!RunLauncherAtStart()) return false;
    // 12, 13
    g_SceneManager.m_nFps = 60;
    g_SceneManager.m_nFadeStep = 10;
    for (cInputState& s : g_InputStates) s.SetRepeat(18, 6);
    // 15
    g_MainWindow.Setup(0, nullptr, &g_MainControls);
    g_hWnd = g_MainWindow.m_hWnd;
    SetWindowTextA(g_hWnd, "");
    // 17
    const int bVSync = g_SystemIni.nVSync != 0;
    const int nWindow = g_SystemIni.nWindowMode != 0;
    if (!DDInit(1, g_hWnd, 640, 480, g_SystemIni.nBpp, bVSync, nWindow, 1, 60, bVSync, g_Surface,
                g_BitmapLoad, kSurfaceTableCount, 0)) {
        DDEnd();
        g_SystemIni.nDirect3D = 0;
        if (!DDInit(0, g_hWnd, 640, 480, g_SystemIni.nBpp, bVSync, nWindow, 1, 60, bVSync, g_Surface,
                    g_BitmapLoad, kSurfaceTableCount, 0)) {
            EcLogPuts("DDInit\x8E\xB8\x94\x73");  // DDInit失敗
            return false;
        }
    }
    // 18
    if (lpDTCon) LinkSurfaceVariants();
    // 19, 20
    int nShow = nCmdShow;
    if (g_SystemIni.nWindowMode != 0 && g_WindowPos.Load(ProjectPathTable[PATH_WINDOW])) {
        g_MainWindow.Move(g_WindowPos.m_nX, g_WindowPos.m_nY);
        if (g_WindowPos.m_bMaximized) nShow = SW_SHOWMAXIMIZED;
    }
    ShowWindow(g_hWnd, lpDTCon || g_SystemIni.nWindowMode != 0 ? nShow : SW_SHOWMAXIMIZED);
    // 21
    DDReportDisplay(1);
    EcLogPuts("DDInit\x90\xAC\x8C\xF7");  // DDInit成功
    // 28: the music, its result not looked at (without the Ogg side MIDI still plays).
    g_Music.Init(1, BgmTrackTable.szOgg, BgmTrackTable.szMidi, kBgmTrackCount);
    // 29, 30: the sound table at the default effect level until the user options are read.
    if (!InitSoundTable(g_hWnd, g_SystemData.m_vecSystemSound, g_Database.m_vSound, kDefaultSeVolumeLevel))
        return false;
    return true;
}

void UnInitGame() {
    // 2: nothing to end; the dialogs' keyboard hook. 4
    UnhookKeyboard();
    g_SceneManager.DeleteAllScenes();
    // 5
    for (Font& f : g_Font) f.Release();
    for (DDSURFACEDATA& sd : g_NumberSheets) DDReleaseSurface(&sd);
    // 3
    DS_Release();
    g_Music.Release();
    // 6
    if (g_SystemIni.nWindowMode != 0) {
        DDShutdown();
    } else {
        DDEnd();
    }
}
