// play/scene_effects.cpp
// The scene's display objects as the objects reach them: hit and stage effects,
// message windows, pictures, and the screen and colour effects. A window or picture
// is named by a handle that stays valid while other entries come and go (a display
// loop may end some of them while the game thread waits).
#include <algorithm>
#include <iterator>
#include <string>

#include "content/command_def.h"
#include "graphics/device_restore.h"
#include "graphics/library_core.h"
#include "graphics/surface.h"
#include "objects/graphic_ref.h"
#include "objects/shot.h"
#include "platform/message_queue.h"
#include "play/play_graphics.h"
#include "play/play_scene.h"
#include "play/screen_effects.h"
#include "shell/checked_access.h"

namespace {

constexpr int kWorkSlot = 67;
constexpr int kTurnWorkSlot = 68;

int32_t Param(const cCommandDef& cmd, int n) {
    return CheckedAt(cmd.m_vParam, n);
}

// The text a message command shows: its own, expanded when it asks for it.
std::string CommandText(const cCommandDef& cmd) {
    std::string text = cmd.m_strText;
    if (Param(cmd, 9)) cMessageWindow::ExpandText(text);
    return text;
}

// A text window of the message command. The positions follow the window's own order:
// the stop-game switch counts frozen frames (the window is shown while the game
// stands), an open previous window suppresses the opening, parameter 14 the box style,
// the ID switch and ID are the two stored ints.
cMessageWindow CommandWindow(const cCommandDef& cmd, const cMessageShow& show, int bDefer) {
    const std::string text = cmd.m_strText;
    return cMessageWindow(MESSAGE_TEXT, &text, 0, 0, 0, Param(cmd, 0), Param(cmd, 1), Param(cmd, 2),
                          Param(cmd, 3), Param(cmd, 4), Param(cmd, 5), Param(cmd, 10), Param(cmd, 6),
                          show.nFrames, Param(cmd, 8), show.nOwnerId, show.bPrevOpen, Param(cmd, 9),
                          Param(cmd, 11), Param(cmd, 16), Param(cmd, 14), Param(cmd, 12), Param(cmd, 13),
                          bDefer);
}

}  // namespace

int32_t cPlayScene::NewHandle() {
    if (++m_nLastHandle <= 0) m_nLastHandle = 1;
    return m_nLastHandle;
}

void cPlayScene::AddHitEffect(int32_t nEffect, const cHitBox& hit, const cHitBox& by, int nScale) {
    cEffectInstance& e = m_lEffect.emplace_back();
    e.Set(nEffect, &hit.rc, &by.rc, nScale);
}

void cPlayScene::ClearEffects() {
    m_lEffect.clear();
}

void cPlayScene::AddEffect(int32_t nEffect, double x, double y, int32_t w, int32_t h, int32_t bStop) {
    m_lEffect.emplace_back(static_cast<int16_t>(nEffect), x, y, w, h, bStop);
}

void cPlayScene::AddPicturePopup(int nPicture, int16_t x, int16_t y, int32_t nOwnerId) {
    // The graphic reference rises above its owner for 30 frames, held in frozen frames.
    m_lMessage.emplace_back(MESSAGE_GRAPHIC, nullptr, nPicture, x, y, 4, 0, 0, 0, 0, 0, 1, 2, 30, 0, nOwnerId,
                            0, 0, 0, 0, 0, 0, 0, 0);
}

int32_t cPlayScene::FindMessage(int32_t nId) {
    for (auto it = m_lMessage.begin(); it != m_lMessage.end(); ++it) {
        if (!it->m_nStored1 || it->m_nStored2 != nId) continue;
        for (const auto& [h, at] : m_mMessage)
            if (at == it) return h;
        // A window made without a handle (a pop-up) gets one now.
        const int32_t h = NewHandle();
        m_mMessage[h] = it;
        return h;
    }
    return 0;
}

int cPlayScene::MessageFits(int32_t hWindow, const cCommandDef& cmd) {
    const auto found = m_mMessage.find(hWindow);
    if (found == m_mMessage.end()) return 0;
    int w = 0, h = 0;
    cMessageWindow::MeasureText(&w, &h, CommandText(cmd));
    return w == found->second->m_nWidth && h == found->second->m_nHeight ? 1 : 0;
}

