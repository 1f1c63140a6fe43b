// objects/message_commands.cpp
// The message and picture command bodies. The windows, pictures and their surfaces
// are the play scene's; a window or picture is named by the handle the scene gives
// it, which stays valid while other entries come and go (a wait loop may close some).
#include "objects/message_commands.h"

#include "content/command_def.h"
#include "content/database.h"
#include "graphics/library_core.h"
#include "graphics/system_report.h"
#include "objects/chara.h"
#include "objects/play_services.h"
#include "objects/status_operators.h"
#include "platform/message_queue.h"
#include "records/project_switches.h"
#include "shell/checked_access.h"
#include "shell/main_window_handle.h"
#include "shell/message_boxes.h"

namespace {

// "%s 読み込み失敗！(%s の %d 番)": the picture's file, the database file and the record.
constexpr const char* kPictureFailed =
    "%s \x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8E\xB8\x94\x73\x81\x49(%s \x82\xCC %d \x94\xD4)";
// Picture.dat among the database files.
constexpr int kPictureDatabase = 7;

int32_t Param(const cCommandDef* lpCmd, int n) {
    return CheckedAt(lpCmd->m_vParam, n);
}

// A loaded picture goes to system memory only while DirectDraw runs: a scaled picture when
// the back end does not stretch through video memory (the software stretch reads system
// memory), any other when less than a fifth of the video memory is free.
int PictureInSystemMemory(int32_t nScale) {
    if (!IsDirectDraw()) return 0;
    if (nScale != 100 && !VideoStretchSetting()) return 1;
    int nFree = 0, nTotal = 0;
    DDGetVidMem(&nFree, &nTotal);
    return nFree * 5 < nTotal ? 1 : 0;
}

}  // namespace

void AnchorPosition(double* x, double* y, int w, int h, const cChara* c, int nType, int col, int row, int dx,
                    int dy) {
    const cPlayServices& scene = *g_lpPlayScene;
    const double sx = scene.m_ScrollX.m_dPos, sy = scene.m_ScrollY.m_dPos;
    if (nType == 2) c = g_lpPlayScene->Hero();
    switch (nType) {
        case 0:
            *x = dx + (sx + 320 - (w >> 1));
            *y = dy + (sy + 240 - (h >> 1));
            break;
        case 1:
        case 2:
            if (!c) break;
            *x = dx + (c->m_rcScreen[0] + (c->m_nWidth >> 1) + sx - (w >> 1));
            *y = dy + (c->m_rcScreen[1] + (c->m_nHeight >> 1) + sy - (h >> 1));
            break;
        case 3:
            *x = sx + col * 32 + dx;
            *y = row * 32 + sy + dy;
            break;
        case 4:
            *x = (col + scene.m_ScrollX.m_nOrigin) * 32 + dx;
            *y = (row + scene.m_ScrollY.m_nOrigin) * 32 + dy;
            break;
        default:
            break;
    }
}

int CmdMessage(cChara* lpChara, cCommandDef* lpCmd, int bPrevOpen) {
    cPlayServices& scene = *g_lpPlayScene;
    if (scene.m_bQuit) return 0;
    const bool bById = Param(lpCmd, 12) != 0;
    const bool bClose = Param(lpCmd, 15) != 0;
    int32_t hPlace = 0;
    bool bReuse = false;
    if (bById) {
        hPlace = scene.FindMessage(Param(lpCmd, 13));
        if (hPlace != 0 && bClose) {
            scene.RemoveMessage(hPlace);
            return 0;
        }
        if (hPlace == 0 && bClose) return 0;
        if (hPlace != 0) bReuse = scene.MessageFits(hPlace, *lpCmd) != 0;
    } else if (bClose) {
        return 0;
    }

    cMessageShow show;
    show.nFrames = Param(lpCmd, 17) ? 1 : Param(lpCmd, 7) * 6;
    const int32_t nPosition = Param(lpCmd, 0);
    if (nPosition >= 1 && nPosition <= 3)
        show.nOwnerId = lpChara->m_nId;
    else if (nPosition >= 4 && nPosition <= 6)
        show.nOwnerId = scene.Hero() ? scene.Hero()->m_nId : 0;
    show.bPrevOpen = bPrevOpen;
    const int32_t hWindow = scene.ShowMessage(hPlace, bReuse ? 1 : 0, *lpCmd, show);

    if (Param(lpCmd, 8)) {
        switch (Param(lpCmd, 6)) {
            case 0:
                scene.SetWait(1, 1, 0, bPrevOpen);
                if (!bPrevOpen) scene.RequestSound(11);
                break;
            case 2:
                scene.SetWait(1, 0, show.nFrames, bPrevOpen);
                break;
            default:
                break;
        }
        scene.RunEffectWaitLoop(true);
        scene.RemoveMessage(hWindow);
    }
    return 0;
}

int CmdShowPicture(cChara* lpChara, cCommandDef* lpCmd, int) {
    cPlayServices& scene = *g_lpPlayScene;
    if (scene.m_bQuit) return 0;
    const int32_t nPicture = Param(lpCmd, 0);
    const bool bById = Param(lpCmd, 12) != 0;
    if (nPicture == 0 && !bById) {
        scene.ClearPictures();
        return 0;
    }
    int32_t hPlace = 0;
    if (bById) {
        hPlace = scene.FindPicture(Param(lpCmd, 13));
        if (nPicture == 0) {
            if (hPlace != 0) scene.RemovePicture(hPlace);
            return 0;
        }
    }

    const cPictureRecord& record = CheckedAt(g_Database.m_vPicture, nPicture);
    const int32_t nScale = Param(lpCmd, 7);
    int32_t nWidth = 0, nHeight = 0;
    const int32_t hPicture =
        scene.LoadPicture(hPlace, record.m_strFile, PictureInSystemMemory(nScale), &nWidth, &nHeight);
    if (hPicture == 0) {
        // The name comes from the Picture database, which may be what is at fault: the
        // box names the record beside the file.
        ErrorBoxF(kPictureFailed, record.m_strFile.c_str(), g_DatabaseFilePaths[kPictureDatabase], nPicture);
        PostMessageA(g_hWnd, WM_CLOSE, 0, 0);
        return 0;
    }

    cPictureShow show;
    show.nPicture = nPicture;
    show.w = PercentOf(nWidth, nScale);
    show.h = PercentOf(nHeight, nScale);
    AnchorPosition(&show.x, &show.y, show.w, show.h, lpChara, Param(lpCmd, 1), Param(lpCmd, 2),
                   Param(lpCmd, 3), Param(lpCmd, 4), Param(lpCmd, 5));
    show.nParam11 = Param(lpCmd, 11);
    show.nParam6 = Param(lpCmd, 6);
    show.nScale = nScale;
    show.nMode = Param(lpCmd, 8);
    show.nFrames = Param(lpCmd, 14) ? 1 : Param(lpCmd, 9) * 6;
    show.bStop = Param(lpCmd, 10);
    show.bHasId = Param(lpCmd, 12);
    show.nId = Param(lpCmd, 13);
    scene.ShowPicture(hPicture, show);

    if (show.bStop) {
        switch (show.nMode) {
            case 0:
                scene.SetWait(3, 1, 0, 0);
                break;
            case 2:
                scene.SetWait(3, 0, show.nFrames, 0);
                break;
            default:
                break;
        }
        scene.RunEffectWaitLoop(false);
        scene.RemovePicture(hPicture);
    }
    return 0;
}
