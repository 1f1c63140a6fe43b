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

std::list<cMessageWindow>::iterator cPlayScene::MessageAt(int32_t hWindow) {
    const auto found = m_mMessage.find(hWindow);
    if (found == m_mMessage.end()) return m_lMessage.end();
    for (auto it = m_lMessage.begin(); it != m_lMessage.end(); ++it)
        if (&*it == found->second) return it;
    m_mMessage.erase(found);
    return m_lMessage.end();
}

int32_t cPlayScene::FindMessage(int32_t nId) {
    for (const cMessageWindow& w : m_lMessage) {
        if (!w.m_nStored1 || w.m_nStored2 != nId) continue;
        for (const auto& [h, lpWindow] : m_mMessage)
            if (lpWindow == &w) return h;
        // A window made without a handle gets one now.
        const int32_t h = NewHandle();
        m_mMessage[h] = &w;
        return h;
    }
    return 0;
}

int cPlayScene::MessageFits(int32_t hWindow, const cCommandDef& cmd) {
    const auto it = MessageAt(hWindow);
    if (it == m_lMessage.end()) return 0;
    int w = 0, h = 0;
    cMessageWindow::MeasureText(&w, &h, CommandText(cmd));
    return w == it->m_nWidth && h == it->m_nHeight ? 1 : 0;
}

int32_t cPlayScene::ShowMessage(int32_t hPlace, int bReuse, const cCommandDef& cmd,
                                const cMessageShow& show) {
    auto place = MessageAt(hPlace);
    if (place != m_lMessage.end() && bReuse) {
        // The same size: set up again in place, painted into the surface it has
        // (cMessageWindow::Setup with its repaint flag elsewhere).
        cMessageWindow window = CommandWindow(cmd, show, 1);
        window.m_lpSurface = place->m_lpSurface;
        window.m_lpLoadEntry = place->m_lpLoadEntry;
        window.Paint(window.m_lpSurface);
        *place = std::move(window);
        return hPlace;
    }
    if (place != m_lMessage.end()) {
        place->ReleaseSurface();
        place = EraseMessage(place);
    }
    const auto it = m_lMessage.insert(place, CommandWindow(cmd, show, 0));
    const int32_t h = NewHandle();
    m_mMessage[h] = &*it;
    return h;
}

void cPlayScene::RemoveMessage(int32_t hWindow) {
    const auto it = MessageAt(hWindow);
    if (it == m_lMessage.end()) return;
    it->ReleaseSurface();
    EraseMessage(it);
}

std::list<cMessageWindow>::iterator cPlayScene::EraseMessage(std::list<cMessageWindow>::iterator it) {
    const cMessageWindow* lpWindow = &*it;
    std::erase_if(m_mMessage, [lpWindow](const auto& entry) { return entry.second == lpWindow; });
    return m_lMessage.erase(it);
}

void cPlayScene::RemoveMessageWindows() {
    // The windows go first, then every surface of Off_Msg with them.
    for (cMessageWindow& w : m_lMessage) w.m_lpSurface = nullptr;
    m_lMessage.clear();
    m_mMessage.clear();
    ReleaseMessageSurfaces();
}

bool cPlayScene::PictureAt(int32_t hPicture, cPictureAt* lpAt) {
    const auto found = m_mPicture.find(hPicture);
    if (found == m_mPicture.end()) return false;
    auto surface = g_PictureSurfaces.begin();
    auto load = g_PictureLoads.begin();
    for (auto it = m_lPicture.begin(); it != m_lPicture.end(); ++it) {
        if (surface == g_PictureSurfaces.end() || load == g_PictureLoads.end()) break;
        if (&*it == found->second) {
            *lpAt = {it, surface, load};
            return true;
        }
        ++surface;
        ++load;
    }
    m_mPicture.erase(found);
    return false;
}

cPlayScene::cPictureAt cPlayScene::ErasePicture(const cPictureAt& at) {
    const auto& [picture, surface, load] = at;
    const cPictureInstance* lpPicture = &*picture;
    std::erase_if(m_mPicture, [lpPicture](const auto& entry) { return entry.second == lpPicture; });
    DDReleaseSurface(&*surface);
    return {m_lPicture.erase(picture), g_PictureSurfaces.erase(surface), g_PictureLoads.erase(load)};
}

int32_t cPlayScene::FindPicture(int32_t nId) {
    for (const cPictureInstance& p : m_lPicture) {
        if (!p.m_nStored1 || p.m_nStored2 != nId) continue;
        for (const auto& [h, lpPicture] : m_mPicture)
            if (lpPicture == &p) return h;
    }
    return 0;
}

int32_t cPlayScene::LoadPicture(int32_t hPlace, const std::string& strFile, int bSystemMemory, int32_t* w,
                                int32_t* h) {
    // The picture, its surface and its load record are made and taken out together,
    // so the three lists stay parallel.
    cPictureAt place{m_lPicture.end(), g_PictureSurfaces.end(), g_PictureLoads.end()};
    cPictureAt old;
    if (PictureAt(hPlace, &old)) place = ErasePicture(old);
    auto& [picturePlace, surfacePlace, loadPlace] = place;
    const auto load = g_PictureLoads.insert(loadPlace, BitmapLoadRecord(strFile, bSystemMemory, 0, 0));
    const auto surface = g_PictureSurfaces.insert(surfacePlace, DDSURFACEDATA{});
    if (DDCreateSurfaceFromFile(&*surface, load->szFileName, load->bColorKey, g_nBpp, load->bSystemMemory,
                                load->nMemoryType, FALSE, nullptr, 0, 0, FALSE) != 0) {
        DDReleaseSurface(&*surface);
        g_PictureSurfaces.erase(surface);
        g_PictureLoads.erase(load);
        return 0;
    }
    *w = surface->nWidth;
    *h = surface->nHeight;
    // Shown from ShowPicture on; until then on no layer that is drawn.
    const auto picture =
        m_lPicture.insert(picturePlace, cPictureInstance(0, 0, 0, 0, 0, 100, -1, 0, 0, 0, 0, 0, 0));
    const int32_t hPicture = NewHandle();
    m_mPicture[hPicture] = &*picture;
    return hPicture;
}

void cPlayScene::ShowPicture(int32_t hPicture, const cPictureShow& show) {
    cPictureAt at;
    if (!PictureAt(hPicture, &at)) return;
    // The command's arguments by meaning: parameter 6 the layer, parameter 11 the
    // screen fixing, the stop-game switch counts frozen frames, the ID switch and ID.
    *std::get<0>(at) =
        cPictureInstance(show.nPicture, show.x, show.y, show.w, show.h, show.nScale, show.nParam6, show.nMode,
                         show.nFrames, show.bStop, show.nParam11, show.bHasId, show.nId);
}

void cPlayScene::RemovePicture(int32_t hPicture) {
    cPictureAt at;
    if (PictureAt(hPicture, &at)) ErasePicture(at);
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