int32_t cPlayScene::ShowMessage(int32_t hPlace, int bReuse, const cCommandDef& cmd,
                                const cMessageShow& show) {
    const auto found = m_mMessage.find(hPlace);
    if (found != m_mMessage.end() && bReuse) {
        // The same size: set up again in place, painted into the surface it has.
        cMessageWindow& old = *found->second;
        cMessageWindow window = CommandWindow(cmd, show, 1);
        window.m_lpSurface = old.m_lpSurface;
        window.m_lpLoadEntry = old.m_lpLoadEntry;
        old.m_lpSurface = nullptr;
        window.Paint(window.m_lpSurface);
        old = std::move(window);
        return hPlace;
    }
    auto place = m_lMessage.end();
    if (found != m_mMessage.end()) {
        found->second->ReleaseSurface();
        place = EraseMessage(found->second);
    }
    const auto it = m_lMessage.insert(place, CommandWindow(cmd, show, 0));
    const int32_t h = NewHandle();
    m_mMessage[h] = it;
    return h;
}

void cPlayScene::RemoveMessage(int32_t hWindow) {
    const auto found = m_mMessage.find(hWindow);
    if (found == m_mMessage.end()) return;
    found->second->ReleaseSurface();
    EraseMessage(found->second);
}

std::list<cMessageWindow>::iterator cPlayScene::EraseMessage(std::list<cMessageWindow>::iterator it) {
    std::erase_if(m_mMessage, [it](const auto& entry) { return entry.second == it; });
    return m_lMessage.erase(it);
}

void cPlayScene::RemoveMessageWindows() {
    // The windows go first, then every surface of Off_Msg with them.
    for (cMessageWindow& w : m_lMessage) w.m_lpSurface = nullptr;
    m_lMessage.clear();
    m_mMessage.clear();
    ReleaseMessageSurfaces();
}

int32_t cPlayScene::FindPicture(int32_t nId) {
    for (auto it = m_lPicture.begin(); it != m_lPicture.end(); ++it) {
        if (!it->m_nStored1 || it->m_nStored2 != nId) continue;
        for (const auto& [h, entry] : m_mPicture)
            if (entry.picture == it) return h;
    }
    return 0;
}

int32_t cPlayScene::LoadPicture(int32_t hPlace, const std::string& strFile, int bSystemMemory, int32_t* w,
                                int32_t* h) {
    // Pictures made in step keep the three lists parallel; one without a handle does
    // not exist (ClearPictures drops them all).
    auto picturePlace = m_lPicture.end();
    auto surfacePlace = g_PictureSurfaces.end();
    auto loadPlace = g_PictureLoads.end();
    if (const auto found = m_mPicture.find(hPlace); found != m_mPicture.end()) {
        cPictureEntry entry = found->second;
        m_mPicture.erase(found);
        DDReleaseSurface(&*entry.surface);
        surfacePlace = g_PictureSurfaces.erase(entry.surface);
        loadPlace = g_PictureLoads.erase(entry.load);
        picturePlace = m_lPicture.erase(entry.picture);
    }
    cPictureEntry entry;
    entry.load = g_PictureLoads.insert(loadPlace, BitmapLoadRecord(strFile, bSystemMemory, 0, 0));
    entry.surface = g_PictureSurfaces.insert(surfacePlace, DDSURFACEDATA{});
    const DDLOADDATA& d = *entry.load;
    if (DDCreateSurfaceFromFile(&*entry.surface, d.szFileName, d.bColorKey, g_nBpp, d.bSystemMemory,
                                d.nMemoryType, FALSE, nullptr, 0, 0, FALSE) != 0) {
        DDReleaseSurface(&*entry.surface);
        g_PictureSurfaces.erase(entry.surface);
        g_PictureLoads.erase(entry.load);
        return 0;
    }
    *w = entry.surface->nWidth;
    *h = entry.surface->nHeight;
    // Shown from ShowPicture on; until then it has no frames to draw.
    entry.picture =
        m_lPicture.insert(picturePlace, cPictureInstance(0, 0, 0, 0, 0, 100, -1, 0, 0, 0, 0, 0, 0));
    const int32_t hPicture = NewHandle();
    m_mPicture[hPicture] = entry;
    return hPicture;
}

void cPlayScene::ShowPicture(int32_t hPicture, const cPictureShow& show) {
    const auto found = m_mPicture.find(hPicture);
    if (found == m_mPicture.end()) return;
    // The command's arguments by meaning: parameter 6 the layer, parameter 11 the
    // screen fixing, the stop-game switch counts frozen frames, the ID switch and ID.
    *found->second.picture =
        cPictureInstance(show.nPicture, show.x, show.y, show.w, show.h, show.nScale, show.nParam6, show.nMode,
                         show.nFrames, show.bStop, show.nParam11, show.bHasId, show.nId);
}

void cPlayScene::RemovePicture(int32_t hPicture) {
    ErasePicture(hPicture);
}

void cPlayScene::ErasePicture(int32_t hPicture) {
    const auto found = m_mPicture.find(hPicture);
    if (found == m_mPicture.end()) return;
    const cPictureEntry entry = found->second;
    m_mPicture.erase(found);
    DDReleaseSurface(&*entry.surface);
    g_PictureSurfaces.erase(entry.surface);
    g_PictureLoads.erase(entry.load);
    m_lPicture.erase(entry.picture);
}

void cPlayScene::DropPictureHandles() {
    m_mPicture.clear();
    m_lPicture.clear();
}

int32_t cPlayScene::StartScreenEffect(int16_t n, int nVariant, int nLoop) {
    m_ScreenEffect.Start(n, nVariant, nLoop);
    return m_ScreenEffect.m_nNumber;
}

void cPlayScene::StartColourEffect(const cCommandDef& cmd) {
    int32_t params[8] = {};
    for (int i = 0; i < 8; ++i) params[i] = i < static_cast<int>(cmd.m_vParam.size()) ? cmd.m_vParam[i] : 0;
    m_ColorEffect.Start(params);
}

void cPlayScene::ClearDisplayObjects() {
    RemoveMessageWindows();
    m_lEffect.clear();
    m_ScreenEffect.Clear();
    m_ColorEffect.Clear();
}

void cPlayScene::RunScreenEffect(int bFrozen) {
    if (m_ScreenEffect.m_nNumber == 0) return;
    cScreenEffectContext ctx;
    ctx.lpEffect = &m_ScreenEffect;
    ctx.lpWork = SystemSurface(kWorkSlot);
    ctx.lpWorkTurn = SystemSurface(kTurnWorkSlot);
    ctx.lpZoom = g_lpEffectWork ? g_lpEffectWork : ctx.lpWork;
    if (const cChara* lpHero = Hero()) {
        ctx.nCentreX = lpHero->CentreX();
        ctx.nCentreY = lpHero->CentreY();
    }
    ctx.redrawBackgrounds = [this] {
        DrawBackgrounds(&BackBuffer, 0);
        DrawBackgrounds(&BackBuffer, 1);
    };
    ::RunScreenEffect(ctx, bFrozen);
}

void cPlayScene::DrawColorEffect(int bFrozen) {
    ::DrawColorEffect(m_ColorEffect, bFrozen);
}

bool cPlayScene::RestorePlaySurfaces() {
    bool bOk = true;
    for (std::vector<DDSURFACEDATA>* v : {&g_CharaExcSurfaces, &g_SwordSurfaces, &g_EffectSurfaces})
        for (DDSURFACEDATA& sd : *v) bOk = DDRestoreLostSurface(&sd) && bOk;
    for (DDSURFACEDATA& sd : g_PictureSurfaces) bOk = DDRestoreLostSurface(&sd) && bOk;
    // Window surfaces have no bitmap: they come back marked lost and are painted
    // again when next drawn.
    for (DDSURFACEDATA& sd : Off_Msg) DDRestoreLostSurface(&sd);
    return bOk;
}
